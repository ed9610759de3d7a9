// The presentation's position services and hooks in their present forms:
// positions are the design positions of the slots (no slide caches are
// kept), the grid places nothing, and no nested report has a child.
#include "present/api/rzpresent.h"
#include "geometry_local.h"

extern "C" int32_t rzObjectXForRow(RZ_INSTANCE* in, RZ_OBJECT*, RZ_DRAW_CONTEXT*, RZ_STATEMENT* slot, int32_t row) {
  RzEvalRow at(in, row);
  return rz_geom_value(in, slot);
}

extern "C" int32_t rzObjectYForRow(RZ_INSTANCE* in, RZ_OBJECT*, RZ_DRAW_CONTEXT*, RZ_STATEMENT* slot, int32_t row) {
  RzEvalRow at(in, row);
  return rz_geom_value(in, slot);
}

// Answers whether an object of the band slides; there are no slide caches
// to prepare or release.
extern "C" int rzBandHasSliding(RZ_INSTANCE*, RZ_BAND* band, int on) {
  if (!on || !band) return 0;
  const uint16_t sliding = RZ_OBJF_SLIDE_UP_DIRECTLY | RZ_OBJF_SLIDE_UP_ALL | RZ_OBJF_SLIDE_LEFT;
  for (RZ_OBJECT* o = band->first_object; o; o = o->next)
    if (o->flags & sliding) return 1;
  return 0;
}

// The grid keeps no column positions yet: nothing to place.
extern "C" void rzGridObjectPlace(RZ_INSTANCE*, RZ_OBJECT*, RZ_DRAW_CONTEXT*) {}

// Nested reports are not retrieved yet: no row has a child.
extern "C" RZ_INSTANCE* rzNestedSwitchTo(RZ_INSTANCE*, int32_t, int32_t, RZ_BAND*, RZ_OBJECT*) { return nullptr; }
extern "C" RZ_NESTED_ROW* rzNestedChildGet(RZ_INSTANCE*, int32_t, int32_t, RZ_BAND*, RZ_OBJECT*) { return nullptr; }
extern "C" void rzNestedLeave(RZ_INSTANCE*, int32_t) {}
extern "C" int32_t rzNestedLayoutHeight(RZ_INSTANCE*, RZ_INSTANCE*, RZ_OBJECT*, int32_t, HDC) { return -1; }
