// Least forms of the input and painting code the control window calls,
// until they join it: nothing is handled, nothing is drawn.
#include "pending.h"

// PENDING: input
extern "C" LRESULT rzOnChar(RZ_INSTANCE*, LPARAM, WPARAM) { return 0; }
// PENDING: input
extern "C" LRESULT rzOnKeyDown(RZ_INSTANCE*, LPARAM, WPARAM) { return 0; }
// PENDING: input
extern "C" LRESULT rzOnLButtonDown(RZ_INSTANCE*, int16_t, int16_t) { return 0; }
// PENDING: input
extern "C" LRESULT rzOnLButtonUp(RZ_INSTANCE*, int16_t, int16_t) { return 0; }
// PENDING: input
extern "C" LRESULT rzOnLButtonDblClk(RZ_INSTANCE*, int16_t, int16_t) { return 0; }
// PENDING: input
extern "C" LRESULT rzOnMouseMove(RZ_INSTANCE*, POINT, WPARAM) { return 0; }
// PENDING: input
extern "C" int32_t rzNotifyMouse(RZ_INSTANCE*, int16_t, int32_t, int32_t) { return 0; }
// PENDING: input
extern "C" LRESULT rzOnMouseWheel(RZ_INSTANCE*, HWND, LPARAM, WPARAM, int32_t, int32_t) { return 0; }
// PENDING: input
extern "C" void rzCancelPendingTimer(RZ_INSTANCE*) {}
// PENDING: input
extern "C" LRESULT rzOnCommand(RZ_INSTANCE*, HWND, int16_t, int16_t) { return 0; }
// PENDING: input
extern "C" HBRUSH rzOnCtlColor(RZ_INSTANCE*, HWND, HDC, int) { return nullptr; }
// PENDING: input
extern "C" LRESULT rzOnTimer(RZ_INSTANCE*, LPARAM, WPARAM) { return 0; }
// PENDING: input
extern "C" int rzColumnAccelerator(RZ_INSTANCE*, WPARAM) { return 0; }
// PENDING: input
extern "C" LRESULT rzDropdownHide(RZ_INSTANCE*) { return 0; }

// PENDING: paint
extern "C" void rzPaintControl(RZ_INSTANCE*, RZ_DRAW_CONTEXT*) {}
// PENDING: paint
extern "C" void rzGdiCacheFree(RZ_INSTANCE*, int) {}
// PENDING: paint
extern "C" void rzBandsFreeGdi(RZ_INSTANCE*) {}
