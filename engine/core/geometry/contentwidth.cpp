// The widest right edge of all objects, in units, and the crosstab
// definition object of a crosstab presentation.
#include "core/api/rzattrs.h"
#include "core/api/rzentries.h"
#include "core/api/rzobjects.h"
#include "geometry_local.h"

namespace {

// Visits the objects and keeps the largest right edge in the integer passed through the void
// pointer; returning 0 lets the walk go on. Edges come from the slots' constants, but visibility
// is evaluated. The crosstab lookup is separate and searches the foreground band only.
int widen(RZ_INSTANCE* in, RZ_OBJECT* object, void* widest) {
  RZ_OBJECT_SLOTS s;
  if ((object->flags & RZ_OBJF_SIZE_TO_DISPLAY) || !rzObjectSlots(object, &s) || !rz_geom_visible(in, object)) return 0;
  int32_t right;
  if (object->kind == RZ_OBJ_LINE) {
    // A line's slots 0 and 2 are both x positions, so the larger is its right edge, not their sum.
    const int32_t x1 = rzSlotConstant(*s.position[0]), x2 = rzSlotConstant(*s.position[2]);
    right = x1 > x2 ? x1 : x2;
  } else {
    right = rzSlotConstant(*s.position[0]) + rzSlotConstant(*s.position[2]);
  }
  int32_t* w = static_cast<int32_t*>(widest);
  if (right > *w) *w = right;
  return 0;
}

}  // namespace

extern "C" int32_t rzComputeContentWidth(RZ_INSTANCE* in) {
  int32_t widest = 0;
  rzForEachObject(in, &widest, widen, 0);
  in->widest_right_edge = widest;
  return widest;
}

extern "C" RZ_OBJECT* rzFindCrosstabObject(RZ_INSTANCE* in) {
  if (in->presentation_style != RZ_STYLE_CROSSTAB || !in->foreground_band) return nullptr;
  for (RZ_OBJECT* o = in->foreground_band->first_object; o; o = o->next)
    if (o->kind == RZ_OBJ_CROSSTAB && reinterpret_cast<RZ_CROSSTAB_OBJ*>(o)->crosstab_only) return o;
  return nullptr;
}
