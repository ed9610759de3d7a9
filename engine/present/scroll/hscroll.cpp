// WM_HSCROLL: the delta of the code for the pane the bar belongs to,
// aligned to column edges in the grid, kept inside the pane's maximum,
// then the pixels moved.
#include "present/api/rzinput.h"
#include "present/api/rzlayout.h"
#include "scroll_local.h"

using namespace rzscroll;

// The code becomes a pixel delta, which is limited, stored and handed to rzScrollContent. A null
// bar, or one other than own_bars[1], means pane 0. The result is 0 on every path.
extern "C" int32_t rzOnHScroll(RZ_INSTANCE* in, HWND bar, int32_t position, int32_t code) {
  const int pane = bar && bar == in->own_bars[1] ? 1 : 0;
  const int32_t maximum = in->hscroll_max[pane];
  const int32_t current = in->hscroll[pane];
  int32_t width = in->pane_width[pane];
  if (width <= 0) width = in->usable_width > 0 ? in->usable_width : in->client_width;
  const int32_t page = rzScrollPage(width, maximum);
  int32_t delta;
  switch (code) {
    case SB_LINELEFT:
      delta = -in->hline_step;
      break;
    case SB_LINERIGHT:
      delta = in->hline_step;
      break;
    case SB_PAGELEFT:
      delta = -width;
      break;
    case SB_PAGERIGHT:
      delta = width;
      break;
    case SB_THUMBTRACK:
      if (!(in->style & RZ_WS_LIVE_SCROLL)) return 0;
      [[fallthrough]];
    case SB_THUMBPOSITION:
      delta = rzScrollFromThumb(page, position, maximum) - current;
      break;
    case RZ_SB_ABSOLUTE:
      delta = static_cast<int16_t>(position) - current;
      break;
    default:
      return 0;
  }
  // Snapping comes before the limits, so a snapped delta still cannot leave the range: at 90 of
  // 100 a delta of 50 becomes 10, and at 30 a delta of -50 becomes -30.
  if (grid_like(in) && !preview(in)) delta = rzGridHScrollSnap(in, static_cast<int16_t>(code), pane, delta);
  if (current + delta > maximum) delta = maximum - current;
  if (current + delta < 0) delta = -current;
  if (delta == 0) return 0;
  // Pending paints are finished at the old position, because ScrollDC moves pixels but not the
  // window's update region.
  UpdateWindow(in->window);
  in->hscroll[pane] = current + delta;
  set_thumb(pane_bar(in, pane), rzScrollThumb(page, in->hscroll[pane], maximum));
  const RZ_ROW_STORE* store = in->row_store;
  // The content moves against the position, hence -delta.
  rzScrollContent(in, in->hscroll[pane], in->vscroll[0], -delta, 0, pane, store ? store->firstVisible : -1,
                  store ? store->lastVisible : -1);
  return 0;
}
