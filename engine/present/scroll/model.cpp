// The scroll bars' model: every bar runs from 0 to 10000 with a page in
// proportion to the visible part, and positions and thumb values convert
// into each other so that the thumb's ends are exactly 0 and the maximum.
#include "core/api/rzunits.h"
#include "scroll_local.h"

// The page is the visible part's share of the whole: 300 visible with a maximum of 700 gives 3000
// of 10000. With nothing to scroll it fills the range, and with no extent at all it is 0. The
// product is taken in 64 bits so that it cannot overflow.
extern "C" int32_t rzScrollPage(int32_t visible, int32_t maximum) {
  if (visible < 0) visible = 0;
  if (maximum < 0) maximum = 0;
  const int64_t whole = static_cast<int64_t>(visible) + maximum;
  if (whole <= 0) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(visible) * RZ_SB_RANGE / whole) & 0xFFFF;
}

extern "C" int32_t rzScrollThumb(int32_t page, int32_t position, int32_t maximum) {
  // Nothing divides by a maximum of 0: the thumb stays at the top.
  if (maximum <= 0) return 0;
  // The thumb travels only the range less the page: with page 3000, position 350 of 700 gives 7000
  // * 350 / 700 = 3500.
  const int32_t room = RZ_SB_RANGE - page;
  int64_t t = static_cast<int64_t>(room) * position / maximum;
  if (t > room) t = room;
  if (t < 0) t = 0;
  return static_cast<int32_t>(t);
}

extern "C" int32_t rzScrollFromThumb(int32_t page, int32_t thumb, int32_t maximum) {
  const int32_t room = RZ_SB_RANGE - page;
  if (maximum <= 0 || room <= 0) return 0;
  // Rounding up makes good the truncation in rzScrollThumb. With room 7500 and maximum 900,
  // position 1 becomes thumb 8, which converts back to 0.96 and, with the addition, to 1 instead
  // of 0.
  return static_cast<int32_t>(static_cast<double>(thumb) * maximum / room + 0.99999);
}

namespace rzscroll {

int32_t band_pixels(const RZ_INSTANCE* in, const RZ_BAND* band) {
  return band ? rzUnitsToPixelsY(in, band->height) : 0;
}

bool own_heights(const RZ_INSTANCE* in) {
  return (in->detail_band && in->detail_band->height_autosize) || (in->state2 & RZ_SF2_ROW_HEIGHTS);
}

// A row outside the store counts as 0 high. The row's level is read only when heights can differ;
// otherwise one height serves all rows.
int32_t height_of(const RZ_INSTANCE* in, int32_t row) {
  if (row < 0 || row >= row_count(in)) return 0;
  return own_heights(in) ? level(in, row)->height : row_height(in);
}

Bar vertical_bar(const RZ_INSTANCE* in) {
  if (in->own_bars[2]) return {in->own_bars[2], SB_CTL};
  return {in->window, SB_VERT};
}

Bar pane_bar(const RZ_INSTANCE* in, int pane) {
  if (in->own_bars[pane ? 1 : 0]) return {in->own_bars[pane ? 1 : 0], SB_CTL};
  // The second pane has no built-in bar to fall back on; the null window makes the setters below
  // return at once.
  return {pane ? nullptr : in->window, SB_HORZ};
}

void set_range(Bar bar, int32_t low, int32_t high) {
  if (!bar.window) return;
  SCROLLINFO si = {sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  const bool known = GetScrollInfo(bar.window, bar.kind, &si);
  // The range is written only when it differs or could not be read, which spares a needless
  // redraw.
  if (!known || si.nMin != low || si.nMax != high) {
    si = {sizeof si, SIF_RANGE, low, high, 0, 0, 0};
    SetScrollInfo(bar.window, bar.kind, &si, TRUE);
  }
  // An empty range hides the bar, and this runs even when the range was already right.
  const BOOL show = low != high;
  if (bar.kind == SB_CTL)
    ShowWindow(bar.window, show ? SW_SHOWNA : SW_HIDE);
  else
    ShowScrollBar(bar.window, bar.kind, show);
}

void set_page(Bar bar, int32_t page) {
  if (!bar.window) return;
  SCROLLINFO si = {sizeof si, SIF_PAGE, 0, 0, 0, 0, 0};
  if (GetScrollInfo(bar.window, bar.kind, &si) && si.nPage == static_cast<UINT>(page)) return;
  si = {sizeof si, SIF_PAGE, 0, 0, static_cast<UINT>(page), 0, 0};
  SetScrollInfo(bar.window, bar.kind, &si, TRUE);
}

void set_thumb(Bar bar, int32_t thumb) {
  if (!bar.window) return;
  SCROLLINFO si = {sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  if (GetScrollInfo(bar.window, bar.kind, &si) && si.nPos == thumb) return;
  si = {sizeof si, SIF_POS, 0, 0, 0, thumb, 0};
  SetScrollInfo(bar.window, bar.kind, &si, TRUE);
}

void show_position(Bar bar, int32_t visible, int32_t position, int32_t maximum) {
  set_thumb(bar, rzScrollThumb(rzScrollPage(visible, maximum), position, maximum));
}

}  // namespace rzscroll
