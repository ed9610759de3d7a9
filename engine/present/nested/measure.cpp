// Measuring a child for its parent's layout: the child laid out for the
// parent row (its pages kept in the row's record), with the headers and
// footer it shows and the border allowance of every page; the children
// the layout's steps over the parent's rows lay out; the height a child
// may take inside its parent's band.
#include "core/api/rzattrs.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzunits.h"
#include "kvstg.h"
#include "nested_local.h"
#include "present/api/rzlayout.h"

namespace {

using namespace rznested;

int32_t band_pixels(RZ_INSTANCE* in, RZ_BAND* band) { return band ? rzUnitsToPixelsY(in, band->height) : 0; }

// The border's allowance on each page, by its style.
int32_t border_allowance(int32_t style) {
  switch (style) {
    case 0: return 0;
    case 1: return 16;
    case 2: return 4;
    case 3: return 4 * GetSystemMetrics(SM_CYFRAME);
    case 5:
    case 6: return 8;
    default: return 2;
  }
}

// The height of the pages a parent measuring its children in its pages
// lays its rows out in: a top control's page, a child's parent's pages.
int32_t paged_height(RZ_INSTANCE* parent) {
  if (!is_child(parent)) return parent->page_height;
  RZ_NESTED_LAYOUT_START start;
  return rzNestedLayoutStart(parent, &start) && start.page_index >= 0 ? start.page_height : 0;
}

int32_t page_count(const RZ_INSTANCE* child) {
  int32_t n = 0;
  for (int32_t i = 0; child->pages && i <= child->page_last; ++i) n += child->pages[i].page_count;
  return n;
}

// The child laid out and measured for the row; its pages go to the
// record. The height in pixels.
int32_t measure(RZ_INSTANCE* parent, RZ_INSTANCE* child, RZ_OBJECT* report, RZ_NESTED_CHILD_RECORD* rec, HDC dc) {
  RZ_NESTED_CHILD* ctx = child->nested_child;
  child->pages = nullptr;
  child->page_last = -1;
  ctx->column_bottom = 0;
  const int32_t rows = rzLayout(child, dc);
  RZ_NESTED_LAYOUT_START start;
  if (rzNestedLayoutStart(child, &start) && start.page_index >= 0) rec->head.state |= RZ_NESTED_ROW_IN_PAGES;
  else rec->head.state &= static_cast<uint16_t>(~RZ_NESTED_ROW_IN_PAGES);
  int32_t height = rzBandListHeight(child, child->header_bands) + rows + band_pixels(child, child->footer_band);
  RZ_REPORT_OBJ* r = report_of(report);
  const int32_t style = r->border ? rzEvalAttrLong(parent, r->border) : 0;
  const int32_t pages = page_count(child);
  const int32_t allowance = pages * border_allowance(style);
  if (child->print.columns <= 1) height += allowance;
  if (rec->pages && rec->pages != child->pages) kvstg_fee(child->pool, rec->pages);
  rec->pages = child->pages;
  rec->page_last = child->page_last;
  rec->last_page = child->page_counter;
  RZ_NESTED_CHILD* pctx = parent->nested_child;
  rec->running_total = pctx ? pctx->running[0] : 0;
  ctx->extra_height += allowance;
  rec->extra_height = ctx->extra_height;
  rec->height = ctx->height = height;
  // Where the child's rows start against the report object's top.
  ctx->start_y = (child->pages && child->page_last >= 0 ? child->pages[0].top : 0) - ctx->y_device;
  return height;
}

bool last_row(const RZ_INSTANCE* in, int32_t row) { return row == primary_count(in) - 1; }

const RZ_GROUP_BREAK* break_of(RZ_INSTANCE* in, int32_t row) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || row < 0 || row >= s->primaryCount) return nullptr;
  RZ_ROW_TRAILER* t = rzRowTrailer(s->primaryRows[row]);
  return t->levels && t->levels[s->levelIndex] ? t->levels[s->levelIndex]->groupBreak : nullptr;
}

// The parent row whose child belongs at the step, -1 for none.
int32_t row_at_step(RZ_INSTANCE* parent, RZ_OBJECT* report, const RZ_NESTED_STEP* step) {
  const int32_t row = step->row;
  switch (band_kind(parent, report->band).code) {
    case RZ_NBK_DETAIL: return parent->detail_band->height_autosize ? -1 : row;
    case RZ_NBK_HEADER:
    case RZ_NBK_GROUP_HEADER: {
      if (row == 0 || step->page_end) return row;
      const RZ_GROUP_BREAK* b = break_of(parent, row);
      return b && b->header ? row : -1;
    }
    case RZ_NBK_FOOTER:
      if (step->page_end) return last_row(parent, row) ? row : row - 1;
      return last_row(parent, row) ? row : -1;
    case RZ_NBK_SUMMARY: return last_row(parent, row) ? row : -1;
    case RZ_NBK_GROUP_TRAILER: {
      const RZ_GROUP_BREAK* b = break_of(parent, row);
      return b && b->trailer ? row : -1;
    }
    default: return -1;
  }
}

void lay_out_at(RZ_INSTANCE* parent, RZ_OBJECT* report, int32_t row) {
  if (row < 0) return;
  RZ_NESTED_CHILD* pctx = rzNestedContext(parent);
  if (!pctx) return;
  const int32_t index = report_of(report)->report_number - 1;
  RZ_INSTANCE* child = rzNestedSwitchTo(parent, index, row, report->band, report);
  if (!child || (pctx->flags & RZ_NCX_LAYING_OUT)) {
    if (child) rzNestedLeave(child, row);
    if (!rzNestedCreate(parent, report, row, 1, pctx->layout_dc)) return;
    child = rzNestedSwitchTo(parent, index, row, report->band, report);
    if (!child) return;
    pctx->flags |= RZ_NCX_LAYING_OUT;
    pctx->running[0] = pctx->running[1] = 0;
  }
  child->autosize_margin = -1;
  rzNestedLayoutHeight(parent, child, report, row, pctx->layout_dc);
  rzNestedLeave(child, row);
}

}  // namespace

extern "C" int32_t rzNestedLayoutHeight(RZ_INSTANCE* parent, RZ_INSTANCE* child, RZ_OBJECT* report, int32_t row,
                                        HDC dc) {
  const bool existed = child != nullptr;
  if (!existed && !rzNestedCreate(parent, report, row, 1, dc)) return -1;
  const int32_t index = report_of(report)->report_number - 1;
  child = rzNestedSwitchTo(parent, index, row, report->band, report);
  if (!child) return 0;
  RZ_NESTED_CHILD_RECORD* rec = record_at(parent, index, row, report->band);
  if (!rec) {
    rzNestedLeave(child, row);
    return 0;
  }
  if (existed) position(parent, child, report, rec, row, dc);
  const int32_t height = measure(parent, child, report, rec, dc);
  rec->head.state &= static_cast<uint16_t>(~RZ_NESTED_ROW_LAYOUT);
  rzNestedLeave(child, row);
  return height;
}

extern "C" int rzNestedLayoutBreak(RZ_INSTANCE* parent, RZ_OBJECT* report, void* argument) {
  const auto* step = static_cast<const RZ_NESTED_STEP*>(argument);
  RZ_NESTED_CHILD* pctx = rzNestedContext(parent);
  if (!pctx || !step) return 0;
  const uint16_t saved_flags = pctx->flags;
  const int32_t saved_running[2] = {pctx->running[0], pctx->running[1]};
  const int32_t row = row_at_step(parent, report, step);
  lay_out_at(parent, report, row);
  if (band_kind(parent, report->band).code == RZ_NBK_FOOTER && step->page_end && last_row(parent, step->row))
    lay_out_at(parent, report, step->row - 1);
  pctx->flags = static_cast<uint16_t>((pctx->flags & ~RZ_NCX_LAYING_OUT) | (saved_flags & RZ_NCX_LAYING_OUT));
  pctx->running[0] = saved_running[0];
  pctx->running[1] = saved_running[1];
  return 0;
}

extern "C" int rzNestedFollowsFirst(RZ_INSTANCE* child) {
  if (!is_child(child)) return 0;
  RZ_NESTED_CHILD* top_ctx = top_of(child)->nested_child;
  if (!top_ctx || !top_ctx->names) return 0;
  const int32_t depth = rzNestedDepth(child, 0);
  for (auto* e = static_cast<RZ_NESTED_NAME_ENTRY*>(shhash_get_first(top_ctx->names)); e;
       e = static_cast<RZ_NESTED_NAME_ENTRY*>(shhash_get_next(top_ctx->names)))
    if (e->depth == depth && e->y_device < child->nested_child->y_device) return 1;
  return 0;
}

extern "C" int32_t rzNestedAvailHeight(RZ_INSTANCE* child, int preview) {
  if (!is_child(child) || !child->nested_child->parent || !child->nested_child->report) return 0;
  RZ_INSTANCE* parent = child->nested_child->parent;
  RZ_BAND* band = child->nested_child->report->band;
  // Previewing, parent and child measure for the printer for the moment:
  // the answer is in the printer's pixels, as the child's layout counts
  // them.
  const uint32_t saved = parent->state1, saved_child = child->state1;
  if (preview) {
    parent->state1 = (parent->state1 & ~RZ_SF1_PRINT_PREVIEW) | RZ_SF1_PRINTER_DC;
    child->state1 = (child->state1 & ~RZ_SF1_PRINT_PREVIEW) | RZ_SF1_PRINTER_DC;
  }
  int32_t height;
  const uint16_t kind = band_kind(parent, band).code;
  if (kind == RZ_NBK_DETAIL)
    height = band_pixels(child, child->detail_band);
  else if (kind == RZ_NBK_HEADER)
    height = rzBandListHeight(parent, parent->header_bands);
  else
    height = band_pixels(parent, band);
  if (kind != RZ_NBK_DETAIL)
    height -= rzBandListHeight(child, child->header_bands) + band_pixels(child, child->footer_band);
  parent->state1 = saved;
  child->state1 = saved_child;
  return height;
}

extern "C" int rzNestedLayoutStart(RZ_INSTANCE* child, RZ_NESTED_LAYOUT_START* start) {
  if (!is_child(child) || !child->nested_child->report || !child->nested_child->parent) return 0;
  RZ_REPORT_OBJ* r = report_of(child->nested_child->report);
  RZ_INSTANCE* parent = child->nested_child->parent;
  start->columns = child->print.columns > 1 ? child->print.columns : 1;
  start->offset = 0;
  start->page_index = -1;
  start->lead = 0;
  // The page a child's rows fill: a report object of fixed height holds
  // one page (its newspaper columns side by side), one that autosizes
  // takes the output's page; outside the detail band, whose height alone
  // grows with its objects, the rest of the band below the report
  // object's top (the child shows its first page there).
  const uint16_t kind = band_kind(parent, child->nested_child->report->band).code;
  if ((r->h.flags & RZ_OBJF_HEIGHT_AUTOSIZE) && kind != RZ_NBK_DETAIL) {
    const int preview = (parent->state1 & RZ_SF1_PRINT_PREVIEW) != 0;
    const int32_t rest = rzNestedAvailHeight(child, preview) - child->nested_child->y_device;
    start->page_height = rest > 1 ? rest : 1;
  } else if (r->h.flags & RZ_OBJF_HEIGHT_AUTOSIZE) {
    start->page_height = (child->state1 & (RZ_SF1_PRINTER_DC | RZ_SF1_PRINT_PREVIEW)) ? child->page_height : 0;
    // In the pages of a printed or previewed parent the child's rows
    // start below its row's place and its headers, on the parent's page,
    // and break with the parent's pages.
    const RZ_NESTED_CHILD* pctx = parent->nested_child;
    const int32_t page = pctx && (pctx->flags & RZ_NCX_PAGED) ? paged_height(parent) : 0;
    if (page > 0 && start->columns == 1) {
      int32_t headers = 0;
      for (RZ_BAND* b = child->header_bands; b; b = b->next) headers += band_pixels(child, b) + 1;
      start->page_height = page;
      start->page_index = pctx->running[0];
      // Where the report object stands below its row's place: a
      // composite's report that slides up stands at its slid-up top.
      RZ_OBJECT* report = child->nested_child->report;
      const bool slides = parent->presentation_style == RZ_STYLE_COMPOSITE &&
                          (report->flags & (RZ_OBJF_SLIDE_UP_DIRECTLY | RZ_OBJF_SLIDE_UP_ALL));
      const int32_t from = pctx->running[1] + (slides ? rzNestedSlideTop(parent, report, nullptr,
                                                                         child->nested_child->parent_row)
                                                      : child->nested_child->y_device);
      if (slides && !is_child(parent) && rzNestedFollowsFirst(child)) {
        // In a composite that is no child itself, a report whose child
        // follows one made earlier at its depth starts on the page after
        // its slid-up top (on it when the top starts a page), below its
        // headers.
        const int32_t pages = (from + page - 1) / page;
        start->page_index += pages;
        start->offset = headers;
        start->lead = pages * page - from;
      } else {
        start->offset = from + headers;
      }
    }
  } else {
    start->page_height = rzEvalAttrLong(parent, r->height) - rzBandListHeight(child, child->header_bands) -
                         band_pixels(child, child->footer_band);
    if (start->page_height < 1) start->page_height = 1;
  }
  return 1;
}
