// Functions the painters call that other parts of the control window
// provide; their least definitions are in pending.cpp until those parts
// are joined in.
#ifndef KV_PAINTERS_PENDING_H
#define KV_PAINTERS_PENDING_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "windows.h"

extern "C" {
// PENDING: layout
void rzBorderExtents(RZ_INSTANCE* instance, int32_t style, RECT* extents, POINT* point);
// PENDING: layout
void rzObjectRectClamp(RZ_INSTANCE* instance, int32_t style, const RECT* rect, RECT* out);
// PENDING: layout
double rzPrintScaleMin(RZ_INSTANCE* instance);
}

#endif
