// Design geometry: an object's left, top and width in pixels as stored, a
// line's from its two ends.
#include <stdlib.h>

#include "core/api/rzattrs.h"
#include "geometry_local.h"

namespace {

// Objects without slots and those sized to the display get 0 from each of the three calls. Left
// and width read the stored pixels, while top goes through the slot's value and so can depend on
// the evaluation row.
bool sized_to_display(const RZ_OBJECT* object) { return (object->flags & RZ_OBJF_SIZE_TO_DISPLAY) != 0; }

}  // namespace

extern "C" int32_t rzObjectLeft(RZ_INSTANCE* in, RZ_OBJECT* object) {
  RZ_OBJECT_SLOTS s;
  if (!rzObjectSlots(object, &s) || sized_to_display(object)) return 0;
  const int32_t x = rzAttrPixels(in, *s.position[0]);
  if (object->kind != RZ_OBJ_LINE) return x;
  const int32_t x2 = rzAttrPixels(in, *s.position[2]);
  // Either end of a line may come first, so the smaller x is its left.
  return x2 < x ? x2 : x;
}

extern "C" int32_t rzObjectTop(RZ_INSTANCE* in, RZ_OBJECT* object) {
  RZ_OBJECT_SLOTS s;
  if (!rzObjectSlots(object, &s) || sized_to_display(object)) return 0;
  if (object->kind == RZ_OBJ_LINE) return rz_geom_span(in, *s.position[1], *s.position[3]).low;
  return rz_geom_value(in, *s.position[1]);
}

extern "C" int32_t rzObjectWidth(RZ_INSTANCE* in, RZ_OBJECT* object) {
  RZ_OBJECT_SLOTS s;
  if (!rzObjectSlots(object, &s) || sized_to_display(object)) return 0;
  // Both end pixels count: ends at 10 and 5 give a width of 6.
  if (object->kind == RZ_OBJ_LINE) return abs(rzAttrPixels(in, *s.position[0]) - rzAttrPixels(in, *s.position[2])) + 1;
  return rzAttrPixels(in, *s.position[2]);
}
