// The vertical bar by its mode: in row mode the maximum ends on a row's top
// so that the last position never shows half a row at the top; in pixel
// mode it runs through the current row; in print preview through the
// column of sheets.
#include "core/api/rzhittest.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpresent.h"
#include "scroll_local.h"

using namespace rzscroll;

namespace {

// A drop-down child gets its bar even while its client height is still 0; other windows need some
// height first.
bool wants_bar(const RZ_INSTANCE* in) {
  return (in->style & RZ_WS_DROPDOWN_CHILD) || in->client_height > 0;
}

// Showing the bar: 1 the first time (the whole window is repainted then).
int show_bar(RZ_INSTANCE* in, int32_t visible, int32_t position) {
  const Bar bar = vertical_bar(in);
  // Read before the flag is set on the next line, or no showing would count as the first.
  const bool fresh = !(in->state2 & RZ_SF2_VSCROLL_STATE);
  in->state2 |= RZ_SF2_VSCROLL_STATE;
  if (fresh) InvalidateRect(in->window, nullptr, TRUE);
  set_range(bar, 0, RZ_SB_RANGE);
  // A bar in own_bars takes its width from the client area; a client narrower than the bar gives
  // 0, not a negative width.
  if (in->own_bars[2]) {
    const int32_t w = in->client_width - GetSystemMetrics(SM_CXVSCROLL);
    in->usable_width = static_cast<int16_t>(w < 0 ? 0 : w);
  }
  // The bar keeps a fixed range, so page and thumb are scaled from vscroll_max, which callers set
  // beforehand. The page comes first because the thumb depends on it.
  const int32_t page = rzScrollPage(visible, in->vscroll_max);
  set_page(bar, page);
  set_thumb(bar, rzScrollThumb(page, position, in->vscroll_max));
  return fresh ? 1 : 0;
}

void hide_bar(RZ_INSTANCE* in) {
  // With the flag cleared, the next show_bar counts as fresh and repaints the whole window.
  in->state2 &= ~RZ_SF2_VSCROLL_STATE;
  set_range(vertical_bar(in), 0, 0);
}

int32_t top_of(const RZ_INSTANCE* in, int32_t row) { return level(in, row)->top; }

// The top of the first row from which the rest of the report, total high,
// fits into the visible height.
int32_t aligned_maximum(const RZ_INSTANCE* in, int32_t total, int32_t visible) {
  // Binary search, so row tops must not decrease downwards. Five rows of 30 in 100 visible: row 2
  // leaves 150 - 60 = 90, which fits, row 1 leaves 120, which doesn't; the maximum is 60, not 50.
  int32_t low = 0, high = row_count(in) - 1, found = high;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    if (total - top_of(in, mid) <= visible) {
      found = mid;
      high = mid - 1;
    } else {
      low = mid + 1;
    }
  }
  return top_of(in, found);
}

}  // namespace

namespace rzscroll {

int vbar_rows(RZ_INSTANCE* in) {
  // rzOnVScroll picks its position by this flag: vscroll[0] when clear, vscroll[1] when set.
  in->state1 &= ~RZ_SF1_PIXEL_MODE;
  in->vscroll[1] = 0;
  const int32_t visible = in->detail_area_height;
  in->vline_step = in->groups ? visible : row_height(in);
  if (in->vline_step <= 0) in->vline_step = 10;
  const int32_t count = row_count(in);
  int32_t maximum = 0;
  if (count > 0 && visible > 0) {
    const int32_t last_top = top_of(in, count - 1);
    int32_t total = last_top + height_of(in, count - 1);
    if (in->groups) total += rzGroupBandsHeight(in, in->groups, 0);
    if (in->summary_band && in->summary_band->first_object) total += band_pixels(in, in->summary_band);
    if (in->document_height > total) total = in->document_height;
    if (total > visible) {
      // A last row that, with what follows it, fills the area or more must scroll past its own
      // top: top 200, total 350, visible 100 gives 250. With groups the maximum is a multiple of
      // the visible height instead: total 250 gives 200.
      if (total - last_top >= visible)
        maximum = total - visible;
      else if (in->groups)
        maximum = (total + visible - 1) / visible * visible - visible;
      else
        maximum = aligned_maximum(in, total, visible);
    }
  }
  in->vscroll_max = maximum;
  if (maximum > 0) {
    // After the content shrinks, the position is pulled back and the visible rows recomputed
    // before the thumb is set from it.
    if (in->vscroll[0] > maximum) {
      in->vscroll[0] = maximum;
      rzVisibleRowsCompute(in);
    }
    if (wants_bar(in) && (in->style & WS_VSCROLL)) return show_bar(in, visible, in->vscroll[0]);
    return 0;
  }
  if (in->vscroll[0] != 0) {
    in->vscroll[0] = 0;
    rzVisibleRowsCompute(in);
  }
  hide_bar(in);
  return 0;
}

int vbar_pixels(RZ_INSTANCE* in) {
  in->state1 |= RZ_SF1_PIXEL_MODE;
  const int32_t visible = in->detail_area_height;
  in->vline_step = visible / 5 > 1 ? visible / 5 : 1;
  const int32_t count = row_count(in);
  // An empty report leaves here, before row_store is dereferenced below.
  if (count <= 0 || !wants_bar(in)) {
    in->vscroll_max = 0;
    in->vscroll[0] = in->vscroll[1] = 0;
    hide_bar(in);
    return 0;
  }
  int32_t total = row_height(in);
  const RZ_ROW_STORE* store = in->row_store;
  // The summary band scrolls along only with the last row.
  if (store->currentRow == count - 1 && in->summary_band && in->summary_band->first_object)
    total += band_pixels(in, in->summary_band);
  in->vscroll_max = total - visible > 0 ? total - visible : 0;
  if (in->vscroll[1] > in->vscroll_max) in->vscroll[1] = in->vscroll_max;
  const int32_t last_top = top_of(in, count - 1);
  if (in->vscroll[0] > last_top + in->vscroll_max - 1) in->vscroll[0] = last_top;
  if (in->style & WS_VSCROLL) {
    if (in->vscroll_max > 0) return show_bar(in, visible, in->vscroll[1]);
    hide_bar(in);
  }
  return 0;
}

int vbar_preview(RZ_INSTANCE* in) {
  const int32_t page_h = in->page_height;
  const int32_t c = columns(in);
  // Sheets taller than the window move by a fifth of it, at least 1; others by a whole sheet.
  in->vline_step = page_h > in->client_height ? (in->client_height / 5 > 1 ? in->client_height / 5 : 1) : page_h;
  if (in->vline_step <= 0) in->vline_step = 1;
  in->page_counter = 0;
  if (in->pages && in->page_last >= 0) {
    const RZ_PAGE_RECORD& last = in->pages[in->page_last];
    // Zero-based number of the last page; a record without a count stands for one page. Base 4
    // with 3 pages gives 6.
    in->page_counter = last.absolute_base + (last.page_count > 0 ? last.page_count : 1) - 1;
  }
  // Rounds up to whole sheets: last page 6 in two columns gives (6 + 2) / 2 = 4.
  const int32_t sheets = c >= 2 ? (in->page_counter + c) / c : in->page_counter + 1;
  const int32_t shown = in->client_height < page_h ? in->client_height : page_h;
  const int32_t maximum = sheets * pages_across(in) * page_h - shown;
  in->vscroll_max = maximum > 0 ? maximum : 0;
  // A single sheet that fits has nowhere to scroll, so old offsets are dropped too.
  if (in->client_height >= page_h && sheets == 1) {
    in->vscroll[0] = in->vscroll[2] = 0;
    in->preview_sub_page_offset = 0;
    in->vscroll_max = 0;
    hide_bar(in);
    return 0;
  }
  if (!(in->style & WS_VSCROLL)) return 0;
  return show_bar(in, shown, rzPreviewPosition(in));
}

}  // namespace rzscroll
