// What the design-time pages need of the sheet they run in: the item data
// of the page record, the notifications and messages of the published
// property-sheet interface, and the report of changed controls.
#ifndef KV_CONTROLS_DTPAGE_LOCAL_H
#define KV_CONTROLS_DTPAGE_LOCAL_H

#include <windows.h>

#include <commctrl.h>

namespace kvdt {

// The page record's item data lies at offset 28 of the 40-byte record.
inline void* item_data(LPARAM page_record) {
  return page_record ? *(void* const*)((const BYTE*)page_record + 28) : nullptr;
}

// UNFINISHED: these values and the change report come with the property
// sheet's own interface (its commctrl.h block and KVPropSheet_ChangeFilter);
// the pages use that once it is in the tree.
constexpr UINT kPsnApply = 0U - 202U;
constexpr UINT kPsnHelp = 0U - 205U;
constexpr UINT kPsmChanged = WM_USER + 104;
constexpr UINT kPsmUnchanged = WM_USER + 109;
// For a page's WM_COMMAND: PSM_CHANGED to the sheet when a control's value
// changed, answering 1; else 0.
int report_change(HWND page, UINT message, WPARAM wparam, LPARAM lparam);

inline void unchanged(HWND page) { SendMessageA(GetParent(page), kPsmUnchanged, (WPARAM)page, 0); }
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
