// The height of one detail row: the band's height, a row's own height, or
// under height autosizing the lowest bottom of the band's objects in that
// row, each object keeping the band's margin below it.
#include "present/api/rzpresent.h"
#include "core/api/rzunits.h"
#include "geometry_local.h"

namespace {

// The space below the band's lowest object in its design (0 without
// objects), as the row measures it without autosizing.
int32_t bottom_margin(RZ_INSTANCE* in, RZ_BAND* band, int32_t band_height, RZ_DRAW_CONTEXT* context, int32_t row) {
  bool any = false;
  int32_t lowest = 0;
  for (RZ_OBJECT* o = band->first_object; o; o = o->next) {
    if (!rz_geom_visible(in, o)) continue;
    const int32_t bottom = rzObjectTop(in, o) + rzObjectRowHeight(in, o, context, row, 0);
    if (!any || bottom > lowest) lowest = bottom;
    any = true;
  }
  const int32_t margin = band_height - lowest;
  return any && margin > 0 ? margin : 0;
}

// A nested report measured with the re-measure bit the row started with.
int32_t report_bottom(RZ_INSTANCE* in, RZ_OBJECT* report, RZ_DRAW_CONTEXT* context, int32_t row, bool remeasure) {
  RZ_NESTED_CHILD* own = in->nested_child;
  if (own && remeasure) {
    own->state |= RZ_NCS_REMEASURE;
    rz_geom_forget_height(report);
  }
  const int32_t bottom = rzObjectRowHeight(in, report, context, row, 1) + rzObjectRowTop(in, report, context, row);
  if (own) own->state &= static_cast<uint16_t>(~RZ_NCS_REMEASURE);
  return bottom;
}

}  // namespace

extern "C" int32_t rzAutoSizeRowHeight(RZ_INSTANCE* in, int32_t row, RZ_DRAW_CONTEXT* context) {
  RZ_BAND* band = in->detail_band;
  if (!band) return 0;
  const int32_t band_height = rzUnitsToPixelsY(in, band->height);
  if (!band->height_autosize) {
    const RZ_ROW_LEVEL* level = (in->state2 & RZ_SF2_ROW_HEIGHTS) ? rz_geom_row_level(in, row) : nullptr;
    if (level && (level->layout[5] & RZ_LEVEL_FIXED_HEIGHT)) return rzUnitsToPixelsY(in, level->fixedHeight);
    return band_height;
  }
  rzSetMapModeText(in, context ? context->dc : nullptr);
  bool remeasure = false;
  if (in->nested_child) {
    remeasure = (in->nested_child->state & RZ_NCS_REMEASURE) != 0;
    in->nested_child->state &= static_cast<uint16_t>(~RZ_NCS_REMEASURE);
  }
  RzEvalRow at(in, row);
  rzBandHasSliding(in, band, 1);
  if (in->autosize_margin < 0) in->autosize_margin = bottom_margin(in, band, band_height, context, row);
  int32_t height = band_height;
  for (RZ_OBJECT* o = band->first_object; o; o = o->next) {
    if (!rz_geom_visible(in, o)) continue;
    const int32_t bottom = o->kind == RZ_OBJ_REPORT
                               ? report_bottom(in, o, context, row, remeasure)
                               : rzObjectRowTop(in, o, context, row) + rzObjectRowHeight(in, o, context, row, 1);
    if (bottom + in->autosize_margin > height) height = bottom + in->autosize_margin;
  }
  in->last_autosize_height = height;
  rzBandHasSliding(in, band, 0);
  return height;
}
