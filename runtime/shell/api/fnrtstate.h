/* Information the window layer gives about the running application. */
#ifndef KV_FNRTSTATE_H
#define KV_FNRTSTATE_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The number of response windows open in the session (each runs a nested
 * message loop). */
OBEXPORT int32_t OBAPI FN_RtRespCnt(struct obThis* ctx);

/* The session's active flag, its events-suppressed flag (set by
 * FN_RtSuspend), and its frame window while any object other than a data
 * store is active (else 0). */
OBEXPORT int32_t OBAPI FN_RtActive(struct obThis* ctx);
OBEXPORT int32_t OBAPI FN_RtSuspended(struct obThis* ctx);
OBEXPORT void OBAPI FN_RtSuspend(struct obThis* ctx, int32_t flag);
OBEXPORT HWND OBAPI FN_RtActiveWnd(struct obThis* ctx);
/* The application ended by closing all its windows; 1. */
OBEXPORT int32_t OBAPI FN_RtTerminate(struct obThis* ctx, int32_t flag);
/* The message sent to every active object of the system class. */
OBEXPORT void OBAPI FN_RtBroadcast(struct obThis* ctx, uint32_t class_id, UINT message, WPARAM wparam, LPARAM lparam);
/* Whether the window is an active object's, the menu and window listings,
 * and a window's property by selector. */
OBEXPORT int32_t OBAPI FN_RtHandle(struct obThis* ctx, HWND window);
OBEXPORT struct FN_RTLISTENTRY* OBAPI FN_RtMenuInfo(struct obThis* ctx, int32_t* count);
OBEXPORT struct FN_RTLISTENTRY* OBAPI FN_RtWndInfo(struct obThis* ctx, int32_t* count);
OBEXPORT void* OBAPI FN_RtWndProp(struct obThis* ctx, HWND window, int32_t selector);
/* The accelerator table and the menu of a window object's window, 0 for
 * any other window. */
OBEXPORT HACCEL OBAPI FN_RtWndAccel(struct obThis* ctx, HWND window);
OBEXPORT HMENU OBAPI FN_RtWndMenu(struct obThis* ctx, HWND window);
/* The micro-help text of the menu item a WM_MENUSELECT names; 0 for a
 * separator, a closed menu or an item without object. */
OBEXPORT const char* OBAPI FN_RtWndMenuSelect(struct obThis* ctx, HWND window, WPARAM wparam, LPARAM lparam);
/* The application object, the application's module instance, and the
 * helper window stored for the session. */
OBEXPORT struct OB_OBJECT* OBAPI FN_GetApplicationObInst(struct obThis* ctx);
OBEXPORT HINSTANCE OBAPI FN_GetExeInstance(struct obThis* ctx);
OBEXPORT void OBAPI FN_RunSetHelperWindow(struct obThis* ctx, HWND window);

#ifdef __cplusplus
}
#endif

#endif
