// The presentation's hook of the hit tests in its least form, until print
// preview is built: no clipping regions to rebuild.
#include "present/api/rzpresent.h"

extern "C" {

void rzClipRegionCreate(RZ_INSTANCE*, int, RZ_BAND*) {}
}
