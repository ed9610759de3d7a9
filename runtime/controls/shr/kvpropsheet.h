/* The runtime's property sheet: a dialog showing one of several page dialogs
 * under the tab control "KVTabControl32_70" with OK, Cancel, Apply and Help,
 * or a wizard with Back, Next, Finish, Cancel and Help. Callers fill the
 * published PROPSHEETHEADERA and PROPSHEETPAGEA records (commctrl.h, 40
 * bytes each); pages talk to the sheet with the PSM_ messages and hear the
 * PSN_ notifications. The sheet registers no window class of its own. */
#ifndef KV_KVPROPSHEET_H
#define KV_KVPROPSHEET_H

#include <windef.h>
#include <windows.h>

#include <commctrl.h>

#include "kvapi.h"
#include "kvpropsheetpage.h"

KV_BEGIN_C
/* Page flags of the sheet's own: the page's tab is hidden / disabled. */
#define KVPSP_HIDDEN 0x4000u
#define KVPSP_DISABLED 0x8000u


/* The runtime's dialog resources of a sheet and of a wizard, and its texts. */
#define KVPS_DIALOG_SHEET 1098
#define KVPS_DIALOG_WIZARD 1099
#define KVPS_STRING_PROPTITLE 1020
#define KVPS_STRING_CLOSE 1021

/* Button and control ids of the two dialogs. */
#define KVPS_ID_APPLY 12321
#define KVPS_ID_HELP 9
#define KVPS_ID_TAB 1003
#define KVPS_ID_BACK 1004
#define KVPS_ID_NEXT 1005
#define KVPS_ID_FINISH 1006
#define KVPS_ID_LINE 1007

/* A page handle from a page record, NULL when its size is not 40. */
KVEXPORT HPROPSHEETPAGE KVAPI KVCreatePropertySheetPage(LPCPROPSHEETPAGEA page);
/* Releases the page (PSPCB_RELEASE callback, reference counter, window, copies): 1. */
KVEXPORT BOOL KVAPI KVDestroyPropertySheetPage(HPROPSHEETPAGE page);
/* How many dialog windows ("#32770") the parent of the page window has. */
KVEXPORT int KVAPI KVPropSheet_PagesCreated(HWND page);
/* The sheet's dialog procedure and the one every page is created with. */
KVEXPORT INT_PTR CALLBACK KVPSProc(HWND sheet, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT INT_PTR CALLBACK KVPSPProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);

/* The control module's start-up and teardown steps of the sheet: it
 * registers nothing, so both do nothing and answer 1. */
int KVPropertySheet_Register(void);
int KVPropertySheet_Unregister(void);
KV_END_C

#endif
