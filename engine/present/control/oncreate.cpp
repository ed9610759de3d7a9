// WM_CREATE: the instance of the creation data (or of the library the
// window name names) is bound to the window and brought to life: metrics,
// flags, rows, layout, timer and the auxiliary records.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rznup.h"
#include "core/api/rzwindow.h"
#include "kvcrt.h"
#include "kvrzentries.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzinput.h"
#include "present/api/rznested.h"
#include "present/api/rzpresent.h"
#include "present/api/rzpreview.h"
#include "rows/api/rzrowstore.h"

namespace {

// The composite presentation: its report objects are the parts of its one row.

int any_object(RZ_INSTANCE*, RZ_OBJECT*, void*) { return 1; }

void* zeroed(RZ_INSTANCE* in, DWORD size) {
  void* block = kvstg_alc(in->pool, size, in->sub);
  if (block) memset(block, 0, size);
  return block;
}

bool copy_part(char* out, uint32_t size, const char* from, size_t length) {
  if (length >= size) return false;
  memcpy(out, from, length);
  out[length] = '\0';
  return true;
}

// The instance the window name's library and object give.
RZ_INSTANCE* load_by_name(const char* name) {
  char library[MAX_PATH], object[256];
  if (!name || !rzWindowNameSplit(name, library, sizeof library, object, sizeof object)) return nullptr;
  WCHAR entry[256];
  if (MultiByteToWideChar(CP_ACP, 0, object, -1, entry, sizeof entry / sizeof *entry) <= 0) return nullptr;
  const char* const libraries[] = {library};
  return rzLoadLibrary(libraries, 1, entry, nullptr);
}

void style_bits(RZ_INSTANCE* in) {
  if (in->style & RZ_WS_DROPDOWN_CHILD) {
    in->state1 &= ~RZ_SF1_SELECTED_MOUSE;
    in->style |= RZ_WS_ROW_SELECT;
  }
  if (in->style & RZ_WS_NESTED_WINDOW) in->state1 &= ~RZ_SF1_SELECTED_MOUSE;
  if (in->style & RZ_WS_ROW_SELECT) {
    in->state1 &= ~RZ_SF1_SELECTED_MOUSE;
    in->row_indicator = RZ_ROW_INDICATOR{RZ_ROW_INDICATOR_FOCUS, 0, 0, 0, 0, nullptr};
  }
  if (in->style & RZ_WS_HSCROLL_ASKED) rzScrollBarsCreate(in);
}

bool no_display(const RZ_INSTANCE* in) { return (in->style & RZ_WS_NO_DISPLAY) != 0; }

}  // namespace

extern "C" int rzWindowNameSplit(const char* name, char* library, uint32_t librarySize, char* object,
                                 uint32_t objectSize) {
  const char* open = reinterpret_cast<const char*>(_mbschr(reinterpret_cast<const unsigned char*>(name), '('));
  const size_t libLength = open ? static_cast<size_t>(open - name) : strlen(name);
  const char* part = name;
  size_t partLength = libLength;
  if (libLength == 3 && strncmp(name, "rzo", 3) == 0) {
    part = "kvrzo70j.dll";
    partLength = strlen(part);
  } else if (libLength == 3 && strncmp(name, "typ", 3) == 0) {
    part = "kvvm70j.dll";
    partLength = strlen(part);
  }
  if (!copy_part(library, librarySize, part, partLength)) return 0;
  if (!open) return copy_part(object, objectSize, "", 0);
  const char* first = open + 1;
  const char* close = reinterpret_cast<const char*>(_mbschr(reinterpret_cast<const unsigned char*>(first), ')'));
  return copy_part(object, objectSize, first, close ? static_cast<size_t>(close - first) : strlen(first));
}

extern "C" int rzIsInDialogEditor(HWND window) {
  HWND top = window;
  for (HWND up = GetParent(top); up; up = GetParent(up)) top = up;
  HMODULE module = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(GetClassLongA(top, GCL_HMODULE)));
  char path[256] = "";
  if (!GetModuleFileNameA(module, path, sizeof path)) return 0;
  // The file name: after the last ":" or single-byte "\".
  const char* base = path;
  for (const char* p = path; *p; ++p) {
    if (_ismbblead(static_cast<unsigned char>(*p)) && p[1]) {
      ++p;
      continue;
    }
    if (*p == ':' || *p == '\\' || *p == '/') base = p + 1;
  }
  return _stricmp(base, "dlgedit.exe") == 0;
}

extern "C" int32_t rzTimerInterval(int32_t interval) {
  return interval <= 0 || interval > RZ_TIMER_MAX_MS ? RZ_TIMER_MAX_MS : interval;
}

extern "C" LRESULT rzOnCreate(HWND window, CREATESTRUCTA* create) {
  RZ_INSTANCE* in = nullptr;
  const uint32_t style = create ? create->style : 0;
  if (create && !(style & RZ_WS_LOAD_BY_NAME) && rzInstanceIsLive(create->lpCreateParams))
    in = static_cast<RZ_INSTANCE*>(create->lpCreateParams);
  bool byName = false;
  if (!in && create) {
    in = load_by_name(create->lpszName);
    byName = in != nullptr;
  }
  if (!in) return DefWindowProcA(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(create));
  in->loaded_by_name = byName;
  in->style = style;
  if (style & RZ_WS_NO_DISPLAY) in->state2 |= RZ_SF2_NO_USER_INTERFACE;
  if (LOBYTE(LOWORD(GetVersion())) >= 4) in->state2 |= RZ_SF2_WINDOWS4;
  // Every notification until the host names the events it handles.
  in->event_flags[0] = in->event_flags[1] = 0xFFFFFFFFu;
  char decimal[256] = "";
  GetProfileStringA("intl", "sDecimal", ".", decimal, sizeof decimal);
  in->decimal_separator = decimal[0] ? decimal[0] : '.';
  if (in->presentation_style == RZ_STYLE_LABEL) rzBuildLabelLayout(in);
  in->state2 &= ~RZ_SF2_VSCROLL_STATE;
  SetScrollRange(window, SB_VERT, 0, 0, FALSE);
  SetScrollRange(window, SB_HORZ, 0, 0, FALSE);
  SetWindowLongA(window, 0, static_cast<LONG>(reinterpret_cast<uintptr_t>(in)));
  // Metrics, default formats, rows (spill file, inline rows, sort, filter),
  // aggregates, groups and the name index.
  rzInstanceAttach(in, window);
  rzObjectIndexBuild(in);
  // A definition with report objects nests reports: its children are made
  // as its rows need them.
  if (rzForEachObject(in, nullptr, any_object, RZ_OBJ_REPORT)) in->state2 |= RZ_SF2_HAS_NESTED;
  // A composite shows its reports on their sheet: one that is no nested
  // child (it has no nested context yet) starts in print preview with its
  // page set up.
  if (in->presentation_style == RZ_STYLE_COMPOSITE && !in->nested_child) {
    rzNestedContext(in);
    in->state1 |= RZ_SF1_PRINT_PREVIEW;
    rzPageSetup(in);
  }
  style_bits(in);
  if (!(in->state2 & RZ_SF2_NESTED)) {
    if (!no_display(in)) rzScrollBarsUpdate(in);
    // An instance without a detail band has nothing to place.
    if (in->detail_band) rzLayout(in, 0);
  }
  rzVisibleRowsCompute(in);
  if (!(in->state2 & RZ_SF2_NESTED) && !no_display(in)) rzScrollBarsUpdate(in);
  if (in->timer_wanted || in->timer_interval) SetTimer(window, 1, rzTimerInterval(in->timer_interval), nullptr);
  RZ_ROW_STORE* store = in->row_store;
  const int32_t rows = store ? store->primaryCount : 0;
  if (byName && rows == 0 && rzIsInDialogEditor(window)) {
    // The dialog editor shows two empty rows.
    PostMessageA(window, RZ_PM_INSERTROW, 0, 0);
    PostMessageA(window, RZ_PM_INSERTROW, 0, 0);
  } else if (rows > 0) {
    if (!no_display(in)) rzEditShow(in, store->currentRow, store->currentColumn, 1);
    in->state1 |= RZ_SF1_AGGR_PENDING;
  }
  in->state1 &= ~(RZ_SF1_CHANGED | RZ_SF1_RUBBER_BAND | RZ_SF1_DRAGGING);
  rzInputState(in);  // the input handlers' record, with the wheel remainder
  if (!in->html_table) in->html_table = zeroed(in, sizeof(RZ_HTMLTABLE));
  if (!in->html_gen) in->html_gen = zeroed(in, sizeof(RZ_HTMLGEN));
  return 1;
}
