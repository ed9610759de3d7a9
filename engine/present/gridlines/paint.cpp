// One paint's grid lines: nothing unless the grid shows lines in this
// output; the colour, the extent across and the header area; the row
// lines under the detail band's clip, then the column and header lines
// under the update region; the current-row indicator drawn over them.
#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzunits.h"
#include "gridlines_local.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr int32_t kLeadScreen = 2;
constexpr int32_t kLeadPreview = 1;
constexpr int32_t kLeadPrinting = 5;

void clip_to(RZ_PAINT_CONTEXT* c, HRGN region) {
  SelectClipRgn(c->dc, region);
  c->clip_region = region;
}

// The extent across: from the document's left edge to the right edge of
// the last column shown (on the page, and within the usable width).
bool extent_across(rzlines::Pass& p) {
  RZ_INSTANCE* in = p.in;
  RZ_GRID_COLUMNS* t = p.t;
  const int32_t nested_x = p.nested ? in->nested_child->x : 0;
  const int32_t margin = rzUnitsToPixelsX(in, in->print.margin_left);
  if (p.printing) p.xmin = margin + nested_x;
  else if (p.preview) p.xmin = margin + nested_x - in->hscroll[0];
  else p.xmin = -in->hscroll[0];
  int16_t last = t->visible_count - 1;
  if (p.preview || p.printing) {
    const int32_t printable = p.preview ? in->page_width - margin - rzUnitsToPixelsX(in, in->print.margin_right)
                                        : in->client_width - margin;
    p.page_right = p.xmin + printable;
    if (p.page_right < 0) return false;
    while (last > 0 && p.column_left(last) >= p.page_right) --last;
  }
  p.right = p.column_left(last) + p.column_width(last);
  if (p.right < 0 || p.right > in->client_width) p.right = in->client_width;
  return true;
}

int32_t header_top(const rzlines::Pass& p) {
  RZ_INSTANCE* in = p.in;
  int32_t top = 0;
  if (p.preview) top = in->preview_margin_top - in->preview_offset_y;
  else if (p.printing) top = rzUnitsToPixelsY(in, in->print.margin_top);
  if (p.nested) top += in->nested_child->y;
  return top;
}

bool current_row_shown(const RZ_INSTANCE* in) {
  const RZ_ROW_STORE* s = in->row_store;
  return s && s->currentRow >= 0 && s->currentRow >= s->firstVisible && s->currentRow <= s->lastVisible;
}

}  // namespace

namespace rzlines {

COLORREF line_color(RZ_INSTANCE* in) {
  if (in->state1 & RZ_SF1_PRINTER_DC) return 0;
  uint32_t stored = static_cast<uint32_t>(in->background_color);
  if (in->detail_band && in->detail_band->color) {
    const auto band = static_cast<uint32_t>(rzEvalAttrLong(in, static_cast<RZ_STATEMENT*>(in->detail_band->color)));
    if (!(band & RZ_COLOR_TRANSPARENT)) stored = band;
  }
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF detail = stored & RZ_COLOR_TRANSPARENT ? GetSysColor(COLOR_WINDOW) : rzResolveColor(stored);
  return detail == face ? GetSysColor(COLOR_BTNSHADOW) : face;
}

}  // namespace rzlines

extern "C" int32_t rzGridLineLead(RZ_INSTANCE* in) {
  if (in->state1 & RZ_SF1_PRINTER_DC) return kLeadPrinting;
  if (in->state1 & RZ_SF1_PRINT_PREVIEW) return kLeadPreview;
  return kLeadScreen;
}

extern "C" void rzGridLinesPaint(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c) {
  auto* t = static_cast<RZ_GRID_COLUMNS*>(in->grid_columns);
  if (!t || t->visible_count <= 0 || !rzGridLinesShown(in)) return;
  rzlines::Pass p{in, c, t, rzlines::line_color(in), (in->state1 & RZ_SF1_PRINTER_DC) != 0,
                  (in->state1 & RZ_SF1_PRINT_PREVIEW) != 0,
                  (in->state2 & RZ_SF2_NESTED) != 0 && in->nested_child != nullptr};
  if (p.preview && !p.nested) {
    for (RZ_BAND* b = in->header_bands; b; b = b->next) rzClipRegionCreate(in, RZ_AREA_HEADER, b);
    rzClipRegionCreate(in, RZ_AREA_FOOTER, in->footer_band);
    rzClipRegionCreate(in, RZ_AREA_DETAIL, in->detail_band);
    rzClipRegionCreate(in, RZ_AREA_FOREGROUND, in->foreground_band);
    rzClipRegionCreate(in, RZ_AREA_BACKGROUND, in->background_band);
  }
  // A nested child lying outside the page or the printed width is not
  // painted at all (its parent's nested paint leaves it out), so none of
  // its lines are drawn.
  if (!extent_across(p)) return;
  p.lead = rzGridLineLead(in);
  p.header_top = header_top(p);
  p.header_height = rzBandListHeight(in, in->header_bands);
  HGDIOBJ old_pen = SelectObject(c->dc, GetStockObject(BLACK_PEN));
  const int32_t saved = in->eval_row;
  HRGN detail = in->detail_band ? in->detail_band->clip[c->pane ? 1 : 0] : nullptr;
  clip_to(c, detail);
  rzlines::row_lines(p);
  clip_to(c, p.printing ? nullptr : c->update_region);
  rzlines::column_lines(p);
  in->eval_row = saved;
  SelectObject(c->dc, old_pen);
  clip_to(c, detail);
  if (!p.printing && !p.preview && in->row_indicator.kind && current_row_shown(in)) rzPaintRowIndicator(in, c);
}
