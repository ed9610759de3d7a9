// What a page asks about its sheet: how many pages have windows, whether a
// command changed a control's value, whether Apply is enabled.
#include <windows.h>

#include <cstring>

#include "propsheet_local.h"

namespace {

bool class_is(HWND window, const char* name) {
  char cls[64];
  return GetClassNameA(window, cls, sizeof cls) > 0 && lstrcmpiA(cls, name) == 0;
}

// Whether the notification of the control tells of a changed value.
bool changes_value(HWND control, UINT notification) {
  if (class_is(control, "button"))
    return notification == 0 && (GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) >= 2;
  if (class_is(control, "combobox")) return notification == CBN_SELCHANGE || notification == CBN_EDITCHANGE;
  if (class_is(control, "edit") || class_is(control, "kvedit70")) return notification == EN_CHANGE;
  if (class_is(control, "listbox")) return notification == LBN_SELCHANGE;
  if (class_is(control, "kvrz70")) return notification == 0x100 || notification == 0x90C;
  return false;
}

}  // namespace

int KVAPI KVPropSheet_PagesCreated(HWND page) {
  HWND parent = page != nullptr ? GetParent(page) : nullptr;
  int count = 0;
  if (parent != nullptr)
    for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
      if (class_is(c, "#32770")) ++count;
  return count;
}

int KVAPI KVPropSheet_ChangeFilter(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND control = (HWND)lparam;
  if (message != WM_COMMAND || control == nullptr || !IsWindowVisible(control) ||
      !changes_value(control, HIWORD(wparam)))
    return 0;
  SendMessageA(GetParent(page), PSM_CHANGED, (WPARAM)page, 0);
  return 1;
}

int KVAPI KVPropSheet_IsApplyEnabled(HWND page) {
  HWND parent = page != nullptr ? GetParent(page) : nullptr;
  HWND apply = parent != nullptr ? GetDlgItem(parent, KVPS_ID_APPLY) : nullptr;
  return apply == nullptr || IsWindowEnabled(apply) ? 1 : 0;
}
