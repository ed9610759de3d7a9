/* A pipeline's error grid in the place of the error control that a run
 * was given: the control's record, identifier, rectangle, tab order and
 * focus move to the grid's window, and the control's old window goes. */
#ifndef KV_FNPIPEWND_H
#define KV_FNPIPEWND_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The window becomes the error object's control window (hidden for a data
 * store, whose window shows nothing); 1, or 0 when the object has no
 * control window or the window is none, which changes nothing. */
OBEXPORT int32_t OBAPI FN_PipelineErrorWindow(struct obThis* C, struct OB_OBJECT* error, HWND window);

#ifdef __cplusplus
}
#endif

#endif
