// What the cell moves call of the in-place edit until it is in this tree.
#ifndef KV_CELLMOVE_PENDING_H
#define KV_CELLMOVE_PENDING_H

#include <stdint.h>

#include "core/api/rzinstance.h"

extern "C" {

// PENDING: edit
void rzCurrentCellRedraw(RZ_INSTANCE* instance, int32_t row, int32_t column);
}

#endif
