/* The window procedures of the window layer's own classes and of the
 * controls it subclasses, the previous procedures of the control families,
 * and the helpers the procedures share with the rest of the layer. */
#ifndef KV_FNWNDPROCS_H
#define KV_FNWNDPROCS_H

#include <stdint.h>
#include <windows.h>

#include "fnctldata.h"
#include "kvapi.h"

struct obThis;

KV_BEGIN_C
/* "FNWND370" and "FNWNS370": windows. */
KVEXPORT LRESULT CALLBACK FN_WindowWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
/* "FNUDO370": user objects of the application's own drawing. */
KVEXPORT LRESULT CALLBACK FN_UserCustomWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
/* "FNFIXEDBAR70" and "FNFLOATBAR70": toolbars docked at a frame and floating. */
KVEXPORT LRESULT CALLBACK FN_ToolBarFixedWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_ToolBarFloatWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
/* "FNHELP70": the micro-help line. */
KVEXPORT LRESULT CALLBACK FN_HelpWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

/* The procedures that replace the class procedures of the controls. */
KVEXPORT LRESULT CALLBACK FN_CheckBoxWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_RadioButtonWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_CommandButtonWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_StaticTextWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_PictureWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_GroupBoxWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_GraphWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_SingleLineEditWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_MultiLineEditWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_EditMaskWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_ListBoxWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_DropDownMainWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_HScrollBarWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_VScrollBarWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_HTrackBarWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_VTrackBarWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_ProgressBarWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_ListViewWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_TreeViewWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_TabControlWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_RichTextEditWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_DropDownEditWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_DropDownListWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_UserExternalWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_UserVBXWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_OleControlWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_MDIClientWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
/* The engine's windows: the previous procedure is the record's original. */
KVEXPORT LRESULT CALLBACK FN_RowscriberWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_DataStoreWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
/* The timer procedure of the script timers. */
KVEXPORT void CALLBACK FN_EvtTimerWnd(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);

/* The previous procedures of the control families: one slot each, written
 * when a control of the family is first subclassed (with the same value
 * for every window of its class) and read by the family's procedure. */
enum {
  FN_PROC_BUTTON = 0,   /* every class made of "button" but the group box */
  FN_PROC_GROUPBOX,
  FN_PROC_COMBO,
  FN_PROC_COMBO_EDIT,
  FN_PROC_COMBO_LIST,
  FN_PROC_EDIT,         /* single-line and multi-line edits */
  FN_PROC_EDITMASK,
  FN_PROC_LISTBOX,
  FN_PROC_SCROLLBAR,
  FN_PROC_TRACKBAR,
  FN_PROC_PROGRESS,
  FN_PROC_LISTVIEW,
  FN_PROC_TREEVIEW,
  FN_PROC_TAB,
  FN_PROC_RICHTEXT,
  FN_PROC_MDICLIENT,
  FN_PROC_SLOTS
};
KVEXPORT void KVAPI FN_CtlProcSlotSet(uint32_t slot, WNDPROC previous);
KVEXPORT WNDPROC KVAPI FN_CtlProcSlot(uint32_t slot);

/* A character typed with Alt (or given to a control) as a mnemonic among
 * the controls of the window's owner window: the control whose accelerator
 * key it is, else the one whose text marks it with "&", gets the focus (and
 * a press of the space bar); 1 when a control took it. */
KVEXPORT int32_t KVAPI FN_MnemonicKey(HWND window, UINT character);
/* The input-method mode held in the integer field of the control's object
 * (11 for edits, drop-down lists, list and tree views; 36 for rich-text
 * edits) applied to the control: a drop-down list's edit, a list or tree
 * view and its label editor, a rich-text edit's inner editor (mode 0
 * included), any other control itself; 0 leaves the others as they are. */
KVEXPORT void KVAPI FN_ImeModeApply(HWND window, uint32_t field);
/* WM_IME_NOTIFY: an open status changed under mode 3 is set back. The mode
 * is read from the window's control, or from its parent's for the edit
 * inside a drop-down list. */
KVEXPORT void KVAPI FN_ImeModeOnNotify(HWND window, uint32_t field, WPARAM code);
/* The tick of the last user input kept as the session's, when the window's
 * session counts idle time. */
KVEXPORT void KVAPI FN_IdleStamp(HWND window);
/* Enter and Escape (without Ctrl) in a window press its current default
 * button or its cancel button when that is enabled and visible; 1 then. */
KVEXPORT int32_t KVAPI FN_DefaultButtonKey(HWND window, UINT key);
/* A clicked radio button checked and the others of its group unchecked,
 * of those whose automatic field is set. */
KVEXPORT void KVAPI FN_RadioGroupCheck(HWND radio);
/* The next (Down, Right) or previous (Up, Left) enabled and visible radio
 * button of the group, wrapping at its ends; null for none. */
KVEXPORT HWND KVAPI FN_RadioGroupNext(HWND radio, UINT key);
/* The drop-down lists below the window (through its user objects and tabs)
 * closed, and the Rowscriber controls asked to close theirs. */
KVEXPORT void KVAPI FN_CloseDropDowns(HWND window);
/* The text of the drop-down list's item (from 0; -1: none) stored in its
 * object's text field. */
KVEXPORT void KVAPI FN_DropDownSetText(struct obThis* C, FN_CTLDATA* rec, int32_t index);
/* An edit whose modify flag is set clears it and sends its parent the
 * command of that code. */
KVEXPORT void KVAPI FN_EditModifiedCheck(HWND control, UINT code);
/* The session's object active in place (the control window in its
 * in-place field) is deactivated: 1 when it is, or there was none, or it
 * belongs to another window than the given one; 0 when it refused for now
 * (-4149), which then, unless no_retry, posts FN_MSG_OLE_RETRY_DEACTIVATE to
 * the control window with the window and `repost` as parameters. The OLE
 * control window answers that message with FN_OleRetryDeactivate, which
 * tries again without retry and, when it succeeds and the long parameter is
 * WM_CLOSE, posts WM_CLOSE to the window. */
#define FN_MSG_OLE_RETRY_DEACTIVATE 0x500u
struct FN_RTCONTEXT;
KVEXPORT int32_t KVAPI FN_OleDeactivateInPlace(struct FN_RTCONTEXT* S, HWND window, int32_t no_retry, LPARAM repost);
KVEXPORT LRESULT KVAPI FN_OleRetryDeactivate(HWND control_window, WPARAM wparam, LPARAM lparam);
/* The window side of OLE in-place activation. The frame of a window: the
 * window itself without the child style, else its first ancestor without
 * it; its document window: the sheet holding it below the frame's MDI
 * client, else the frame. */
KVEXPORT HWND KVAPI FN_OleFrameWindow(HWND window);
KVEXPORT HWND KVAPI FN_OleDocWindow(HWND window);
/* The control record of the window or of its nearest ancestor with one. */
KVEXPORT FN_CTLDATA* KVAPI FN_OleCtlFromWndOrAncestor(HWND window);
/* The OLE control object of an OLE control window's record, or null. */
KVEXPORT void* KVAPI FN_OleControlOfRecord(const FN_CTLDATA* rec);
/* The session's in-place window becomes the window (active) or none; the
 * toolbars of its frame are hidden while it is active, and its recorded
 * border widths are emptied. */
KVEXPORT void KVAPI FN_OleSetUIActive(struct FN_RTCONTEXT* S, HWND window, int32_t active);
/* A change of the frame's (frame flag) or the document window's borders
 * passed to the object active in place. */
KVEXPORT void KVAPI FN_OleResizeBorder(struct FN_RTCONTEXT* S, int32_t frame);
/* The activation of a frame (frame 1) or document window (frame 0) passed
 * to the object active in place below it; for a document window the
 * toolbars of the object's frame are hidden while it is active. */
KVEXPORT void KVAPI FN_OleWindowActivated(struct FN_RTCONTEXT* S, HWND window, int32_t frame, int32_t activating);
/* Whether the point is in the window of the session's in-place object. */
KVEXPORT int32_t KVAPI FN_OlePointInInPlaceWindow(struct FN_RTCONTEXT* S, int32_t x, int32_t y);
/* The container's menus of the control window's document window that take
 * part in a shared menu (visible, merge option 0, 2 or 4): their count, and
 * their records written in menu order into the caller's array. */
KVEXPORT int32_t KVAPI FN_OleCountContainerMenus(struct obThis* C, HWND control_window);
KVEXPORT void KVAPI FN_OleFillContainerMenus(struct obThis* C, HWND control_window, struct KvOleContainerMenu* out);
/* The notifications of a Rowscriber control whose OLE object is active in
 * place (each takes the control window and does nothing when its engine
 * keeps no OLE state for it): UI-activated (the session's MDI client into
 * the state, the control the session's Rowscriber in-place window, the
 * frame's toolbars hidden), UI-deactivated (none, toolbars shown), the
 * count of the container's menus and their records for the shared menu,
 * and whether the frame is an MDI frame. */
KVEXPORT void KVAPI FN_RzOleUIActivate(HWND control);
KVEXPORT void KVAPI FN_RzOleUIDeactivate(HWND control);
KVEXPORT void KVAPI FN_RzOleInsertMenus(HWND control);
KVEXPORT void KVAPI FN_RzOleBuildSharedMenu(HWND control);
KVEXPORT void KVAPI FN_RzOleQueryFrame(HWND control);
/* The object UI-active in the session's Rowscriber in-place window is
 * deactivated by its engine (the flag its retry value): 1 when there is
 * none, else the engine's answer (0 when the object refused for now). */
KVEXPORT int32_t KVAPI FN_RzOleDeactivate(struct FN_RTCONTEXT* S, int32_t flag);
/* The site callbacks that link an OLE control to its window, one reference
 * for the caller; null when memory is exhausted. Always 1. */
struct KvOleSiteCallbacks;
KVEXPORT int32_t KVAPI FN_OleCreateSiteCallbacks(FN_CTLDATA* rec, struct obThis* C, struct KvOleSiteCallbacks** out);
/* Nonzero when an OLE object took the queued message, which is then neither
 * translated nor dispatched. */
KVEXPORT int KVAPI FN_OlePreTranslateMessage(const MSG* msg);
/* A notification of a control window to its parent: WM_COMMAND with the
 * window's id and the code, the window as long parameter, when the window
 * has a control record; the send result, else 0. For OLE control windows
 * 16 fires the getfocus event and 17 the losefocus event. */
KVEXPORT LRESULT KVAPI FN_CtlNotifyParent(HWND window, UINT code);
/* A hyperlink's web or mail address opened in the default browser; 1 when
 * one was started. */
KVEXPORT int32_t KVAPI FN_HyperlinkOpen(struct obThis* C, FN_CTLDATA* rec);
/* The message queued to the window for the session's request queue (sent
 * when it is served); a window without a session gets it posted. 1 when
 * queued or posted. */
KVEXPORT int32_t KVAPI FN_PostKeyRequest(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* The script timers of all sessions: a timer id kept with its session (1,
 * or 0 when the table is full), forgotten, and the session of a timer id
 * (null for one not in the table). */
KVEXPORT int32_t KVAPI FN_TimerAdd(uint32_t timer_id, struct obThis* C);
KVEXPORT void KVAPI FN_TimerRemove(uint32_t timer_id);
KVEXPORT struct obThis* KVAPI FN_TimerSession(uint32_t timer_id);
KV_END_C

#endif
