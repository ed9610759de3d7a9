// Pagination answers for printing and preview: the pages across that the
// widest right edge needs, the page record of the position being drawn,
// found by its page number in the page table, and the position of the
// preview page shown.
#include "core/api/rzhittest.h"
#include "core/api/rzunits.h"
#include "hittest_local.h"
#include "rows/api/rzrowstore.h"

extern "C" void rzPagesAcross(RZ_INSTANCE* instance, int32_t* full_out, int32_t* available_out, uint16_t* pages_out) {
  const RZ_INSTANCE* in = rzOuterInstance(instance);
  const int32_t full = rzUnitsToPixelsX(in, in->widest_right_edge);
  const int32_t available =
      in->page_width - rzUnitsToPixelsX(in, in->print.margin_left) - rzUnitsToPixelsX(in, in->print.margin_right);
  // A page without printable width holds everything on one page across.
  uint16_t pages = 1;
  if (in->print_columns <= 1 && available > 0 && in->presentation_style != RZ_STYLE_LABEL && full > available)
    pages = static_cast<uint16_t>((full + available - 1) / available);
  if (full_out) *full_out = full;
  if (available_out) *available_out = available;
  if (pages_out) *pages_out = pages;
}

namespace {

// What the number of the page being drawn comes to: a page number, or, for
// a nested instance before its own first page, the first record itself.
struct PageNumber {
  bool first_record;
  int32_t number;
};

// The page number stored with the first row of the first record.
int32_t first_page_of_rows(const RZ_INSTANCE* in) {
  const int32_t row = in->pages[0].first_row;
  if (row < 0 || row >= rz_hit_row_count(in)) return 0;
  return static_cast<int32_t>(rz_hit_level(in, row)->page);
}

PageNumber page_number(const RZ_INSTANCE* in, const RZ_INSTANCE* ref) {
  const bool nested = in != ref;
  const int32_t n = ref->print_columns;
  const bool newspaper = n > 1;
  const int32_t c = first_page_of_rows(in);
  if (in->state1 & RZ_SF1_PRINTER_DC) {
    // The print job steps down the document by its page's detail height
    // (each newspaper column one page further): the position counts pages
    // of that height. Without it, pages of the detail band's height.
    const bool by_page = ref->page_height > 0;
    int32_t h = by_page ? ref->page_height : rz_hit_band_height(in, in->detail_band);
    if (newspaper && !by_page) h /= n;
    // A detail band without height counts as one pixel high.
    if (h < 1) h = 1;
    const int32_t page = (in->vscroll[0] + in->vscroll[2]) / h;
    if (newspaper && nested) {
      if (page < c - 1) return {true, 0};
      if (page == c - 1) return {false, c};
    }
    if (by_page) return {false, page + 1};
    return {false, (in->vscroll[2] * n + in->vscroll[0]) / h + 1};
  }
  const int32_t p = ref->print_page;
  if (!newspaper) return {false, p + ref->print_column + 1};
  if (p > 0 && nested) {
    if (p < c - 1) return {true, 0};
    if (p == c - 1) return {false, c};
  }
  return {false, p * n + ref->print_column + 1};
}

// The record whose pages hold the number: records are in page order.
RZ_PAGE_RECORD* find_page(RZ_INSTANCE* in, int32_t number) {
  int32_t low = 0, high = in->page_last;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    RZ_PAGE_RECORD* rec = &in->pages[mid];
    if (number <= rec->absolute_base)
      high = mid - 1;
    else if (number > rec->absolute_base + rec->page_count)
      low = mid + 1;
    else
      return rec;
  }
  return nullptr;
}

// The scroll position that shows the record's page of the number.
int32_t page_scroll(const RZ_INSTANCE* in, const RZ_PAGE_RECORD* rec, int32_t number) {
  int32_t y = rec->first_row >= 0 && rec->first_row < rz_hit_row_count(in) ? rz_hit_level(in, rec->first_row)->top : 0;
  if (in->state1 & RZ_SF1_PRINTER_DC) {
    if (in->groups) y -= rzUnitsToPixelsY(in, in->group_header_height);
    // A later page of a record whose row runs over several pages (a row
    // taller than a page) shows its own part of that row, in a newspaper
    // column as on a page of its own: the layout's pages are a page's
    // height apart.
    if (in->page_height > 0 && number > rec->absolute_base + 1)
      y += (number - rec->absolute_base - 1) * in->page_height;
    return y;
  }
  if (!in->groups) return y;
  // The page's top in device pixels, at screen resolution and preview zoom.
  double top = static_cast<double>(rec->top) * in->screen_dpi_y / (in->device_dpi_y ? in->device_dpi_y : 1);
  if (in->preview_zoom) top *= in->preview_zoom * 0.01;
  return static_cast<int32_t>(top);
}

}  // namespace

extern "C" RZ_PAGE_RECORD* rzCurrentPageNumber(RZ_INSTANCE* in) {
  if (!in->pages || in->page_last < 0) return nullptr;
  if ((in->state1 & RZ_SF1_LAYOUT_PENDING) && !(in->state1 & RZ_SF1_PRINTER_DC)) return &in->pages[0];
  RZ_INSTANCE* ref = rzOuterInstance(in);
  const PageNumber number = page_number(in, ref);
  if (number.first_record) return &in->pages[0];
  RZ_PAGE_RECORD* rec = find_page(in, number.number);
  if (!rec) return nullptr;
  // The page's number within its numbering run: the record's base and
  // the page's place among the record's pages.
  in->page_value = rec->page_base + (number.number - rec->absolute_base);
  if (in->row_store) {
    in->row_store->firstVisible = rec->first_row;
    in->row_store->lastVisible = rec->last_row;
  }
  if (ref != in) return rec;
  in->vscroll[0] = page_scroll(in, rec, number.number);
  return rec;
}

extern "C" int32_t rzPreviewShownPosition(const RZ_INSTANCE* in) {
  if (!(in->state1 & RZ_SF1_PRINT_PREVIEW) || in->preview_sub_page <= 0 || !in->pages || in->preview_record < 0 ||
      in->preview_record > in->page_last)
    return in->vscroll[0];
  const int32_t screen = in->screen_dpi_y > 0 ? in->screen_dpi_y : 96;
  const int32_t printer = in->device_dpi_y > 0 ? in->device_dpi_y : screen;
  const int64_t y =
      static_cast<int64_t>(in->pages[in->preview_record].top) + int64_t{in->preview_sub_page} * in->printable_page_height;
  int64_t v = y * screen / printer;
  if (in->preview_zoom > 0) v = v * in->preview_zoom / 100;
  return static_cast<int32_t>(v);
}
