/* The runtime's property sheet as both libraries use it: running a sheet
 * over page records, and what a page asks of its sheet (whether a command
 * changed a value, so that the Apply button follows; whether Apply is
 * enabled; its pages' tabs enabled or disabled). */
#ifndef KV_KVPROPSHEETPAGE_H
#define KV_KVPROPSHEETPAGE_H

#include "kvapi.h"
#include "windows.h"

#include <commctrl.h>

KV_BEGIN_C
/* Page by handle or page window (lParam) or else by index (wParam). */
#define KVPSM_ENABLEPAGE (WM_USER + 200)
#define KVPSM_DISABLEPAGE (WM_USER + 201)
#define KVPSM_HIDEPAGE (WM_USER + 202)
#define KVPSM_SHOWPAGE (WM_USER + 203)
/* The index of the page handle or page window in lParam, 0 when it is
 * not found. */
#define KVPSM_GETPAGEINDEX (WM_USER + 204)
/* Runs the sheet: -1 when the header's size is not 40 or the dialog cannot
 * be made; a modal sheet answers 1, 0 after Cancel, 2 or 3 after
 * PSM_RESTARTWINDOWS / PSM_REBOOTSYSTEM; a modeless one (PSH_MODELESS) its
 * window at once. */
KVEXPORT INT_PTR KVAPI KVPropertySheet(LPCPROPSHEETHEADERA header);
/* For a page's WM_COMMAND: 1 (and PSM_CHANGED to the sheet) when the
 * control's value changed, else 0. */
KVEXPORT int KVAPI KVPropSheet_ChangeFilter(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
/* Whether the Apply button of the page's sheet is enabled (1 without sheet or button). */
KVEXPORT int KVAPI KVPropSheet_IsApplyEnabled(HWND page);
KV_END_C

#endif
