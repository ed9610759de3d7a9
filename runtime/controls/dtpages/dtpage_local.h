// What the design-time pages need of the sheet they run in: the item data
// of the page record, the sheet's messages and its change filter.
#ifndef KV_CONTROLS_DTPAGE_LOCAL_H
#define KV_CONTROLS_DTPAGE_LOCAL_H

#include <windows.h>

#include <commctrl.h>

#include "controls/shr/kvpropsheet.h"

namespace kvdt {

// The page record's item data lies at offset 28 of the 40-byte record.
inline void* item_data(LPARAM page_record) {
  return page_record ? *(void* const*)((const BYTE*)page_record + 28) : nullptr;
}

// PSM_UNCHANGED to the sheet of the page.
inline void unchanged(HWND page) { SendMessageA(GetParent(page), PSM_UNCHANGED, (WPARAM)page, 0); }
// A notification's answer.
inline INT_PTR answer(HWND page, LONG result) {
  SetWindowLongA(page, DWL_MSGRESULT, result);
  return TRUE;
}
// A control's text with trailing blanks removed.
void control_text(HWND page, int id, char* out, int size, bool trim);
// The system cursor (or icon) a built-in name previews, compared without
// regard to case; null when it draws none.
LPCSTR builtin_preview(const char* name, bool icons);
// The placeholder's rectangle in the page's client coordinates.
RECT placeholder(HWND page, int id);

}  // namespace kvdt

#endif
