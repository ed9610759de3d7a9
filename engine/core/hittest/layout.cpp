// The row layout in its least form, until the presentation's pagination is
// built: the bands placed in the client window, and every row of the
// primary buffer stacked under the one before with its height from the
// detail band (autosized or the row's own), the group headers that start
// at a row above it and the trailers that end at it below it; no pages.
#include "core/api/rzgeometry.h"
#include "core/api/rzhittest.h"
#include "present/api/rzpresent.h"
#include "core/api/rzunits.h"
#include "hittest_local.h"
#include "rows/api/rzrowstore.h"

namespace {

// Header bands from the top, the detail and the summary below them, the
// footer at the bottom; the height left for rows, whole rows of the
// detail band when every row has its height.
void place_bands(RZ_INSTANCE* in) {
  int32_t top = 0;
  for (RZ_BAND* b = in->header_bands; b; b = b->next) {
    b->top = top;
    top += rz_hit_band_height(in, b);
  }
  in->detail_band->top = top;
  if (in->summary_band) in->summary_band->top = top;
  const int32_t footer = rz_hit_band_height(in, in->footer_band);
  if (in->footer_band) in->footer_band->top = in->client_height - footer;
  int32_t area = in->client_height - top - footer;
  if (area < 0) area = 0;
  const int32_t row = rz_hit_band_height(in, in->detail_band);
  if (!in->groups && !rz_hit_own_heights(in) && row > 0) area -= area % row;
  in->detail_area_height = area;
}

// The rows' tops, heights and lines; the document height.
int32_t place_rows(RZ_INSTANCE* in) {
  const int32_t count = rz_hit_row_count(in);
  if (!count) return 0;
  HDC dc = GetDC(in->window);
  RZ_DRAW_CONTEXT context{dc, dc, 0, in->detail_band, 0, nullptr};
  const int32_t across = in->rows_per_detail > 1 ? in->rows_per_detail : 1;
  const RZ_BAND* summary = in->summary_band;
  const int32_t summary_height = summary && summary->first_object ? rz_hit_band_height(in, summary) : 0;
  int32_t y = 0, line_height = 0;
  uint32_t line = 0;
  for (int32_t r = 0; r < count; ++r) {
    RZ_ROW_LEVEL* level = rz_hit_level(in, r);
    RZ_GROUP_BREAK* b = level->groupBreak;
    // The first row opens the document under every group's header.
    int32_t above = 0;
    if (r == 0)
      above = rz_hit_groups_height(in, in->groups, true);
    else if (b)
      above = rz_hit_groups_height(in, b->header, true);
    y += above;
    level->top = y;
    level->height = rzAutoSizeRowHeight(in, r, &context);
    level->line = line;
    if (level->height > line_height) line_height = level->height;
    if ((r + 1) % across == 0 || r == count - 1 || b) {
      y += line_height;
      line_height = 0;
      ++line;
    }
    if (b) y += rz_hit_groups_height(in, b->trailer, false) + (r == count - 1 ? summary_height : 0);
  }
  ReleaseDC(in->window, dc);
  return y;
}

}  // namespace

extern "C" void rzLayout(RZ_INSTANCE* in, int) {
  // While redraw is off the layout waits: the document reads 0 high until
  // it runs again.
  if (!(in->state1 & RZ_SF1_PRINTER_DC)) {
    if (in->state1 & RZ_SF1_REDRAW_OFF) {
      in->state1 |= RZ_SF1_LAYOUT_PENDING;
      in->document_height = 0;
      return;
    }
    in->state1 &= ~RZ_SF1_LAYOUT_PENDING;
  }
  place_bands(in);
  in->autosize_margin = -1;
  if (in->row_store) in->row_store->rowShape.height = rz_hit_band_height(in, in->detail_band);
  in->document_height = place_rows(in);
}
