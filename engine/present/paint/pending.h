// Functions the painting frame calls that other parts of the control
// window provide; their least definitions are in pending.cpp until those
// parts are joined in.
#ifndef KV_PAINT_PENDING_H
#define KV_PAINT_PENDING_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "windows.h"

struct RZ_LINE_INFO;

extern "C" {
// PENDING: control
int32_t rzRowTop(RZ_INSTANCE* instance, int32_t row, struct RZ_LINE_INFO* info);
// PENDING: control
void rzBandClipBuildAll(RZ_INSTANCE* instance);
// PENDING: control
void rzBandClipFreeAll(RZ_INSTANCE* instance);
}

#endif
