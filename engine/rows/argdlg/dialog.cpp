// The procedure of the argument dialog: its rows filled from the first
// visible argument, the scroll bar, the marker of the focused row, the value
// texts kept as they are typed, and OK, Cancel and Help.
#include <stdio.h>

#include <initializer_list>

#include "argdlg_local.h"
#include "core/api/rzmessage.h"
#include "core/api/rzservices.h"
#include "rows/api/rzrowsmessage.h"
#include "shwinui.h"

namespace {

constexpr uint16_t kMessageNoValue = 83;
// Type texts: this plus the type, plus 5 more for a list.
constexpr uint16_t kTypeTexts = 133;
constexpr uint16_t kListTypeTexts = 5;

HWND item(HWND dialog, int row, int part) { return GetDlgItem(dialog, RZ_ARGDLG_ID(row, part)); }

void attach(HWND dialog, RZ_ARG_DIALOG* state) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof state);
  auto** slot = block ? static_cast<RZ_ARG_DIALOG**>(GlobalLock(block)) : nullptr;
  if (!slot) {
    if (block) GlobalFree(block);
    return;
  }
  *slot = state;
  if (!SetPropA(dialog, RZ_ARGDLG_PROPERTY, block)) {
    GlobalUnlock(block);
    GlobalFree(block);
    return;
  }
  state->memory = block;
}

void detach(HWND dialog, RZ_ARG_DIALOG* state) {
  RemovePropA(dialog, RZ_ARGDLG_PROPERTY);
  if (!state->memory) return;
  GlobalUnlock(state->memory);
  GlobalFree(state->memory);
  state->memory = nullptr;
}

void show_row(HWND dialog, const RZ_ARG_DIALOG* state, int row) {
  const int16_t index = static_cast<int16_t>(state->first + row);
  const RZ_ARG_DIALOG_ENTRY& entry = state->entry[index];
  char position[16];
  snprintf(position, sizeof position, "%d", index + 1);
  SetDlgItemTextA(dialog, RZ_ARGDLG_ID(row, RZ_ARGDLG_POSITION), position);
  SetDlgItemTextA(dialog, RZ_ARGDLG_ID(row, RZ_ARGDLG_NAME), entry.name ? entry.name : "");
  const uint16_t id = static_cast<uint16_t>(kTypeTexts + entry.type + (entry.list ? kListTypeTexts : 0));
  char* type = rzFormatMessage(state->pool, state->sub, id);
  SetDlgItemTextA(dialog, RZ_ARGDLG_ID(row, RZ_ARGDLG_TYPE), type ? type : "");
  kvstg_fee(state->pool, type);
  SetDlgItemTextA(dialog, RZ_ARGDLG_ID(row, RZ_ARGDLG_VALUE), entry.value ? entry.value : "");
}

void show_parts(HWND dialog, int row, int how) {
  for (int part : {RZ_ARGDLG_POSITION, RZ_ARGDLG_NAME, RZ_ARGDLG_TYPE, RZ_ARGDLG_VALUE})
    ShowWindow(item(dialog, row, part), how);
}

// Keeps the text of a value edit as the value text of the argument its row
// shows.
void keep_text(HWND dialog, RZ_ARG_DIALOG* state, int row) {
  const int index = state->first + row;
  if (state->filling || index >= state->count) return;
  HWND edit = item(dialog, row, RZ_ARGDLG_VALUE);
  const int length = GetWindowTextLengthA(edit);
  char*& value = state->entry[index].value;
  const DWORD size = static_cast<DWORD>(length) + 1;
  auto* text = static_cast<char*>(value ? kvstg_realc(state->pool, value, size, state->sub)
                                        : kvstg_alc(state->pool, size, state->sub));
  if (!text) return;
  value = text;
  GetWindowTextA(edit, value, length + 1);
}

void focus_value(HWND dialog, int row) { SetFocus(item(dialog, row, RZ_ARGDLG_VALUE)); }

void vertical_scroll(HWND dialog, RZ_ARG_DIALOG* state, int code, int thumb) {
  const int bottom = state->count - RZ_ARGDLG_ROWS;
  int position = state->first;
  switch (code) {
    case SB_LINEUP: position -= 1; break;
    case SB_LINEDOWN: position += 1; break;
    case SB_PAGEUP: position -= RZ_ARGDLG_ROWS; break;
    case SB_PAGEDOWN: position += RZ_ARGDLG_ROWS; break;
    case SB_THUMBPOSITION: position = thumb; break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = bottom; break;
  }
  if (position > bottom) position = bottom;
  if (position < 0) position = 0;
  if (position != state->first) {
    state->first = static_cast<int16_t>(position);
    rzArgDialogFill(dialog, state);
  }
  if (state->count == 0) return;
  switch (code) {
    case SB_PAGEUP:
    case SB_PAGEDOWN:
    case SB_THUMBPOSITION:
    case SB_TOP: focus_value(dialog, 0); break;
    case SB_BOTTOM: focus_value(dialog, argdlg::rows_shown(state) - 1); break;
  }
}

void initialise(HWND dialog, RZ_ARG_DIALOG* state) {
  attach(dialog, state);
  rzArgDialogInit(dialog, state);
  state->first = 0;
  rzArgDialogFill(dialog, state);
  SetScrollPos(GetDlgItem(dialog, RZ_ARGDLG_SCROLL), SB_CTL, 0, TRUE);
  shCenterWindow(dialog);
  if (state->count > 0) focus_value(dialog, 0);
  rzArgDialogMarkRow(dialog, state, RZ_ARGDLG_ID(0, RZ_ARGDLG_MARKER), 1);
}

INT_PTR command(HWND dialog, RZ_ARG_DIALOG* state, int id, int code) {
  if (id == RZ_ARGDLG_CLEAR_MARKER) {
    if (state->marked >= 0) rzArgDialogMarkRow(dialog, state, state->marked, 0);
    return TRUE;
  }
  const int row = argdlg::row_of_id(id);
  if (row >= 0) {
    const int16_t marker = static_cast<int16_t>(RZ_ARGDLG_ID(row, RZ_ARGDLG_MARKER));
    if (code == RZ_ARGDLG_MARK) rzArgDialogMarkRow(dialog, state, marker, 1);
    else if (code == RZ_ARGDLG_CLEAR_MARKER) rzArgDialogMarkRow(dialog, state, marker, 0);
    else if (code == EN_CHANGE) keep_text(dialog, state, row);
    return TRUE;
  }
  switch (id) {
    case IDOK:
      if (rzArgDialogEnd(dialog, state, 1)) {
        detach(dialog, state);
        EndDialog(dialog, 1);
      }
      return TRUE;
    case IDCANCEL:
      rzArgDialogEnd(dialog, state, 0);
      detach(dialog, state);
      EndDialog(dialog, 0);
      return TRUE;
    case RZ_ARGDLG_HELP: {
      // UNFINISHED: the help file and topic wait for the control's HELP properties.
      const RZ_DIALOG_DATA data = {dialog, nullptr, nullptr, RZ_HELP_CONTEXT};
      rzDialogHelp(&data, nullptr);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

void rzArgDialogInit(HWND dialog, RZ_ARG_DIALOG* state) {
  (void)state;
  // UNFINISHED: the button shows when the control has a help file, which
  // waits for the control's HELP properties; until then it stays hidden.
  ShowWindow(GetDlgItem(dialog, RZ_ARGDLG_HELP), SW_HIDE);
  for (int row = 0; row < RZ_ARGDLG_ROWS; ++row)
    SetWindowLongA(item(dialog, row, RZ_ARGDLG_VALUE), GWL_WNDPROC,
                      reinterpret_cast<LONG>(RZ_SubClassArgEditProc));
}

void rzArgDialogFill(HWND dialog, RZ_ARG_DIALOG* state) {
  state->filling = 1;
  HWND bar = GetDlgItem(dialog, RZ_ARGDLG_SCROLL);
  if (state->count <= RZ_ARGDLG_ROWS) {
    ShowWindow(bar, SW_HIDE);
    state->first = 0;
  } else {
    const int bottom = state->count - RZ_ARGDLG_ROWS;
    if (state->first > bottom) state->first = static_cast<int16_t>(bottom);
    if (state->first < 0) state->first = 0;
    SetScrollRange(bar, SB_CTL, 0, bottom, FALSE);
    SetScrollPos(bar, SB_CTL, state->first, TRUE);
    ShowWindow(bar, SW_SHOW);
  }
  for (int row = 0; row < RZ_ARGDLG_ROWS; ++row) {
    if (state->first + row < state->count) {
      show_row(dialog, state, row);
      show_parts(dialog, row, SW_SHOW);
    } else {
      show_parts(dialog, row, SW_HIDE);
    }
  }
  state->filling = 0;
}

void rzArgDialogMarkRow(HWND dialog, RZ_ARG_DIALOG* state, int16_t marker, int32_t show) {
  HWND control = GetDlgItem(dialog, marker);
  if (!show) {
    state->marked = -1;
    if (control) {
      InvalidateRect(control, nullptr, TRUE);
      UpdateWindow(control);
    }
    return;
  }
  state->marked = marker;
  if (!control || !state->marker) return;
  // The control paints its own face first, so that the bitmap stays on it.
  UpdateWindow(control);
  BITMAP size{};
  GetObjectA(state->marker, sizeof size, &size);
  HDC dc = GetDC(control);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(source, state->marker);
  BitBlt(dc, 0, 0, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
  SelectObject(source, previous);
  DeleteDC(source);
  ReleaseDC(control, dc);
}

int rzArgDialogEnd(HWND dialog, RZ_ARG_DIALOG* state, int32_t accept) {
  if (accept) {
    for (int16_t i = 0; i < state->count; ++i) {
      if (state->entry[i].value) continue;
      const char* name = state->entry[i].name ? state->entry[i].name : "";
      char* text = rzFormatMessage(state->pool, state->sub, kMessageNoValue, name);
      rzRowsMessageBox(state->instance, text);
      kvstg_fee(state->pool, text);
      return 0;
    }
  }
  const WNDPROC own = argdlg::edit_class_proc();
  for (int row = 0; row < RZ_ARGDLG_ROWS; ++row)
    SetWindowLongA(item(dialog, row, RZ_ARGDLG_VALUE), GWL_WNDPROC, reinterpret_cast<LONG>(own));
  return 1;
}

KVEXPORT INT_PTR KVAPI rzSelectArgDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* state = reinterpret_cast<RZ_ARG_DIALOG*>(lparam);
    if (!state) return TRUE;
    initialise(dialog, state);
    return state->count > 0 ? FALSE : TRUE;
  }
  RZ_ARG_DIALOG* state = argdlg::state_of(dialog);
  if (!state) return FALSE;
  switch (message) {
    case WM_COMMAND: return command(dialog, state, LOWORD(wparam), HIWORD(wparam));
    case WM_VSCROLL:
      vertical_scroll(dialog, state, LOWORD(wparam), static_cast<int16_t>(HIWORD(wparam)));
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(dialog, &paint);
      EndPaint(dialog, &paint);
      if (state->marked >= 0) rzArgDialogMarkRow(dialog, state, state->marked, 1);
      return TRUE;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<INT_PTR>(state->face);
    case WM_DESTROY:
      // A dialog ended otherwise than by OK or Cancel frees its block too.
      detach(dialog, state);
      return FALSE;
  }
  return FALSE;
}
