/* The runtime's own design-time property page: an IPropertyPage the
 * in-process server hands out for its property-page class. It shows the
 * fixed page dialog 1000 and keeps no property values. */
#ifndef KV_KVOLEPROPERTYPAGE_H
#define KV_KVOLEPROPERTYPAGE_H

#include <stdint.h>

#include <ocidl.h>
#include <windows.h>

#include "kvapi.h"

KV_BEGIN_C

/* A new page (count 0) from the thread's OLE pool into *out: S_OK, or
 * E_OUTOFMEMORY (no OLE state or no memory), *out then null. */
HRESULT KvOleCreatePropertyPage(IPropertyPage** out);

/* The page dialog's procedure: focus to item 1 on WM_INITDIALOG; 0. */
INT_PTR CALLBACK KVOLE_PainterPropertyPageProc(HWND dialog, UINT message, WPARAM word, LPARAM value);

KV_END_C

#endif
