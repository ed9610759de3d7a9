// The presentation's hooks in their present forms: the grid places no
// nested report, and no nested report has a child.
#include "present/api/rzpresent.h"
#include "geometry_local.h"

// UNFINISHED: the placement of a nested grid report across the parent's
// pages comes with nested reports; until then nothing is placed.
extern "C" void rzGridObjectPlace(RZ_INSTANCE*, RZ_OBJECT*, RZ_DRAW_CONTEXT*) {}

// Nested reports are not retrieved yet: no row has a child.
extern "C" RZ_INSTANCE* rzNestedSwitchTo(RZ_INSTANCE*, int32_t, int32_t, RZ_BAND*, RZ_OBJECT*) { return nullptr; }
extern "C" RZ_NESTED_ROW* rzNestedChildGet(RZ_INSTANCE*, int32_t, int32_t, RZ_BAND*, RZ_OBJECT*) { return nullptr; }
extern "C" void rzNestedLeave(RZ_INSTANCE*, int32_t) {}
extern "C" int32_t rzNestedLayoutHeight(RZ_INSTANCE*, RZ_INSTANCE*, RZ_OBJECT*, int32_t, HDC) { return -1; }
