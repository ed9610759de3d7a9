// The whole control in the order of its areas, each under its band's
// clipping region: background, headers, rows, footer, grid lines,
// foreground.
#include "core/api/rzgeometry.h"
#include "kvstg.h"
#include "paint_local.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzgrid.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpresent.h"
#include "present/api/rzpreview.h"
#include "present/api/rzprint.h"
#include "rows/api/rzrowstore.h"

namespace {

// The text buffer of one paint.
constexpr uint32_t kScratchSize = 4096;

// A missing store or a negative first row gives 0, so callers always get a row number they can put
// in eval_row.
int32_t first_shown(const RZ_INSTANCE* in) {
  const RZ_ROW_STORE* s = in->row_store;
  return s && s->firstVisible > 0 ? s->firstVisible : 0;
}
int32_t last_shown(const RZ_INSTANCE* in) {
  const RZ_ROW_STORE* s = in->row_store;
  return s && s->lastVisible > 0 ? s->lastVisible : 0;
}

bool has_rows(const RZ_INSTANCE* in) { return in->row_store && in->row_store->primaryCount > 0; }

// Lets rzPaintControl go on for a crosstab without rows when the foreground holds a crosstab
// object.
bool crosstab_in_foreground(const RZ_INSTANCE* in) {
  for (RZ_OBJECT* o = in->foreground_band ? in->foreground_band->first_object : nullptr; o; o = o->next)
    if (o->kind == RZ_OBJ_CROSSTAB) return true;
  return false;
}

bool previewing(const RZ_INSTANCE* in) {
  return (in->state1 & RZ_SF1_PRINT_PREVIEW) && rz_paint_top_level(in);
}

// The band's region, made again for the preview's page first.
void clip_to(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_BAND* band, int code) {
  // The region must be made before it is looked up on the next line, or the clip would come from
  // an earlier page.
  if (previewing(in)) rzClipRegionCreate(in, code, band);
  rz_paint_clip(c, rz_paint_band_region(band, c->pane));
}

// Leaves eval_row on the given row; rzPaintControl saves the value before the first area and
// restores it after the last.
void area(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_BAND* band, int32_t row, int code) {
  if (!band) return;
  clip_to(in, c, band, code);
  in->eval_row = row;
  rzPaintBand(in, c, band);
}

}  // namespace

bool rz_paint_print_cancelled(const RZ_INSTANCE* in) {
  return rz_paint_printing(in) && (in->print_cancelled || rzPrintCancelFlag());
}

extern "C" void rzPaintControl(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c) {
  // Both early returns come before the regions and the text buffer are made, so they have nothing
  // to release.
  if (rz_paint_print_cancelled(in)) return;
  if (in->presentation_style == RZ_STYLE_CROSSTAB && !has_rows(in) && !crosstab_in_foreground(in)) return;
  const bool top_level = rz_paint_top_level(in);
  // Only the top-level control builds the band regions and frees them at the end; a nested one
  // leaves both to its parent's paint.
  if (top_level && rz_paint_on_screen(in)) rzBandClipBuildAll(in);
  if (c->paint_rect) c->paint_extent = *c->paint_rect;
  c->scratch = static_cast<char*>(kvstg_alc(in->pool, kScratchSize, nullptr));
  // If the allocation fails the size is 0, so the size matches the buffer in either case.
  c->scratch_size = c->scratch ? kScratchSize : 0;
  // The preview's sheet lies under the first newspaper column only.
  if (previewing(in) && in->print_column <= 1) rzPreviewPaperPaint(in, c);
  const int32_t saved = in->eval_row;
  auto cancelled = [&]() { return rz_paint_print_cancelled(in); };
  bool stopped = false;
  // Background, footer and foreground are evaluated at the last visible row, headers at the first.
  // With rows 10 to 24 on screen, a header expression sees row 10 and a footer expression row 24.
  area(in, c, in->background_band, last_shown(in), RZ_AREA_BACKGROUND);
  stopped = cancelled();
  // The cancel state is read again after the last header, not between headers.
  for (RZ_BAND* b = in->header_bands; b && !stopped; b = b->next) area(in, c, b, first_shown(in), RZ_AREA_HEADER);
  stopped = stopped || cancelled();
  if (!stopped) {
    // The detail band does not go through area(): its clip is set here and rzPaintRows paints the
    // rows under it.
    clip_to(in, c, in->detail_band, RZ_AREA_DETAIL);
    rzPaintRows(in, c);
    stopped = cancelled();
  }
  if (!stopped) {
    area(in, c, in->footer_band, last_shown(in), RZ_AREA_FOOTER);
    stopped = cancelled();
  }
  if (!stopped) rzGridLinesPaint(in, c);
  if (!stopped) area(in, c, in->foreground_band, last_shown(in), RZ_AREA_FOREGROUND);
  // A cancelled paint also comes through here, so the row, the clip, the buffer and the regions
  // are given back on both ways.
  in->eval_row = saved;
  SelectClipRgn(c->dc, nullptr);
  // Cleared before the regions are freed below, so the context keeps no handle to a deleted
  // region.
  c->clip_region = nullptr;
  kvstg_fee(in->pool, c->scratch);
  c->scratch = nullptr;
  c->scratch_size = 0;
  if (top_level) rzBandClipFreeAll(in);
}
