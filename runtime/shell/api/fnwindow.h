/* The road of a window: a window object opened by a script, read into its
 * control record, made a window of the window layer's class, and the
 * window's messages fired as its object's events through the global
 * message object. C is the session, rec a control record. */
#ifndef KV_FNWINDOW_H
#define KV_FNWINDOW_H

#include <stdint.h>

#include "fnctldata.h"
#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "windows.h"

struct OB_OBJECT;

#ifdef __cplusplus
extern "C" {
#endif

/* Fields of the message object, by index. */
enum {
  FN_MSG_HANDLE = 1,
  FN_MSG_NUMBER = 2,
  FN_MSG_WORDPARM = 3,
  FN_MSG_LONGPARM = 4,
  FN_MSG_PROCESSED = 5,
  FN_MSG_RETURNVALUE = 6,
  FN_MSG_STRINGPARM = 7,
  FN_MSG_DOUBLEPARM = 8,
  FN_MSG_OBJECTPARM = 9
};

/* Answers of the firing functions. */
#define FN_EVT_RAN 0
#define FN_EVT_NO_SCRIPT 1
#define FN_EVT_NOT_FIRED 2

/* The 1-based index of the item of the object's list box under the
 * position of the message being served (from the top item and the item
 * height), or -1 when that lies beyond the last item or above the list. */
OBEXPORT int32_t OBAPI FN_ListItemAtPointer(struct obThis* C, struct OB_OBJECT* object);

/* Firing: the event of that system event id (FN_SYSEVT_NONE: none) on the
 * object of a window or on an object, and the event in a fixed slot of the
 * object's class without arguments. FN_EVT_*, or the routine call's own
 * failure code. */
OBEXPORT int32_t OBAPI FN_EvtFireWnd(HWND window, WPARAM wparam, LPARAM lparam, uint32_t event_id);
OBEXPORT int32_t OBAPI FN_EvtFireToken(struct obThis* C, struct OB_OBJECT* object, WPARAM wparam, LPARAM lparam,
                                       uint32_t event_id);
OBEXPORT int32_t OBAPI FN_EvtFireVtbl(struct obThis* C, struct OB_OBJECT* object, uint32_t slot);
/* The event on the control of the window and on every control below it
 * (a window itself is not fired on). */
OBEXPORT void OBAPI FN_EvtFireTree(HWND window, uint32_t event_id);
/* Packs the message into the arguments of the event id and runs the routine
 * of that id in the object's class. */
OBEXPORT int32_t OBAPI FN_EvtDispatch(struct obThis* C, struct OB_OBJECT* object, WPARAM wparam, LPARAM lparam,
                                      uint32_t event_id, uint32_t routine_id);
/* A message of a window fired as its event (or the object's catch-all):
 * handled := 1 when the message result is the script's. */
OBEXPORT LRESULT OBAPI FN_EvtFireMsg(HWND window, UINT message, WPARAM wparam, LPARAM lparam, uint32_t event_id,
                                     int32_t* handled);
/* The common tail of the window procedures: the script's result, or the
 * previous procedure's. */
OBEXPORT LRESULT OBAPI FN_EvtProcessMsg(WNDPROC previous, HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                        uint32_t event_id);
OBEXPORT LRESULT OBAPI FN_CallOldProc(WNDPROC previous, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* A control's command (WM_COMMAND, and the scroll messages of scroll bars
 * and track bars) fired as its object's event: the script's value, or the
 * value of the default that follows the event. */
OBEXPORT LRESULT OBAPI FN_EvtCommand(HWND window, UINT message, WPARAM wparam, HWND control);
/* A common control's notification fired as its object's event. */
OBEXPORT LRESULT OBAPI FN_EvtNotify(HWND window, UINT message, WPARAM wparam, const NMHDR* header);
/* The notifications a Rowscriber control sends, from the events its
 * object's class scripts. */
OBEXPORT int32_t OBAPI FN_RzEventFlags(struct obThis* C, FN_CTLDATA* rec);

/* Records: filling one from its object's fields (1, or 0 for a class
 * without a reader), the window's reader, and the window made from it
 * (1 or 0). */
OBEXPORT int32_t OBAPI FN_CtlDataInit(struct obThis* C, struct OB_OBJECT* object, uint32_t class_id,
                                      FN_CTLDATA* rec);
OBEXPORT int32_t OBAPI FN_FieldGetWN(struct obThis* C, struct OB_OBJECT* object, FN_CTLDATA* rec);
OBEXPORT int32_t OBAPI FN_CtlCreate(struct obThis* C, FN_CTLDATA* rec, HWND parent);

/* The creation parameter of a window of the window layer. */
typedef struct FN_WNDCREATE {
  struct obThis* context;
  FN_CTLDATA* record;
  HMENU menu;
  void* items;
  uint32_t item_count;
  int32_t window_list_position;
  void* design_data;
  void* design_callback;
} FN_WNDCREATE;

/* Windows: opening an object (1 when its window exists afterwards, else
 * -1), the creation message's work (1, or 0), the last step of an accepted
 * close, and the end of a destroyed window (1 when no visual object of the
 * session remains). */
OBEXPORT int32_t OBAPI FN_WndOpen(struct obThis* C, struct OB_OBJECT* object, HWND parent);
OBEXPORT int32_t OBAPI FN_WndCreate(HWND window, const CREATESTRUCTA* creation);
OBEXPORT void OBAPI FN_WndShow(struct obThis* C, HWND window);
OBEXPORT void OBAPI FN_WndShowOpened(struct obThis* C, FN_CTLDATA* rec);
OBEXPORT void OBAPI FN_WndClose(HWND window);
OBEXPORT int32_t OBAPI FN_WndNcDestroy(HWND window);
/* The default processing of a window by its kind. */
OBEXPORT LRESULT CALLBACK FN_WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

/* A coordinate converted by mode: 1 and 2 horizontal and vertical pixels
 * to layout units, 3 and 4 layout units to pixels (the system functions'
 * conversion). */
OBEXPORT int32_t OBAPI FN_ConvertUnits(int32_t value, int32_t mode);

/* The message object's script parameters made empty: "", 0.0, no object. */
OBEXPORT void OBAPI fnClearMessageParms(struct obThis* C);
/* The script functions that open and close windows and sheets. */
OBEXPORT int32_t OBAPI fnOpenWnd(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnOpenWithParm(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnOpenSheet(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnOpenSheetWithParm(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCloseWnd(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCloseWithReturn(struct obThis* C, uint32_t argc);

#ifdef __cplusplus
}
#endif

#endif
