// The scroll bars of windows and user objects: line and page sizes from
// the object's attributes, the range, and the scrolling by scroll code. The
// state is kept in the window data (a user object's in its run-time data):
// range in the low 16 bits and position in the high 16 bits; page in the
// low 16 bits and line in the high 16 bits.
#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/ownerdraw/fndrawobj.h"
#include "fnmainwnd.h"
#include "shell/api/fnwindow.h"
#include "shell/attributes/wndfields_local.h"
#include "wndmain_local.h"

namespace {

struct Bar {
  int which;          // SB_HORZ or SB_VERT
  uint32_t* state;    // range and position
  uint32_t* step;     // page and line
  int32_t units;      // unitspercolumn or unitsperline
  int32_t per_page;   // columnsperpage or linesperpage
};

// A user object of the application's own drawing keeps its scroll state in
// words 4 to 7 of its run-time data: horizontal state and step, vertical
// state and step.
constexpr uint32_t kUserScrollWord = 4;

// The scroll state of one bar of a window or of a user object of the
// application's own drawing; null state for any other record.
Bar bar_of(FN_CTLDATA* rec, bool horizontal) {
  const int which = horizontal ? SB_HORZ : SB_VERT;
  FN_WNDDATA* data = rec && rec->class_id == FN_CLASS_WINDOW ? fn_wnd_data(rec) : nullptr;
  if (data) {
    const auto* a = (const FN_WNDCLASSDATA*)rec->class_data;
    return horizontal ? Bar{which, &data->hscroll, &data->hstep, a->units_per_column, a->columns_per_page}
                      : Bar{which, &data->vscroll, &data->vstep, a->units_per_line, a->lines_per_page};
  }
  const auto* u = rec && rec->class_id == KV_SYSCLASS_USEROBJECT ? (const FN_USEROBJECTDATA*)rec->class_data : nullptr;
  auto* words = (uint32_t*)(u && u->object_type == 0 ? rec->runtime_data : nullptr);
  if (!words) return {which, nullptr, nullptr, 0, 0};
  uint32_t* own = words + kUserScrollWord + (horizontal ? 0 : 2);
  return horizontal ? Bar{which, own, own + 1, u->units_per_column, u->columns_per_page}
                    : Bar{which, own, own + 1, u->units_per_line, u->lines_per_page};
}

int32_t range_of(uint32_t state) { return (int32_t)(state & 0xFFFF); }
int32_t position_of(uint32_t state) { return (int32_t)(state >> 16); }
uint32_t pack(int32_t low, int32_t high) { return ((uint32_t)low & 0xFFFF) | ((uint32_t)high << 16); }

void setup(HWND window, FN_CTLDATA* rec, bool horizontal) {
  const Bar bar = bar_of(rec, horizontal);
  if (!bar.state) return;
  const int32_t units = bar.units;
  const int32_t per_page = bar.per_page;
  RECT client, outer;
  GetClientRect(window, &client);
  GetWindowRect(window, &outer);
  int32_t line = units ? FN_ConvertUnits(units, horizontal ? 3 : 4)
                       : (horizontal ? client.right - client.left : client.bottom - client.top) / 100;
  if (line < 1) line = 1;
  int32_t range = 0;
  if (units) {
    range = 100 * line;
  } else if (GetWindowLongA(window, 0)) {
    range = horizontal ? rec->width - (outer.right - outer.left) : rec->height - (outer.bottom - outer.top);
  }
  if (!horizontal && rec->class_id == FN_CLASS_WINDOW && fn_wnd_data(rec)->kind == FN_WND_SHEET &&
      ((const FN_WNDCLASSDATA*)rec->class_data)->menu_name)
    range -= GetSystemMetrics(SM_CYMENU);
  if (range < 0) range = 0;
  const int32_t page = (per_page >= 1 && per_page <= 100 ? per_page : 10) * line;
  *bar.step = pack(page, line);
  int32_t position = position_of(*bar.state);
  if (position > range) position = range;
  SetScrollRange(window, bar.which, 0, range, FALSE);
  SetScrollPos(window, bar.which, position, TRUE);
  *bar.state = pack(range, position);
}

// The contents move against the step; the drawing objects move with them.
void scroll(HWND window, bool horizontal, uint32_t code) {
  const Bar bar = bar_of(FN_CtlFromWnd(window), horizontal);
  if (!bar.state) return;
  const int32_t range = range_of(*bar.state), position = position_of(*bar.state);
  const int32_t page = (int32_t)(*bar.step & 0xFFFF), line = (int32_t)(*bar.step >> 16);
  int32_t delta = 0;
  switch (code & 0xFFFF) {
    case SB_LINEUP: delta = -line; break;
    case SB_LINEDOWN: delta = line; break;
    case SB_PAGEUP: delta = -page; break;
    case SB_PAGEDOWN: delta = page; break;
    case SB_THUMBTRACK: delta = (int32_t)(code >> 16) - position; break;
    case SB_TOP: delta = -position; break;
    case SB_BOTTOM: delta = range - position; break;
    default: break;
  }
  if (position + delta < 0) delta = -position;
  if (position + delta > range) delta = range - position;
  if (!delta) return;
  if (horizontal)
    ScrollWindowEx(window, -delta, 0, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE);
  else
    ScrollWindowEx(window, 0, -delta, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE);
  FN_DrawObjScroll(window, horizontal ? 1 : 0, -delta);
  SetScrollPos(window, bar.which, position + delta, TRUE);
  UpdateWindow(window);
  *bar.state = pack(range, position + delta);
}

}  // namespace

// The bars the record asks for that its kind keeps: the window's own style
// loses a bar while an empty range hides it, and the bar comes back with a
// range that needs it.
void OBAPI FN_WndScrollSetup(HWND window) {
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  if (!rec) return;
  uint32_t bars = rec->style;
  if (rec->class_id == KV_SYSCLASS_WINDOW) bars &= fn_wnd_kind_bars((const FN_WNDCLASSDATA*)rec->class_data);
  if (bars & WS_HSCROLL) setup(window, rec, true);
  if (bars & WS_VSCROLL) setup(window, rec, false);
}

void OBAPI FN_WndHScroll(HWND window, uint32_t code) { scroll(window, true, code); }
void OBAPI FN_WndVScroll(HWND window, uint32_t code) { scroll(window, false, code); }
