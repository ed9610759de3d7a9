// The row and the object under a client point, recorded for a drag.
#include "core/api/rzhittest.h"
#include "core/api/rzwindow.h"

extern "C" void rzRowColFromPoint(RZ_INSTANCE* instance, int32_t x, int32_t y) {
  rzHitTest(instance, x, y, &instance->drag_object, &instance->drag_row, nullptr, nullptr);
}
