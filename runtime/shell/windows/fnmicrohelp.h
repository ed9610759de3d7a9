/* The micro-help bar of MDI frames of type mdihelp (window class
 * "FNHELP70"): made with the frame, placed along the bottom of its client
 * area, showing the text set for the frame or one of its sheets. */
#ifndef KV_FNMICROHELP_H
#define KV_FNMICROHELP_H

#include <stdint.h>

#include "shell/api/fnctldata.h"
#include "core/api/obtypes.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

struct obThis;
struct OB_OBJECT;

/* The frame's bar, its font and its height (also stored, in layout units,
 * in the MDI client object's microhelpheight); shows the default text and
 * answers the height in pixels. */
OBEXPORT int32_t OBAPI FN_MicroHelpCreate(struct obThis* C, FN_CTLDATA* frame, struct OB_OBJECT* client_object);
/* The bar destroyed, its font deleted and its text freed. */
OBEXPORT void OBAPI FN_MicroHelpFree(struct obThis* C, FN_CTLDATA* frame);
/* The bar moved to the bottom of the frame's client area. */
OBEXPORT void OBAPI FN_MicroHelpPosition(struct obThis* C, HWND frame);
/* The text (at most 128 bytes; empty or null: the application's default
 * micro-help, else "Ready") shown in the bar of the window's frame; 1, or
 * -1 when the frame has no bar. */
OBEXPORT int32_t OBAPI FN_WndSetMicroHelp(HWND window, const char* text);

#ifdef __cplusplus
}
#endif

#endif
