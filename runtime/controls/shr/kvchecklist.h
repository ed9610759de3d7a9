/* The check list window class "KVCheckList32_70": a list box whose items
 * each carry a check box, toggled by a click on the box or by Space; the
 * parent is told with WM_NOTIFY code KVCLN_CHECKCHANGED and passes the list
 * box's owner-draw messages on to the control. */
#ifndef KV_KVCHECKLIST_H
#define KV_KVCHECKLIST_H

#include <windef.h>

#include "kvapi.h"

KV_BEGIN_C
#define KV_CHECKLIST_CLASS "KVCheckList32_70"
/* wParam the index, lParam the flag (nonzero checked): 0, -1 without an item. */
#define KVCLM_SETCHECK 0x1400
/* wParam the index: the checked flag, -1 without an item. */
#define KVCLM_GETCHECK 0x1401
#define KVCLN_CHECKCHANGED (-1100)

KVEXPORT LRESULT KVAPI KVCheckListProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* Registers the class as a superclass of the platform's list box: the class
 * atom, or 0 when there is no list box class. */
ATOM KVCheckList_Register(void);
int KVCheckList_Unregister(void);
KV_END_C

#endif
