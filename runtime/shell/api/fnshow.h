/* The methods that place, show, hide and focus open windows and controls,
 * walk and arrange an MDI frame's sheets and replace a window's menu, with
 * the operations the window layer calls as well. */
#ifndef KV_FNSHOW_H
#define KV_FNSHOW_H

#include <stdint.h>

#include "fnctldata.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Conversion types of FN_ConvertUnits. */
#define FN_PIXELS_TO_UNITS_X 1
#define FN_PIXELS_TO_UNITS_Y 2
#define FN_UNITS_TO_PIXELS_X 3
#define FN_UNITS_TO_PIXELS_Y 4

/* setpostype's behind (the others are the insert-after handles) and the
 * arrangetypes values. */
#define FN_SETPOS_BEHIND 2
#define FN_ARRANGE_TILE 0
#define FN_ARRANGE_LAYER 1
#define FN_ARRANGE_CASCADE 2
#define FN_ARRANGE_ICONS 3
#define FN_ARRANGE_TILEHORIZONTAL 4

/* A control, window or drawing object shown (code 5) or hidden (0): 1, or
 * -1 for a sheet and an OLE custom control invisible at run time. */
OBEXPORT int32_t OBAPI FN_CtlShow(struct obThis* C, FN_CTLDATA* rec, int32_t code);
/* A menu item of an open window's menu shown (1) or hidden (0), the bar
 * rebuilt: 1, or -1 when it could not be. */
OBEXPORT int32_t OBAPI FN_MenuShow(struct obThis* C, FN_MENUITEM* item, int32_t visible);
/* The sheets of the MDI client arranged by an arrangetypes value. */
OBEXPORT void OBAPI FN_MdiArrange(HWND client, int32_t how);
/* The window's menu replaced by the bar of the menu object (keep: the
 * window list stays at position; else it follows the old one's text): 1,
 * or -1 when no bar could be built. */
OBEXPORT int32_t OBAPI FN_WindowChangeMenu(struct obThis* C, FN_CTLDATA* rec, struct OB_OBJECT* menu, int32_t keep,
                                           int32_t position);

OBEXPORT int32_t OBAPI fnMove(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnResize(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnSetPosition(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnShow(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnHide(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnSetFocus(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnGetFocus(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnSetRedraw(struct obThis* C, uint32_t argc);
/* The row focus indicator of an engine control: indicator (enumerated
 * value or picture control) {, x {, y}} in the script's units; integer 1,
 * -1 without control window or when the engine refuses, null for a null
 * object or argument. */
OBEXPORT int32_t OBAPI fnSetRowFocusIndicator(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnPointerX(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnPointerY(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnHandle(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnParentWindow(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnSetMicroHelp(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnArrangeSheets(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnGetActiveSheet(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnGetFirstSheet(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnGetNextSheet(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnWorkSpaceX(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnWorkSpaceY(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnWorkSpaceWidth(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnWorkSpaceHeight(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnChangeMenu(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnDraw(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnSetPicture(struct obThis* C, uint32_t argc);

#ifdef __cplusplus
}
#endif

#endif
