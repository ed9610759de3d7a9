// The heights the page breaks add up: the header or trailer bands of the
// groups that break at a row, and whether a page can hold one row at all.
#include "core/api/rzgeometry.h"
#include "core/api/rzunits.h"
#include "layout_local.h"
#include "present/api/rzlayout.h"

extern "C" int32_t rzGroupBandsHeight(RZ_INSTANCE* in, RZ_GROUP* first, int headers) {
  if (!first) return rzUnitsToPixelsY(in, 0);
  int32_t sum = 0;
  for (const RZ_GROUP* g = first; g; g = g->next) sum += rzlayout::band_height(in, headers ? g->header : g->trailer);
  return sum;
}

extern "C" void rzPageFitCheck(RZ_INSTANCE* in, int32_t page_height, int32_t row_height) {
  int32_t detail = rzlayout::band_height(in, in->detail_band);
  if (row_height > detail) detail = row_height;
  const int32_t footer = rzlayout::band_height(in, in->footer_band);
  const int32_t summary = rzlayout::band_height(in, in->summary_band);
  const int32_t first_header = rzlayout::band_height(in, in->header_bands);
  const int32_t headers = rzBandListHeight(in, in->header_bands);
  const int32_t group_headers = rzUnitsToPixelsY(in, in->group_header_height);
  if (detail + group_headers + footer + first_header + summary > headers + page_height + footer)
    in->state2 |= RZ_SF2_PAGE_TOO_SMALL;
}
