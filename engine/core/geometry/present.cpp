// The presentation's hook in its present form: the grid places no nested
// report.
#include "present/api/rzpresent.h"
#include "geometry_local.h"

// UNFINISHED: the placement of a nested grid report across the parent's
// pages comes with nested reports; until then nothing is placed.
extern "C" void rzGridObjectPlace(RZ_INSTANCE*, RZ_OBJECT*, RZ_DRAW_CONTEXT*) {}
