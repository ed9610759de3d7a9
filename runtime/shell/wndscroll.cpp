// The scroll bars of windows: line and page sizes from the object's
// attributes, the range, and the scrolling by scroll code. The state is kept
// in the window data: range in the low 16 bits and position in the high 16
// bits; page in the low 16 bits and line in the high 16 bits.
#include "fnactive.h"
#include "fndrawobj.h"
#include "fnmainwnd.h"
#include "fnwindow.h"
#include "wndfields_local.h"
#include "wndmain_local.h"

namespace {

struct Bar {
  int which;          // SB_HORZ or SB_VERT
  uint32_t* state;    // range and position
  uint32_t* step;     // page and line
};

// The window's scroll state of one bar; null state for a record other than
// a window's.
Bar bar_of(FN_CTLDATA* rec, bool horizontal) {
  FN_WNDDATA* data = rec && rec->class_id == FN_CLASS_WINDOW ? fn_wnd_data(rec) : nullptr;
  if (!data) return {horizontal ? SB_HORZ : SB_VERT, nullptr, nullptr};
  return horizontal ? Bar{SB_HORZ, &data->hscroll, &data->hstep} : Bar{SB_VERT, &data->vscroll, &data->vstep};
}

int32_t range_of(uint32_t state) { return (int32_t)(state & 0xFFFF); }
int32_t position_of(uint32_t state) { return (int32_t)(state >> 16); }
uint32_t pack(int32_t low, int32_t high) { return ((uint32_t)low & 0xFFFF) | ((uint32_t)high << 16); }

void setup(HWND window, FN_CTLDATA* rec, bool horizontal) {
  const Bar bar = bar_of(rec, horizontal);
  if (!bar.state) return;
  const auto* attrs = (const FN_WNDCLASSDATA*)rec->class_data;
  const int32_t units = horizontal ? attrs->units_per_column : attrs->units_per_line;
  const int32_t per_page = horizontal ? attrs->columns_per_page : attrs->lines_per_page;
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
  if (!horizontal && fn_wnd_data(rec)->kind == FN_WND_SHEET && attrs->menu_name)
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

// UNFINISHED: user objects keep their scroll state in their own run-time
// data once user objects come; until then only windows scroll.
void OBAPI FN_WndScrollSetup(HWND window) {
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  if (!rec) return;
  const uint32_t style = (uint32_t)GetWindowLongA(window, GWL_STYLE);
  if (style & WS_HSCROLL) setup(window, rec, true);
  if (style & WS_VSCROLL) setup(window, rec, false);
}

void OBAPI FN_WndHScroll(HWND window, uint32_t code) { scroll(window, true, code); }
void OBAPI FN_WndVScroll(HWND window, uint32_t code) { scroll(window, false, code); }
