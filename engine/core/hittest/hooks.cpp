// The presentation's hooks of the hit tests in their least forms, until the
// grid and the split bar are built: no clipping regions to rebuild, and no
// grid border or split bar under any point.
#include "present/api/rzpresent.h"

extern "C" {

void rzClipRegionCreate(RZ_INSTANCE*, int, RZ_BAND*) {}

HCURSOR rzGridHitBorder(RZ_INSTANCE*, int32_t, int32_t) { return nullptr; }

int rzHSplitHitTest(RZ_INSTANCE*, int32_t, int32_t) { return 0; }
}
