// What the notifications call of the other parts of the presentation that
// are built beside them: the row's rectangle and the invalidation of
// object lists (the layout), and the row selection.
#ifndef KV_NOTIFY_PENDING_H
#define KV_NOTIFY_PENDING_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "windows.h"

extern "C" {

// PENDING: layout
int rzRowRect(RZ_INSTANCE* instance, RECT* rect, int32_t row);
// PENDING: layout
void rzInvalidateObjectList(RZ_INSTANCE* instance, RZ_EXPR_LIST_NODE* list, int32_t row);
// PENDING: control (the least row selection of the engine's interface)
int16_t rzSelectRow(HWND window, int32_t row, int select, int repaint);
}

#endif
