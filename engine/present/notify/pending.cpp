// Least definitions of what the notifications call of the presentation's
// other parts until those land.
#include "pending.h"

// PENDING: layout
extern "C" int rzRowRect(RZ_INSTANCE*, RECT*, int32_t) { return 0; }

// PENDING: layout
extern "C" void rzInvalidateObjectList(RZ_INSTANCE* instance, RZ_EXPR_LIST_NODE* list, int32_t) {
  if (list && instance->window) InvalidateRect(instance->window, nullptr, TRUE);
}

// PENDING: control (the least row selection of the engine's interface)
extern "C" int16_t rzSelectRow(HWND, int32_t, int, int) { return 0; }
