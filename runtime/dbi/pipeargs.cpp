// The retrieval-argument dialog of a pipeline's source statement: one grid
// row per argument (name, type code, the value typed), turned into typed
// values on OK.
#include <string.h>

#include <windows.h>

#include "foundation/api/rtentry.h"
#include "kvrzcoldesc.h"
#include "kvrzmsgs.h"
#include "pipeargs.h"
#include "pipegrid.h"
#include "shell/api/fnrzbind.h"
#include "shwinui.h"

using namespace dp;

namespace {

// Runs the modal dialog that asks for a pipeline's retrieval arguments. DP_AskArguments allocates
// one ArgDialog and passes it to the dialog procedure, which keeps its address in a window
// property on WM_INITDIALOG and fetches it again for each later message. The template's control is
// replaced by a grid built at run time, filled with one row per argument. OK reads the third
// column back through arg_values and closes the dialog only when that gives a result; Cancel
// leaves the result null. The record and its text buffer are freed once the dialog has ended,
// while the result goes to the caller.
constexpr int kDialog = 1201;
constexpr int kGrid = 101;
constexpr char kProperty[] = "KVDPARG70";
// One byte more than kTextRead, so a value of the full 32000 bytes still has room for its
// terminator.
constexpr DWORD kTextSize = 32001;
constexpr int16_t kTextRead = 32000;
// The grid's notifications of leaving it by tab, back tab, up and down.
constexpr WORD kFirstLeave = 2304, kLastLeave = 2307;
// Colour requests of the dialog and its static controls.
constexpr UINT kColorDialog = 0x0136, kColorStatic = 0x0138;
constexpr COLORREF kGrey = 0xC0C0C0;
constexpr char kGridStyle[] = "rowscriber(units=2 processing=1 row.resize=0) ";

struct ArgDialog {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  DP_ARGS* args;
  DP_ARGVALUES* result;
  // One buffer serves every argument in turn and is freed before the result is returned, so the
  // values must not keep pointers into it.
  char* text;
  HWND grid;
};

// The property holds a movable global block that contains the pointer, hence the second
// indirection. Null for messages that arrive before keep() and after forget().
ArgDialog* data_of(HWND window) {
  HANDLE h = GetPropA(window, kProperty);
  if (!h) return nullptr;
  auto** held = (ArgDialog**)GlobalLock(h);
  ArgDialog* d = held ? *held : nullptr;
  GlobalUnlock(h);
  return d;
}

void keep(HWND window, ArgDialog* d) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof d);
  if (auto** held = h ? (ArgDialog**)GlobalLock(h) : nullptr) {
    *held = d;
    GlobalUnlock(h);
    SetPropA(window, kProperty, h);
  }
}

void forget(HWND window) {
  if (HANDLE h = RemovePropA(window, kProperty)) GlobalFree(h);
}

// The three-column grid in the place of the template's control 101: name,
// type code, value.
HWND make_grid(HWND dialog, ArgDialog* d) {
  auto from_desc = DP_RZ(nullptr, rzSyntaxFromDesc);
  auto compile = DP_RZ(nullptr, rzCompile);
  auto free_syntax = DP_RZ(nullptr, rzSyntaxFree);
  auto create = DP_RZ(nullptr, rzCreateWindow);
  auto release = DP_RZ(nullptr, rzFree);
  if (!from_desc || !compile || !free_syntax || !create || !release) return nullptr;
  const DWORD size = (DWORD)(sizeof(RZ_COLDESC) + 3 * sizeof(RZ_COLDESC_ENTRY));
  auto* desc = (RZ_COLDESC*)kvstg_alc(d->pool, size, d->sub);
  if (!desc) return nullptr;
  memset(desc, 0, size);
  desc->count = 3;
  const struct {
    uint8_t type;
    uint32_t length;
  } columns[3] = {{1, DP_MAX_ARGNAME}, {2, 0}, {1, (uint32_t)kTextRead}};
  for (int i = 0; i < 3; ++i) {
    snprintf(desc->entries[i].name, sizeof desc->entries[i].name, "column_%d", i + 1);
    desc->entries[i].type = columns[i].type;
    desc->entries[i].length = columns[i].length;
  }
  char errors[256] = "";
  char* syntax = from_desc(d->pool, d->sub, desc, nullptr, nullptr, kGridStyle, errors);
  // The description is needed only until the syntax text exists, and the text only until it is
  // compiled. The instance goes to the window and is released here only when no window could be
  // created.
  kvstg_fee(d->pool, desc);
  RZ_INSTANCE* in = syntax ? compile(syntax, nullptr, nullptr, 0) : nullptr;
  if (syntax) free_syntax(d->pool, syntax);
  if (!in) return nullptr;
  HWND place = GetDlgItem(dialog, kGrid);
  RECT r = {};
  GetWindowRect(place, &r);
  // A RECT is two points, so both corners go from screen to dialog client coordinates in one call,
  // as a child window's position needs.
  MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
  const DWORD style = place ? (DWORD)GetWindowLongA(place, GWL_STYLE) : WS_CHILD | WS_VISIBLE | WS_BORDER;
  HWND grid = create("kvrz70", "", style, r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                     (HMENU)(uintptr_t)kGrid, nullptr, in);
  if (!grid) {
    release(in);
    return nullptr;
  }
  // The grid takes the control's place in the Z order, which is also the tab order, so this must
  // come before the control is destroyed. Afterwards id 101 finds the grid alone.
  if (place) {
    SetWindowPos(grid, place, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    DestroyWindow(place);
  }
  return grid;
}

void fill(ArgDialog* d) {
  auto send = DP_RZ(nullptr, rzSendMessage);
  auto set_string = DP_RZ(nullptr, rzSetItemString);
  auto set_double = DP_RZ(nullptr, rzSetItemDouble);
  if (!send || !set_string || !set_double) return;
  SendMessageA(d->grid, WM_SETREDRAW, 0, 0);
  send(d->grid, RZ_PM_RESET, 0, 0);
  for (int i = 0; d->args && i < d->args->count; ++i) {
    // Row 0 appends, so argument i lands in row i + 1, which collect() relies on.
    const int32_t row = (int32_t)send(d->grid, RZ_PM_INSERTROW, 0, 0);
    set_string(d->grid, row, 1, d->args->args[i].name);
    const double type = d->args->args[i].type;
    set_double(d->grid, row, 2, &type);
  }
  // Turning redraw on again paints nothing by itself, so the grid is invalidated as well.
  SendMessageA(d->grid, WM_SETREDRAW, 1, 0);
  InvalidateRect(d->grid, nullptr, TRUE);
}

// The values typed: false (the dialog stays) when the grid refuses its
// pending edit or a value cannot be read.
bool collect(ArgDialog* d) {
  auto send = DP_RZ(nullptr, rzSendMessage);
  auto get_string = DP_RZ(nullptr, rzGetItemString);
  if (!d->grid || !send || !get_string) return false;
  // Must come before the reads: text still being edited is not yet in its cell.
  if ((int32_t)send(d->grid, RZ_PM_ACCEPTTEXT, 0, 0) < 0) return false;
  d->result = arg_values(d->pool, d->sub, d->args, [&](int i) -> char* {
    d->text[0] = 0;
    const int32_t answer = get_string(d->grid, i + 1, 3, d->text, kTextRead, 0, 0);
    // -6 is a null cell, one never typed into. It counts as empty text and so becomes a null
    // value, while another negative answer fails the whole collection.
    if (answer == -6) d->text[0] = 0;
    else if (answer < 0) return nullptr;
    return d->text;
  });
  return d->result != nullptr;
}

// EndDialog only marks the dialog for closing. With the property gone, the messages that still
// arrive find no data and get 0.
void end(HWND dialog, INT_PTR answer) {
  EndDialog(dialog, answer);
  forget(dialog);
}

}  // namespace

INT_PTR CALLBACK DP_ArgdProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // Handled ahead of data_of(), which has nothing to find until keep() has run.
  if (message == WM_INITDIALOG) {
    auto* d = (ArgDialog*)lparam;
    keep(dialog, d);
    d->grid = make_grid(dialog, d);
    if (d->grid) fill(d);
    shCenterWindow(dialog);
    return 1;
  }
  ArgDialog* d = data_of(dialog);
  if (!d) return 0;
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        if (collect(d)) end(dialog, 1);
        return 1;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        end(dialog, 0);
        return 1;
      }
      if (LOWORD(wparam) == kGrid && HIWORD(wparam) >= kFirstLeave && HIWORD(wparam) <= kLastLeave)
        SetFocus(GetDlgItem(dialog, IDOK));
      return 0;
    case kColorDialog:
    case kColorStatic:
      // The text background and the returned brush are the same light grey, so labels blend into
      // the dialog.
      SetBkColor((HDC)wparam, kGrey);
      return (INT_PTR)GetStockObject(LTGRAY_BRUSH);
    default:
      return 0;
  }
}

DP_ARGVALUES* KVAPI DP_AskArguments(HWND parent, DP_ARGS* args, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub) {
  // The template's grid is of the engine's class, which the engine library
  // registers when it is loaded.
  FN_RZBindEngine();
  auto* d = (ArgDialog*)kvstg_alc(pool, sizeof(ArgDialog), sub);
  if (!d) return nullptr;
  memset(d, 0, sizeof *d);
  d->pool = pool;
  d->sub = sub;
  d->args = args;
  d->text = (char*)kvstg_alc(pool, kTextSize, sub);
  if (!d->text) {
    kvstg_fee(pool, d);
    return nullptr;
  }
  HCURSOR before = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  DialogBoxParamA(rt_lib_instance(), MAKEINTRESOURCEA(kDialog), parent, DP_ArgdProc, (LPARAM)d);
  // Taken out before the record that holds it is freed. It is still null after Cancel or when the
  // dialog could not be created.
  DP_ARGVALUES* result = d->result;
  kvstg_fee(pool, d->text);
  kvstg_fee(pool, d);
  SetCursor(before);
  return result;
}
