/* What the control window calls of the input and painting code, until they
 * join it. */
#ifndef KV_CONTROL_PENDING_H
#define KV_CONTROL_PENDING_H

#include <stdint.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzinstance.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

// PENDING: input
LRESULT rzOnChar(RZ_INSTANCE* instance, LPARAM keyData, WPARAM character);
// PENDING: input
LRESULT rzOnKeyDown(RZ_INSTANCE* instance, LPARAM keyData, WPARAM key);
// PENDING: input
LRESULT rzOnLButtonDown(RZ_INSTANCE* instance, int16_t x, int16_t y);
// PENDING: input
LRESULT rzOnLButtonUp(RZ_INSTANCE* instance, int16_t x, int16_t y);
// PENDING: input
LRESULT rzOnLButtonDblClk(RZ_INSTANCE* instance, int16_t x, int16_t y);
// PENDING: input
LRESULT rzOnMouseMove(RZ_INSTANCE* instance, POINT point, WPARAM keyFlags);
// PENDING: input
int32_t rzNotifyMouse(RZ_INSTANCE* instance, int16_t code, int32_t x, int32_t y);
// PENDING: input
LRESULT rzOnMouseWheel(RZ_INSTANCE* instance, HWND window, LPARAM lparam, WPARAM wparam, int32_t rowsPerPage,
                       int32_t continuing);
// PENDING: input
void rzCancelPendingTimer(RZ_INSTANCE* instance);
// PENDING: input
LRESULT rzOnCommand(RZ_INSTANCE* instance, HWND child, int16_t id, int16_t code);
// PENDING: input
HBRUSH rzOnCtlColor(RZ_INSTANCE* instance, HWND child, HDC dc, int kind);
// PENDING: input
LRESULT rzOnTimer(RZ_INSTANCE* instance, LPARAM callback, WPARAM id);
// PENDING: input
int rzColumnAccelerator(RZ_INSTANCE* instance, WPARAM character);
// PENDING: input
LRESULT rzDropdownHide(RZ_INSTANCE* instance);

// PENDING: paint
void rzPaintControl(RZ_INSTANCE* instance, RZ_DRAW_CONTEXT* context);
// PENDING: paint
void rzGdiCacheFree(RZ_INSTANCE* instance, int keepScreenFonts);
// PENDING: paint
void rzBandsFreeGdi(RZ_INSTANCE* instance);

#ifdef __cplusplus
}
#endif

#endif
