// The in-place edit on the current cell. The control makes no in-place
// edit yet, so there is nothing to move or show: the current cell stays as
// it is.
#include "present/api/rzpresent.h"

extern "C" void rzEditShow(RZ_INSTANCE*, int32_t, int32_t, int) {}
