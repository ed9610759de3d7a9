/* What a page of the runtime's property sheet asks of its sheet: whether a
 * command changed a value (the sheet's Apply button follows), and whether
 * Apply is enabled. Pages of both libraries call these. */
#ifndef KV_KVPROPSHEETPAGE_H
#define KV_KVPROPSHEETPAGE_H

#include "kvapi.h"
#include "windows.h"

KV_BEGIN_C
/* For a page's WM_COMMAND: 1 (and PSM_CHANGED to the sheet) when the
 * control's value changed, else 0. */
KVEXPORT int KVAPI KVPropSheet_ChangeFilter(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
/* Whether the Apply button of the page's sheet is enabled (1 without sheet or button). */
KVEXPORT int KVAPI KVPropSheet_IsApplyEnabled(HWND page);
KV_END_C

#endif
