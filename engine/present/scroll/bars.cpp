// The scroll bars after a layout change: the horizontal bars of the panes
// and the visible detail height first, then the vertical bar by its mode,
// again while showing a bar changes the client area (three passes at most),
// and at last the control's own bars placed along the client area.
#include "core/api/rzunits.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpresent.h"
#include "scroll_local.h"

using namespace rzscroll;

namespace {

bool own_pane_bars(const RZ_INSTANCE* in) { return in->own_bars[0] != nullptr; }
bool own_vbar_shown(const RZ_INSTANCE* in) { return in->own_bars[2] && (in->state2 & RZ_SF2_VSCROLL_STATE); }

void hide(Bar bar) { set_range(bar, 0, 0); }

// The window's built-in bars give way to the control's own.
void hide_built_in(RZ_INSTANCE* in) {
  const bool v = (in->style & WS_VSCROLL) && in->own_bars[2];
  const bool h = (in->style & WS_HSCROLL) && own_pane_bars(in);
  if (v) hide({in->window, SB_VERT});
  if (h) hide({in->window, SB_HORZ});
}

int32_t usable_width(const RZ_INSTANCE* in) {
  int32_t w = in->client_width - (own_vbar_shown(in) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  return w < 0 ? 0 : w;
}

void set_pane(RZ_INSTANCE* in, int pane, bool fresh) {
  const Bar bar = pane_bar(in, pane);
  if (fresh) set_range(bar, 0, RZ_SB_RANGE);
  const int32_t page = rzScrollPage(in->pane_width[pane], in->hscroll_max[pane]);
  set_page(bar, page);
  set_thumb(bar, rzScrollThumb(page, in->hscroll[pane], in->hscroll_max[pane]));
}

// The horizontal bars for the full width, and the visible detail height:
// true when the client height or the visible height changed.
bool hbars_update(RZ_INSTANCE* in, int32_t width) {
  RECT client{};
  if (in->window) GetClientRect(in->window, &client);
  const int32_t old_height = in->client_height, old_visible = in->detail_area_height;
  in->usable_width = static_cast<int16_t>(usable_width(in));
  const int32_t usable = in->usable_width;
  const int32_t split = in->split_position;
  bool scrolling = false;
  if ((!(in->style & RZ_WS_DROPDOWN_CHILD) && usable <= 0) || (width <= usable && !own_pane_bars(in))) {
    in->hscroll[0] = 0;
    in->hscroll_max[0] = 0;
    if ((in->style & WS_HSCROLL) && !own_pane_bars(in)) hide({in->window, SB_HORZ});
    in->state2 &= ~RZ_SF2_HPANE_BARS;
  } else if (!(in->style & WS_HSCROLL)) {
    in->hscroll_max[0] = width - usable > 0 ? width - usable : 0;
    if (in->hscroll[0] > in->hscroll_max[0]) in->hscroll[0] = in->hscroll_max[0];
    in->pane_width[0] = usable;
    in->state2 &= ~RZ_SF2_HPANE_BARS;
  } else {
    in->pane_width[0] = split > 0 ? split : usable;
    in->hscroll_max[0] = width - in->pane_width[0] > 0 ? width - in->pane_width[0] : 0;
    if (in->hscroll[0] > in->hscroll_max[0]) in->hscroll[0] = in->hscroll_max[0];
    const bool fresh = !(in->state2 & RZ_SF2_HPANE_BARS);
    in->state2 |= RZ_SF2_HPANE_BARS;
    if (!own_pane_bars(in) && in->hscroll_max[0] <= 0)
      hide({in->window, SB_HORZ});
    else
      set_pane(in, 0, fresh);
    scrolling = in->hscroll_max[0] > 0 || split > 0;
    if (in->own_bars[1] && in->hscroll_max[0] > 0) {
      if (split > 0) {
        in->pane_width[1] = usable - rzSplitBoxWidth() - split;
        if (in->pane_width[1] < 0) in->pane_width[1] = 0;
        in->hscroll_max[1] = width - in->pane_width[1] > 0 ? width - in->pane_width[1] : 0;
        if (in->hscroll[1] > in->hscroll_max[1]) in->hscroll[1] = in->hscroll_max[1];
        if (in->hscroll[1] < 0) in->hscroll[1] = 0;
      } else {
        in->pane_width[1] = usable;
        in->hscroll_max[1] = 0;
        in->hscroll[1] = 0;
      }
      set_pane(in, 1, fresh);
    }
  }
  // The control's own pane bars take their height off the client area
  // (the window's own bars are outside it already).
  if (own_pane_bars(in)) {
    int32_t height = client.bottom - (scrolling ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    if (height < 0) height = 0;
    if (height != in->client_height) rzSetExtent(in, in->client_width, static_cast<int16_t>(height));
  }
  if (preview(in)) return false;
  return in->client_height != old_height || in->detail_area_height != old_visible;
}

// UNFINISHED: the layout keeps no minimum height of its own yet; pixel mode
// is chosen by the row height alone.
bool pixel_mode_wanted(const RZ_INSTANCE* in) {
  return !own_heights(in) && in->detail_area_height < row_height(in);
}

void place(HWND bar, int32_t x, int32_t y, int32_t width, int32_t height, bool show) {
  if (!bar) return;
  if (show) {
    SetWindowPos(bar, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  } else {
    ShowWindow(bar, SW_HIDE);
  }
}

// The own bars along the bottom and the right of the client area.
void place_own_bars(RZ_INSTANCE* in) {
  const int32_t cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  const bool vshown = in->own_bars[2] && in->vscroll_max > 0 && (in->state2 & RZ_SF2_VSCROLL_STATE);
  int32_t usable = in->client_width - (vshown ? cx : 0);
  if (usable < 0) usable = 0;
  in->usable_width = static_cast<int16_t>(usable);
  const int32_t extra = grid_like(in) ? 1 : 0;
  const int32_t split = in->split_position;
  int32_t left_max = preview(in) ? in->page_width + extra - usable
                                 : rzUnitsToPixelsX(in, in->widest_right_edge) + extra - (split > 0 ? split : usable);
  if (left_max < 0) left_max = 0;
  in->hscroll_max[0] = left_max;
  const int32_t box = rzSplitBoxWidth();
  const int32_t y = in->client_height;
  place(in->own_bars[3], split, y, box, cy, left_max > 0 || split > 0);
  if (split > 0) {
    place(in->own_bars[0], 0, y, split, cy, true);
    place(in->own_bars[1], split + box, y, usable - split - box, cy, true);
  } else if (left_max > 0) {
    place(in->own_bars[0], box, y, usable - box, cy, true);
    place(in->own_bars[1], 0, 0, 0, 0, false);
  } else {
    place(in->own_bars[0], 0, 0, 0, 0, false);
    place(in->own_bars[1], 0, 0, 0, 0, false);
  }
  const bool hshown = split > 0 || left_max > 0;
  place(in->own_bars[2], usable, 0, cx, in->client_height, vshown);
  place(in->own_bars[4], usable, in->client_height, cx, cy, vshown && hshown);
}

}  // namespace

extern "C" int32_t rzSplitBoxWidth(void) { return 5 * GetSystemMetrics(SM_CXFRAME) / 4; }

extern "C" void rzScrollBarsUpdate(RZ_INSTANCE* in) {
  if (in->style & (RZ_WS_NO_DISPLAY | RZ_WS_NESTED_WINDOW)) return;
  if (in->state3 & RZ_SF3_SCROLLBARS_UPDATING) return;
  if (!in->window) return;
  in->state3 |= RZ_SF3_SCROLLBARS_UPDATING;
  hide_built_in(in);
  bool changed = false;
  for (int pass = 0; pass < 3; ++pass) {
    int32_t width;
    if (preview(in)) {
      width = in->page_width;
    } else {
      width = rzUnitsToPixelsX(in, in->widest_right_edge) + (grid_like(in) ? 1 : 0);
      in->vscroll[2] = 0;
      in->preview_across_offset = 0;
      in->preview_across_index = 0;
    }
    if (hbars_update(in, width)) changed = true;
    int shown;
    if (preview(in))
      shown = vbar_preview(in);
    else if (pixel_mode_wanted(in))
      shown = vbar_pixels(in);
    else
      shown = vbar_rows(in);
    if (!shown) break;
    changed = true;
  }
  if (own_pane_bars(in) || in->own_bars[2]) {
    if (changed) {
      rzLayout(in, nullptr);
      rzVisibleRowsCompute(in);
    }
    place_own_bars(in);
  }
  in->state3 &= ~RZ_SF3_SCROLLBARS_UPDATING;
}
