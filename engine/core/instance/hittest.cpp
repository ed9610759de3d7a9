// The row and the object under a point of the control.
// UNFINISHED: the presentation's layout, which knows where rows and objects
// are drawn, is not built yet: no point lies on a row or an object.
#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"

extern "C" void rzRowColFromPoint(RZ_INSTANCE* instance, int32_t, int32_t) {
  instance->drag_row = -1;
  instance->drag_object = nullptr;
}
