// The presentation's hooks of the hit tests in their least forms, until the
// print preview is built: no clipping regions to rebuild, and no preview
// margin under any point.
#include "present/api/rzpresent.h"

extern "C" {

void rzClipRegionCreate(RZ_INSTANCE*, int, RZ_BAND*) {}

HCURSOR rzPreviewMarginCursor(RZ_INSTANCE*, int32_t, int32_t) { return nullptr; }
}
