// WM_VSCROLL in row and pixel mode: the delta of the code (whole rows when
// rows have heights of their own), kept inside the maximum, fetching more
// rows of a retrieval as needed when the end is reached, then the pixels
// moved. In pixel mode the delta moves inside the current row.
#include "present/api/rzcontrol.h"
#include "present/api/rzinput.h"
#include "present/api/rzlayout.h"
#include "rows/api/rzretrieve.h"
#include "scroll_local.h"

using namespace rzscroll;

namespace {

int32_t top_of(const RZ_INSTANCE* in, int32_t row) { return level(in, row)->top; }

// The delta of a line or page code with rows of their own heights; false
// when the code takes the fixed step instead.
bool row_delta(RZ_INSTANCE* in, int32_t code, int32_t position, int32_t* delta) {
  const bool own = (in->state2 & RZ_SF2_ROW_HEIGHTS) && !in->groups;
  const bool variable = own_heights(in) && !(in->state1 & RZ_SF1_PIXEL_MODE) && !in->groups;
  const RZ_ROW_STORE* store = in->row_store;
  const int32_t count = row_count(in), first = store ? store->firstVisible : -1, last = store->lastVisible;
  if (count <= 0 || first < 0) return false;
  switch (code) {
    case SB_LINEUP:
      if (!(own || variable) || first < 1) return false;
      *delta = top_of(in, first - 1) - position;
      return true;
    case SB_LINEDOWN:
      if (own && first < count - 1) {
        int32_t r = first + 1;
        while (r < count - 1 && top_of(in, r) == top_of(in, r - 1)) ++r;
        if (r > count - 2) r = count - 2;
        *delta = top_of(in, r) - position;
        return true;
      }
      if (variable && first < count - 1) {
        int32_t r = first + across(in);
        if (r > count - 1) r = count - 1;
        *delta = top_of(in, r) - position;
        return true;
      }
      return false;
    case SB_PAGEUP: {
      if (!variable || first < 1) return false;
      int32_t sum = 0, r = first - 1;
      while (r >= 0) {
        sum += height_of(in, r);
        if (sum > in->detail_area_height) break;
        --r;
      }
      const int32_t top_row = r + 1 < first ? r + 1 : first - 1;
      *delta = top_of(in, top_row) - position;
      return true;
    }
    case SB_PAGEDOWN: {
      if (!variable) return false;
      int32_t r = last + 1;
      if (r > count - 1) r = count - 1;
      *delta = top_of(in, r) - position;
      return true;
    }
    default:
      return false;
  }
}

// The position a thumb value gives in row mode: the top of the row shown
// there.
int32_t thumb_row_position(RZ_INSTANCE* in, int32_t thumb, int32_t page) {
  const int32_t maximum = in->vscroll_max;
  const int32_t target = rzScrollFromThumb(page, thumb, maximum);
  const int32_t row = rzRowFromY(in, target);
  if (row < 0) return target;
  int32_t position = rzRowTop(in, row, nullptr);
  const bool variable = own_heights(in) && !in->groups;
  if (variable) {
    const int32_t bottom = top_of(in, row) + height_of(in, row);
    if (bottom - target > in->detail_area_height) {
      const int32_t end = bottom - in->detail_area_height;
      position = end < target ? end : target;
    }
  }
  return position;
}

}  // namespace

extern "C" int32_t rzOnVScroll(RZ_INSTANCE* in, HWND, int32_t position, int32_t code) {
  if (preview(in)) return preview_vscroll(in, position, code);
  const bool pixel = (in->state1 & RZ_SF1_PIXEL_MODE) != 0;
  int32_t& pos = pixel ? in->vscroll[1] : in->vscroll[0];
  const int32_t step = in->vline_step > 0 ? in->vline_step : 10;
  const int32_t visible = in->detail_area_height;
  const int32_t page = rzScrollPage(visible, in->vscroll_max);
  int32_t delta = 0;
  switch (code) {
    case SB_LINEUP:
      if (!row_delta(in, code, pos, &delta)) delta = -step;
      break;
    case SB_LINEDOWN:
      if (!row_delta(in, code, pos, &delta)) delta = step;
      break;
    case SB_PAGEUP:
      if (!row_delta(in, code, pos, &delta)) delta = -(visible > step ? visible : step);
      break;
    case SB_PAGEDOWN:
      if (!row_delta(in, code, pos, &delta)) delta = visible > step ? visible : step;
      break;
    case SB_THUMBTRACK:
      if (!(in->style & RZ_WS_LIVE_SCROLL)) return 0;
      in->state3 |= RZ_SF3_THUMB_TRACKING;
      [[fallthrough]];
    case SB_THUMBPOSITION:
      if (code == SB_THUMBPOSITION) in->state3 &= ~RZ_SF3_THUMB_TRACKING;
      if (pixel) {
        const int32_t target = rzScrollFromThumb(page, position, in->vscroll_max);
        delta = target - pos;
        // The ends of the bar reach the ends of the row whatever the
        // rounding: the clamping below stops there.
        if (delta == -pos) delta = -((pos + step) / step) * step;
        if (target == in->vscroll_max) delta = ((in->vscroll_max + step) / step) * step;
      } else {
        delta = thumb_row_position(in, position, page) - pos;
      }
      break;
    case SB_TOP:
      delta = -pos;
      break;
    case SB_BOTTOM:
      delta = in->vscroll_max - pos;
      break;
    case RZ_SB_ABSOLUTE:
      delta = position - pos;
      break;
    default:
      return 0;
  }
  if (pos + delta > in->vscroll_max) delta = in->vscroll_max - pos;
  if (pos + delta < 0) delta = -pos;
  RZ_ROW_STORE* store = in->row_store;
  if (!pixel && store && (store->flags & RZ_STORE_NEED_PENDING) && pos + delta >= in->vscroll_max) {
    rzRetrieveMore(in, code == SB_BOTTOM ? 1 : 0);
    if (rzInstanceFromWindow(in->window) != in) return 0;
    if (code == SB_BOTTOM) delta = in->vscroll_max - pos;
    if (pos + delta > in->vscroll_max) delta = in->vscroll_max - pos;
    if (pos + delta < 0) delta = -pos;
  }
  if (delta == 0 && code != SB_THUMBPOSITION) return 0;
  const int32_t first = store ? store->firstVisible : -1, last = store ? store->lastVisible : -1;
  UpdateWindow(in->window);
  pos += delta;
  if (code != SB_THUMBTRACK && in->vscroll_max != 0)
    set_thumb(vertical_bar(in), rzScrollThumb(rzScrollPage(visible, in->vscroll_max), pos, in->vscroll_max));
  if (delta == 0) return 0;
  const int right = (in->state1 & RZ_SF1_RIGHT_PANE) ? 1 : 0;
  rzScrollContent(in, in->hscroll[right], in->vscroll[0], 0, -delta, right, first, last);
  return 0;
}
