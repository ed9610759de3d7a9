// Functions of other parts of the presentation that the selection calls
// and that are not in this tree yet.
#ifndef KV_PRESENT_GRIDSEL_PENDING_H
#define KV_PRESENT_GRIDSEL_PENDING_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "windows.h"

extern "C" {

// PENDING: edit
// The in-place edit's rectangle of the column at the tab-list index in
// the row (1), or 0 when there is none.
int rzCellEditRect(RZ_INSTANCE* instance, RECT* rect, int32_t row, int32_t column);
}

#endif
