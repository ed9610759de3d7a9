/* The three-dimensional look of the controls: border kinds and their
 * styles, the look's pens and check-box bitmaps in the system colours, and
 * the wrappers of modal dialogs that tell the application before and after. */
#ifndef KV_KVC3D_H
#define KV_KVC3D_H

#include <windows.h>

#include <commdlg.h>

#include "kvapi.h"

KV_BEGIN_C
/* Starts and ends the three-dimensional look of the controls for a session
 * of the module instance; starts and ends pair up, the last end stops it. */
KVEXPORT int KVAPI KVC_Initialize(HINSTANCE module);
KVEXPORT int KVAPI KVC_Terminate(void);
/* The styles of a border kind (0 none, 1 and 2 plain, 3 resizable, 4 none,
 * 5 and 6 sunken): the window style and the extended style it takes. */
KVEXPORT DWORD KVAPI KVC_Style(DWORD style, UINT kind);
KVEXPORT DWORD KVAPI KVC_StyleEx(DWORD ex_style, UINT kind);
/* A control's border kind changed, and its styles with it (not a
 * button's). */
KVEXPORT void KVAPI KVC_SetBorder(HWND window, UINT kind);
/* A control given the three-dimensional look by its class (always with the
 * explicit flag, else only where the shell cannot draw the kind; without
 * the flag the kind is 5), and a main window or dialog given it once. */
KVEXPORT void KVAPI KVC_SubClass3D(HWND window, UINT flag, UINT kind);
KVEXPORT void KVAPI KVC_SubClassMain3D(HWND window);
/* A control's class kind | border kind, -1 when it has none. */
KVEXPORT int KVAPI KVC_Get3DKind(HWND window);
/* The border kind of a window given the look (0 without one). */
KVEXPORT int KVAPI KVC_GetBorder(HWND window);
/* The pens and brushes made again from the current system colours. */
KVEXPORT void KVAPI KVC_SysColorChange(void);
/* The look's pen of the window-frame (6), button-shadow (16) or button-
 * highlight (20) colour; the button face's for any other index. */
KVEXPORT HPEN KVAPI KVC_Get3DPen(int system_colour);
/* A new 13-by-13 bitmap of a check box (kind 2) or radio button (kind 4)
 * in a state (0 clear, 1 checked, 2 indeterminate), three-dimensional or
 * flat, in the current system colours; none for other kinds. */
KVEXPORT HBITMAP KVAPI GetCheckBitmap(HDC dc, int kind, int state, int unused, int three_d);

/* The application's enable-modeless callback: told 0 with the parent before
 * a modal dialog (its answer owns the dialog) and 1 after it. */
typedef HWND(KVAPI* KVC_ENABLEMODELESSPROC)(int after, HWND parent);
KVEXPORT void KVAPI KVC_SetAppEnableModelessProc(KVC_ENABLEMODELESSPROC callback);
KVEXPORT INT_PTR KVAPI KVC_DialogBox(HINSTANCE module, int id, HWND parent, DLGPROC proc);
KVEXPORT INT_PTR KVAPI KVC_DialogBoxParam(HINSTANCE module, int id, HWND parent, DLGPROC proc, LPARAM param);
KVEXPORT BOOL KVAPI KVC_ChooseColor(CHOOSECOLORA* record);
KVEXPORT BOOL KVAPI KVC_ChooseFont(CHOOSEFONTA* record);
/* Shows or hides a control; a hidden control's border, drawn outside it,
 * is erased in its parent first. */
KVEXPORT BOOL KVAPI KVC_ShowWindow(HWND window, int command);
/* The three-dimensional frame of a window with WS_EX_DLGMODALFRAME. */
KVEXPORT void KVAPI KVC_DialogPaintBorder(HWND window);
/* Hook procedures that do nothing. */
KVEXPORT LRESULT KVAPI KVC_CallWndProcHook3D(int code, WPARAM wparam, LPARAM lparam);
KVEXPORT LRESULT KVAPI KVC_CBTHook3D(int code, WPARAM wparam, LPARAM lparam);
/* The procedures of main windows and dialogs, and of the controls by their
 * class, given the look. */
KVEXPORT LRESULT KVAPI KVC_MainProc3D(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT LRESULT KVAPI KVC_NormalProc3D(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT LRESULT KVAPI KVC_EditProc3D(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT LRESULT KVAPI KVC_ComboBoxProc3D(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT LRESULT KVAPI KVC_ComboLBoxProc3D(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT LRESULT KVAPI KVC_ListBoxProc3D(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT LRESULT KVAPI KVC_ButtonProc3D(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KV_END_C

#endif
