/* The work that belongs to a script window itself beside its events:
 * sheets of MDI frames, the activation of its controls and their tab ring,
 * scrolling, background erasing, activation and focus bookkeeping; the
 * pre-processing every control window's procedure runs first (keyboard
 * navigation, mnemonic hand-off); radio-button groups and the page cycling
 * of tab controls. C is the session, rec a control record. */
#ifndef KV_FNMAINWND_H
#define KV_FNMAINWND_H

#include <stdint.h>

#include "shell/api/fnctldata.h"
#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "windows.h"

struct OB_OBJECT;

#ifdef __cplusplus
extern "C" {
#endif

/* Sheets: arrangement of a sheet opened in an MDI frame. */
enum { FN_SHEET_CASCADED = 0, FN_SHEET_LAYERED = 1, FN_SHEET_ORIGINAL = 2 };
/* The id of a frame's MDI client among the frame's children, and of the
 * first sheet among the client's. */
#define FN_MDI_CLIENT_ID 2000
#define FN_MDI_FIRST_SHEET_ID 200
/* Message that makes a tab control lay its pages out again and select its
 * current page; message that focuses the control in wParam. */
#define FN_MSG_TAB_RELAYOUT 2057
#define FN_MSG_FOCUS_CONTROL 2048

/* 1 when the sheet was created, else -1. */
OBEXPORT int32_t OBAPI FN_WndOpenSheet(struct obThis* C, struct OB_OBJECT* object, HWND window, int32_t position,
                                       int32_t arrangement);

/* Children: activation (the number of records activated, nested ones
 * included) and the tab ring (the first control, or the window itself). */
OBEXPORT int32_t OBAPI FN_CtlActivateChildren(struct obThis* C, HWND window, FN_CTLDATA* rec);
OBEXPORT HWND OBAPI FN_WndTabOrder(struct obThis* C, HWND window);
OBEXPORT void OBAPI FN_WndSetFocusCtl(HWND window);
/* The nearest ancestor (not the window) of the window layer's own window
 * classes, or 0. */
OBEXPORT HWND OBAPI FN_WndFindTop(HWND window);

/* Background and scroll bars of windows and user objects. */
OBEXPORT int32_t OBAPI FN_WndEraseBkgnd(struct obThis* C, FN_CTLDATA* rec, HDC dc);
OBEXPORT int32_t OBAPI FN_CtlEraseBkgnd(HWND window, HDC dc);
OBEXPORT void OBAPI FN_WndScrollSetup(HWND window);
OBEXPORT void OBAPI FN_WndHScroll(HWND window, uint32_t code);
OBEXPORT void OBAPI FN_WndVScroll(HWND window, uint32_t code);

/* Activation, focus and the other help the window procedure takes. */
OBEXPORT void OBAPI FN_WndActivated(HWND window);
OBEXPORT void OBAPI FN_WndRestoreFocus(HWND window);
OBEXPORT void OBAPI FN_WndChildClosed(struct obThis* C, HWND window);
OBEXPORT void OBAPI FN_WndMdiActivate(HWND sheet, HWND deactivated, HWND activated);
OBEXPORT int32_t OBAPI FN_WndSetCursor(HWND window, uint32_t hit_test);
OBEXPORT void OBAPI FN_WndPaintIcon(HWND window, HDC dc);
OBEXPORT void OBAPI FN_WndFrameSize(HWND window);
OBEXPORT void OBAPI FN_WndPaletteCheck(HWND window);
OBEXPORT int32_t OBAPI FN_WndSendDescendants(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
OBEXPORT void OBAPI FN_MdiSendSheets(HWND client, UINT message, WPARAM wparam, LPARAM lparam);

/* Pre-processing of control windows: non-zero when the message is consumed. */
OBEXPORT LRESULT OBAPI FN_CtlPreProcess(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
OBEXPORT int32_t OBAPI FN_CtlKeyDown(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
OBEXPORT int32_t OBAPI FN_WndHasDefaultButton(HWND window);

/* A radio button's run-time record: its group box and its group's first
 * and last control ids (-1 until assigned). */
typedef struct FN_RADIOGROUP {
  HWND group_box;
  int32_t first_id;
  int32_t last_id;
} FN_RADIOGROUP;

OBEXPORT int32_t OBAPI FN_RadioGroupBuild(HWND window);
OBEXPORT HWND OBAPI FN_RadioFindGroupBox(FN_CTLDATA* first_child, FN_CTLDATA* radio);
OBEXPORT void OBAPI FN_GroupBoxFocus(HWND group_box);

/* Tab controls: Ctrl+Tab's page switch (1 when the key was used), the first
 * tab among a window's children, and a tree-view item's script handle. */
OBEXPORT int32_t OBAPI FN_TabCyclePage(FN_CTLDATA* rec);
OBEXPORT FN_CTLDATA* OBAPI FN_TabFindInWindow(FN_CTLDATA* rec);
OBEXPORT uint32_t OBAPI FN_TreeViewItemData(struct obThis* C, FN_CTLDATA* rec, uint32_t item);
/* Selects a tab's page and tells its parent the selection changed. */
OBEXPORT int32_t OBAPI FN_TabSetCurSel(struct obThis* C, FN_CTLDATA* rec, int32_t index);

#ifdef __cplusplus
}
#endif

#endif
