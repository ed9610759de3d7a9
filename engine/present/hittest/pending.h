// What hit testing calls of the grid's column moves until they are in this
// tree.
#ifndef KV_HITTEST_PENDING_H
#define KV_HITTEST_PENDING_H

#include <stdint.h>

#include "core/api/rzinstance.h"

extern "C" {

// PENDING: grid
RZ_OBJECT* rzGridColumnAt(RZ_INSTANCE* instance, int32_t row, int32_t x, int32_t y);
}

#endif
