/* The association of windows and objects with their control records, the
 * session's lists of active records and active menu items, and what the
 * window layer does to all windows of a session. C is the session, rec a
 * control record; arrays are blocks of the session's pool that the caller
 * frees, with their count through the out argument (0 and null when nothing
 * matches). */
#ifndef KV_FNACTIVE_H
#define KV_FNACTIVE_H

#include <stdint.h>

#include "fnctldata.h"
#include "fnrtctx.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Activation and lookup. */
OBEXPORT FN_CTLDATA* OBAPI FN_CtlActivate(struct obThis* C, FN_CTLDATA* rec, HWND owner);
OBEXPORT FN_CTLDATA* OBAPI FN_CtlFromWnd(HWND window);
OBEXPORT struct obThis* OBAPI FN_WndRt(HWND window);
OBEXPORT struct obThis* OBAPI FN_WndRt2(HWND window);
OBEXPORT FN_RTCONTEXT* OBAPI FN_WndRtContext(HWND window);
/* 0, 1: the owning session; 2: its window-layer context; 3, 4: the record. */
OBEXPORT void* OBAPI FN_WndInfo(HWND window, int32_t selector);
OBEXPORT FN_CTLDATA* OBAPI FN_ActiveFindWnd(struct obThis* C, HWND window);
OBEXPORT int32_t OBAPI FN_RtIsActiveWnd(struct obThis* C, HWND window);
OBEXPORT FN_CTLDATA* OBAPI FN_CtlIsActive(struct obThis* C, FN_CTLDATA* rec);
OBEXPORT FN_CTLDATA* OBAPI FN_CtlFromObj(struct obThis* C, struct OB_OBJECT* object);
OBEXPORT int32_t OBAPI FN_ActiveWindowCount(struct obThis* C);
OBEXPORT void OBAPI FN_RtBroadcastClass(struct obThis* C, uint32_t class_id, UINT message, WPARAM wparam,
                                        LPARAM lparam);

/* Enumeration. */
OBEXPORT HWND* OBAPI FN_WndList(struct obThis* C, HWND owner, int32_t* count);
OBEXPORT HWND* OBAPI FN_WndListOfKind(struct obThis* C, int32_t kind, int32_t* count);
OBEXPORT int32_t OBAPI FN_WndCountOwned(struct obThis* C, HWND window);
OBEXPORT FN_RTLISTENTRY* OBAPI FN_RtMenuList(struct obThis* C, int32_t* count);
OBEXPORT FN_RTLISTENTRY* OBAPI FN_RtWindowList(struct obThis* C, int32_t* count);

/* Session-wide actions. */
OBEXPORT int32_t OBAPI FN_WndDeactivate(struct obThis* C, HWND window);
OBEXPORT void OBAPI FN_RtEnableWindows(struct obThis* C, HWND skip, int32_t enable);
OBEXPORT void OBAPI FN_RtCloseAll(struct obThis* C, int32_t inactive);

/* Menu lists. */
OBEXPORT void OBAPI FN_MenuRegister(struct obThis* C, FN_MENUITEM* rec);
OBEXPORT FN_MENUITEM** OBAPI FN_MenuFind(struct obThis* C, HWND owner, HMENU menu, int32_t* count);
OBEXPORT FN_MENUITEM* OBAPI FN_MenuFromId(struct obThis* C, uint32_t item_id);
OBEXPORT FN_MENUITEM* OBAPI FN_MenuFromSubmenu(struct obThis* C, HWND owner, HMENU submenu);
OBEXPORT FN_MENUITEM* OBAPI FN_MenuFromHandle(struct obThis* C, struct OB_OBJECT* item_object);
OBEXPORT FN_MENUITEM* OBAPI FN_MenuFromItem(struct obThis* C, HWND owner, HMENU submenu, uint32_t item_id);
OBEXPORT FN_MENUITEM* OBAPI FN_MenuNextOfObject(struct obThis* C, struct OB_OBJECT* item_object, int32_t restart);
OBEXPORT uint32_t OBAPI FN_MenuNextId(struct obThis* C);
OBEXPORT void OBAPI FN_WndMenuDeactivate(struct obThis* C, HWND window);
/* The records of the active list move to the end of the saved list. */
OBEXPORT void OBAPI FN_MenuMergeSaved(struct obThis* C);

/* A record's control resources and per-class data (the record itself stays). */
OBEXPORT void OBAPI FN_CtlFree(struct obThis* C, FN_CTLDATA* rec);
OBEXPORT void OBAPI FN_CtlFreeClassData(struct obThis* C, FN_CTLDATA* rec);

#ifdef __cplusplus
}
#endif

#endif
