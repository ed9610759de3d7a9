// The bands that hold no rows and the objects of any band instance: the
// update test, the band colour, then each object by its kind's painter.
#include "core/api/rzattrs.h"
#include "core/api/rzunits.h"
#include "paint_local.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpresent.h"

namespace {

using Painter = void (*)(RZ_INSTANCE*, RZ_PAINT_CONTEXT*, RZ_OBJECT*);

// By object kind, 0 to 14.
constexpr Painter kPainters[] = {rzPaintBitmap,    rzPaintColumn,  rzPaintCompute,  rzPaintEllipse, rzPaintLine,
                                 rzPaintRectangle, rzPaintRoundRect, rzPaintText,   rzPaintTableBlob, rzPaintGraph,
                                 rzPaintCrosstab,  rzPaintReport,  rzPaintOle,      rzPaintButton,  rzPaintGroupBox};

// True for the bands painted once per row: detail, summary, and the header or trailer of a group.
// The page header, footer, background and foreground answer false, so their objects skip the
// repeat test in rzPaintBandObjects.
bool row_band(RZ_INSTANCE* in, RZ_BAND* band) {
  if (band == in->detail_band || band == in->summary_band) return true;
  for (RZ_GROUP* g = in->groups; g; g = g->next)
    if (band == g->header || band == g->trailer) return true;
  return false;
}

}  // namespace

// The band is taken from the first object, so the list must belong to one band. Expressions are
// evaluated against eval_row, which holds the given row during the loop and is put back
// afterwards.
extern "C" void rzPaintBandObjects(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, int32_t row, RZ_OBJECT* first) {
  if (!first) return;
  RZ_BAND* band = first->band;
  const int32_t saved = in->eval_row;
  in->eval_row = row;
  rzBandHasSliding(in, band, 1);
  const bool rows = row_band(in, band);
  for (RZ_OBJECT* o = first; o; o = o->next) {
    // A value suppressed as a repeat shows only in query mode.
    if (rows && (o->flags & RZ_OBJF_REPEAT_HIDDEN) && !(in->state1 & RZ_SF1_QUERY_MODE)) continue;
    // An object without a visible attribute is shown; the expression is evaluated only when there
    // is one.
    if (o->visible && rzEvalAttrLong(in, o->visible) == 0) continue;
    // A break, not a return, so that the sliding state and eval_row are still reset below.
    if (rz_paint_printing(in) && rzPumpMessages(in)) break;
    if (in->print_column > 0 && (o->flags & RZ_OBJF_HIDE_SNAKED)) continue;
    // A kind past the table is passed over: 14 is the last with a painter, 15 fails the test.
    if (o->kind < sizeof kPainters / sizeof kPainters[0]) kPainters[o->kind](in, c, o);
  }
  rzBandHasSliding(in, band, 0);
  in->eval_row = saved;
}

extern "C" void rzPaintBand(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_BAND* band) {
  if (!band) return;
  RECT r;
  if (band == in->background_band || band == in->foreground_band) {
    r = {0, 0, in->client_width, in->client_height};
  } else {
    r.left = 0;
    r.right = in->client_width;
    r.top = rzToClientY(in, band, 0, 1);
    r.bottom = r.top + rzUnitsToPixelsY(in, band->height);
  }
  // Without an update region the band is painted in full; a crosstab goes on whatever the region
  // says.
  if (in->presentation_style != RZ_STYLE_CROSSTAB && c->update_region && !RectInRegion(c->update_region, &r)) return;
  c->band = band;
  c->band_offset = 0;
  // This fills the clipping region, not r, so the caller sets the band's clip first, and the
  // colour must precede the objects or it would cover them.
  rzPaintBandColor(in, c, band, 0);
  rzPaintBandObjects(in, c, in->eval_row, band->first_object);
}
