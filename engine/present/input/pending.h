// The current-row helpers of the notifications, which the notify slice
// provides, and the invalidation of a dependency list, which the layout
// slice provides; their least forms live here until they land.
#ifndef KV_INPUT_PENDING_H
#define KV_INPUT_PENDING_H

#include <stdint.h>

#include "core/api/rzinstance.h"

extern "C" {
// PENDING: notify
int32_t rzNotifyRowChanging(RZ_INSTANCE* instance, int32_t current_row, int32_t new_row);
// PENDING: notify
void rzCurrentRowChange(RZ_INSTANCE* instance, int32_t new_row, int32_t old_row);
}

#endif
