// Helpers of the design-time pages: the change report and control texts.
#include <cstring>

#include "dtpage_local.h"

namespace kvdt {
namespace {

// A failed GetClassNameA, as for a window that is gone, counts as no match. Case is ignored.
bool class_is(HWND window, const char* name) {
  char cls[64];
  return GetClassNameA(window, cls, sizeof cls) > 0 && lstrcmpiA(cls, name) == 0;
}

bool changes_value(HWND control, UINT code) {
  // Code 0 is BN_CLICKED. Styles 0 and 1 are push buttons, whose click changes no value; check
  // boxes start at 2.
  if (class_is(control, "button")) return code == 0 && (GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) >= 2;
  if (class_is(control, "combobox")) return code == CBN_SELCHANGE || code == CBN_EDITCHANGE;
  if (class_is(control, "edit") || class_is(control, "kvedit70")) return code == EN_CHANGE;
  if (class_is(control, "listbox")) return code == LBN_SELCHANGE;
  return false;
}

}  // namespace

int report_change(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND control = (HWND)lparam;
  // A null control means the command came from a menu or accelerator. Changes in hidden controls
  // are not reported either.
  if (message != WM_COMMAND || control == nullptr || !IsWindowVisible(control) || !changes_value(control, HIWORD(wparam)))
    return 0;
  SendMessageA(GetParent(page), kPsmChanged, (WPARAM)page, 0);
  return 1;
}

void control_text(HWND page, int id, char* out, int size, bool trim) {
  // The buffer needs room for at least this zero.
  out[0] = 0;
  GetDlgItemTextA(page, id, out, size);
  if (!trim) return;
  for (size_t n = strlen(out); n > 0 && out[n - 1] == ' '; --n) out[n - 1] = 0;
}

RECT placeholder(HWND page, int id) {
  RECT r = {0, 0, 0, 0};
  HWND w = GetDlgItem(page, id);
  if (w == nullptr) return r;
  GetWindowRect(w, &r);
  // Maps both corners as two points, from screen to page coordinates.
  MapWindowPoints(nullptr, page, (POINT*)&r, 2);
  return r;
}

}  // namespace kvdt
