// Painting a child inside its report object: the child bound to the
// parent row, its bands placed inside the object's rectangle and clipped
// to the parent's region, its first page of rows (each newspaper column
// with its own page), or when laid out in its parent's pages the page
// being printed or previewed, painted with a copy of the parent's paint
// context.
#include <string.h>

#include "core/api/rzgeometry.h"
#include "core/api/rzunits.h"
#include "nested_local.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzpaint.h"
#include "rows/api/rzaggr.h"

namespace {

using namespace rznested;

constexpr uint16_t kStyleSix = 6;
constexpr int32_t kClientLimit = 32767;

int32_t band_pixels(RZ_INSTANCE* in, RZ_BAND* band) { return band ? rzUnitsToPixelsY(in, band->height) : 0; }

// The band at the rectangle, its clip region the rectangle within the
// parent's clip.
void place(RZ_BAND* band, const RECT& r, HRGN parent_clip) {
  if (!band) return;
  band->area = r;
  band->top = r.top;
  for (HRGN& c : band->clip) {
    if (c) DeleteObject(c);
    c = nullptr;
  }
  band->clip[0] = CreateRectRgnIndirect(&r);
  if (parent_clip) CombineRgn(band->clip[0], band->clip[0], parent_clip, RGN_AND);
}

// What painting changes in the child for the moment: its place, its
// scroll positions and margins (the parent's rectangle has them), its
// client extent and rows shown.
struct Saved {
  explicit Saved(RZ_INSTANCE* c)
      : child(c), x(c->nested_child->x), y(c->nested_child->y), width(c->client_width), height(c->client_height),
        margin_left(c->preview_margin_left), margin_top(c->preview_margin_top), offset_x(c->preview_offset_x),
        offset_y(c->preview_offset_y), first(c->row_store->firstVisible), last(c->row_store->lastVisible),
        column(c->print_column) {
    memcpy(hscroll, c->hscroll, sizeof hscroll);
    memcpy(vscroll, c->vscroll, sizeof vscroll);
    c->preview_margin_left = c->preview_margin_top = 0;
    c->preview_offset_x = c->preview_offset_y = 0;
    memset(c->hscroll, 0, sizeof c->hscroll);
    memset(c->vscroll, 0, sizeof c->vscroll);
  }
  ~Saved() {
    RZ_INSTANCE* c = child;
    c->nested_child->x = x;
    c->nested_child->y = y;
    c->client_width = width;
    c->client_height = height;
    c->preview_margin_left = margin_left;
    c->preview_margin_top = margin_top;
    c->preview_offset_x = offset_x;
    c->preview_offset_y = offset_y;
    c->row_store->firstVisible = first;
    c->row_store->lastVisible = last;
    c->print_column = column;
    memcpy(c->hscroll, hscroll, sizeof hscroll);
    memcpy(c->vscroll, vscroll, sizeof vscroll);
  }
  Saved(const Saved&) = delete;
  Saved& operator=(const Saved&) = delete;
  RZ_INSTANCE* child;
  int32_t x, y;
  int16_t width, height, margin_left, margin_top;
  int32_t offset_x, offset_y, first, last;
  int16_t column;
  int32_t hscroll[2], vscroll[3];
};

// The document y the page's rows start at: its first row's group headers
// or the row itself.
int32_t page_origin(RZ_INSTANCE* child, const RZ_PAGE_RECORD& page) {
  RZ_ROW_STORE* s = child->row_store;
  if (page.first_row < 0 || page.first_row >= s->primaryCount) return 0;
  const RZ_ROW_LEVEL* lv = rzRowTrailer(s->primaryRows[page.first_row])->levels[s->levelIndex];
  return lv->groupBreak && lv->groupBreak->header ? lv->groupBreak->header_y : lv->top;
}

// The child's rows of the page shown from the detail band's top; laid
// out in its parent's pages, the rows keep their place below that top.
void show_page(RZ_INSTANCE* child, const RZ_PAGE_RECORD& page, int32_t detail_top, bool in_pages) {
  RZ_ROW_STORE* s = child->row_store;
  s->firstVisible = page.first_row;
  s->lastVisible = page.last_row < s->primaryCount ? page.last_row : s->primaryCount - 1;
  child->nested_child->y = in_pages ? detail_top : detail_top - page_origin(child, page);
  rzAggrRecalcPage(child);
}

// The child's page record of the parent's page (1-based), -1 when none of
// the child's rows stand on it.
int32_t page_of_parent_page(const RZ_INSTANCE* child, int32_t number) {
  for (int32_t i = 0; i <= child->page_last; ++i) {
    const RZ_PAGE_RECORD& rec = child->pages[i];
    const int32_t count = rec.page_count > 0 ? rec.page_count : 1;
    if (rec.absolute_base < number && number <= rec.absolute_base + count) return i;
  }
  return -1;
}

// The bands of the child inside the visible rectangle: the headers
// stacked from its top, the footer at its bottom, the detail band
// between them, background and foreground over all of it. The detail
// band's top.
int32_t place_bands(RZ_INSTANCE* child, const RECT& visible, HRGN clip) {
  int32_t y = visible.top;
  for (RZ_BAND* b = child->header_bands; b; b = b->next) {
    const int32_t h = band_pixels(child, b);
    place(b, RECT{visible.left, y, visible.right, y + h}, clip);
    y += h + 1;
  }
  const int32_t footer = band_pixels(child, child->footer_band);
  int32_t footer_top = visible.bottom - footer;
  if (footer_top < y) footer_top = y;
  place(child->footer_band, RECT{visible.left, footer_top, visible.right, footer_top + footer}, clip);
  place(child->detail_band, RECT{visible.left, y, visible.right, footer_top}, clip);
  child->detail_area_height = footer_top - y;
  place(child->background_band, visible, clip);
  place(child->foreground_band, visible, clip);
  return y;
}

bool previewing(const RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_PRINT_PREVIEW) != 0; }
bool printing(const RZ_INSTANCE* in) { return in->nested_child && (in->nested_child->flags & RZ_NCX_PRINTING); }

// The 1-based page of the top control being drawn: printed, the sheet's
// page and its newspaper column; previewed, the page record shown and its
// part.
int32_t page_drawn(const RZ_INSTANCE* top) {
  if (printing(top)) {
    const int32_t columns = top->print_columns > 1 ? top->print_columns : 1;
    const int32_t column = top->print_column > 0 ? top->print_column : 1;
    return (top->print_page - 1) * columns + column;
  }
  if (!top->pages || top->preview_record < 0 || top->preview_record > top->page_last) return 1;
  return top->pages[top->preview_record].absolute_base + top->preview_sub_page + 1;
}

}  // namespace

extern "C" int rzNestedPaint(RZ_INSTANCE* parent, RZ_OBJECT* report, int32_t row, const RECT* rect,
                             RZ_PAINT_CONTEXT* c) {
  const int32_t index = report_of(report)->report_number - 1;
  RZ_INSTANCE* child = rzNestedSwitchTo(parent, index, row, report->band, report);
  if (!child) return 0;
  if (!child->pages || child->page_last < 0 || !child->row_store) {
    rzNestedLeave(child, row);
    return 0;
  }
  RZ_NESTED_CHILD* ctx = child->nested_child;
  RZ_INSTANCE* top = top_of(parent);
  // A child laid out in the printed or previewed parent's pages shows the
  // rows of the page being drawn.
  const RZ_NESTED_CHILD_RECORD* rec = record_at(parent, index, row, report->band);
  const bool in_pages = rec && (rec->head.state & RZ_NESTED_ROW_IN_PAGES) && (printing(top) || previewing(top));
  const int32_t first_page = in_pages ? page_of_parent_page(child, page_drawn(top)) : 0;
  if (first_page < 0) {
    rzNestedLeave(child, row);
    return 0;
  }
  int32_t width = rect->right - rect->left;
  const bool any_width = child->presentation_style == RZ_STYLE_GRAPH || child->presentation_style == kStyleSix;
  const int32_t full = rzUnitsToPixelsX(child, child->widest_right_edge);
  if (child->presentation_style == RZ_STYLE_CROSSTAB || (!any_width && full > 0 && full < width)) width = full;
  ctx->flags &= static_cast<uint16_t>(~RZ_NCX_AT_LEFT);
  // The page's extent across, in preview and printing; on screen the
  // child is painted wherever its object lies.
  if (previewing(top) || printing(top)) {
    // Previewed, the sheet's width less its margins from the horizontal
    // scroll position; printed, the printable width between the margins
    // (the job's extent ends at the right margin) from the slice across.
    const int32_t margins = rzUnitsToPixelsX(top, top->print.margin_left) + rzUnitsToPixelsX(top, top->print.margin_right);
    const int32_t start = previewing(top) ? top->preview_offset_x : top->hscroll[0];
    const int32_t extent = previewing(top) ? top->page_width - margins : top->usable_width - top->preview_margin_left;
    if (ctx->x >= start + extent || ctx->x + width < start) {
      rzNestedLeave(child, row);
      return 0;
    }
    if (ctx->x >= start) ctx->flags |= RZ_NCX_AT_LEFT;
    if (previewing(top)) apply_preview(child);
    else apply_print(child);
  } else {
    ctx->flags |= RZ_NCX_AT_LEFT;
  }
  const int32_t left = rect->left > 0 ? rect->left : 0;
  if (width > kClientLimit - left) width = kClientLimit - left;
  RECT visible = *rect;
  if (visible.left + width > visible.right) visible.right = visible.left + width + 20;
  ctx->visible = visible;
  Saved saved(child);
  RECT clip_box = visible;
  if (c->clip_region) {
    RECT box;
    if (GetRgnBox(c->clip_region, &box) != NULLREGION && !any_width) {
      if (clip_box.left < box.left) clip_box.left = box.left;
      if (clip_box.right > box.right) clip_box.right = box.right;
    }
  }
  const int32_t detail_top = place_bands(child, clip_box, c->clip_region);
  const bool columns = child->print.columns > 1 && !(child->state2 & RZ_SF2_HAS_NESTED);
  child->client_width = static_cast<int16_t>(visible.right);
  // Each newspaper column shows its own page's rows and no row more.
  child->client_height = columns ? 0 : static_cast<int16_t>(visible.bottom);
  ctx->x = visible.left;
  const int32_t limit = previewing(top) ? top->page_height : printing(top) ? top->page_height : 0;
  if (visible.bottom < 0 || (limit > 0 && visible.top > limit)) {
    rzBandClipFreeAll(child);
    rzNestedLeave(child, row);
    return 0;
  }
  RZ_PAINT_CONTEXT copy = *c;
  copy.font = nullptr;
  copy.pen = nullptr;
  copy.brush = nullptr;
  copy.known = 0;
  copy.update_region = nullptr;
  copy.clip_region = nullptr;
  copy.pane = 0;
  copy.band = nullptr;
  copy.paint_rect = &visible;
  const int32_t column_width = columns ? rzUnitsToPixelsX(child, child->print.columns_width) : 0;
  const int32_t count = columns ? child->print.columns : 1;
  for (int32_t i = 0; i < count && first_page + i <= child->page_last; ++i) {
    child->print_column = static_cast<int16_t>(i + 1);
    ctx->x = visible.left + i * column_width;
    show_page(child, child->pages[first_page + i], detail_top, in_pages);
    rzPaintControl(child, &copy);
    copy.font = nullptr;
    copy.pen = nullptr;
    copy.brush = nullptr;
    copy.known = 0;
    copy.clip_region = nullptr;
  }
  SelectClipRgn(c->dc, c->clip_region);
  c->font = nullptr;
  c->pen = nullptr;
  c->brush = nullptr;
  c->known = 0;
  rzBandClipFreeAll(child);
  rzNestedLeave(child, row);
  return 1;
}
