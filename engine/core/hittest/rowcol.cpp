// The row and the object under a client point, recorded for a drag: only a
// point in the detail band lies on a row.
#include "core/api/rzhittest.h"
#include "core/api/rzwindow.h"

extern "C" void rzRowColFromPoint(RZ_INSTANCE* instance, int32_t x, int32_t y) {
  RZ_BAND* band = nullptr;
  rzHitTest(instance, x, y, &instance->drag_object, &instance->drag_row, &band, nullptr);
  if (band != instance->detail_band) instance->drag_row = -1;
}
