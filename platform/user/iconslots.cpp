// Where minimised windows lie: slots of the minimised spacing along the
// bottom of the parent's client area, from the left, each row above the
// one before when the area is too narrow.
#include <algorithm>

#include "wm_state.h"

RECT wm_icon_slot(const RECT& area, int index) {
  int cx = GetSystemMetrics(SM_CXMINSPACING), cy = GetSystemMetrics(SM_CYMINSPACING);
  int w = GetSystemMetrics(SM_CXMINIMIZED), h = GetSystemMetrics(SM_CYMINIMIZED);
  int per_row = std::max(1, (int)(area.right - area.left) / cx);
  int column = index % per_row, row = index / per_row;
  LONG left = area.left + column * cx + (cx - w) / 2;
  LONG top = area.bottom - (row + 1) * cy + (cy - h) / 2;
  return RECT{left, top, left + w, top + h};
}

RECT wm_free_icon_slot(WmWindow* w, const RECT& area) {
  std::vector<HWND> none;
  std::vector<HWND>* siblings = wm_siblings(w);
  if (!siblings) siblings = &none;
  for (int index = 0;; ++index) {
    RECT slot = wm_icon_slot(area, index);
    bool taken = std::any_of(siblings->begin(), siblings->end(), [&](HWND h) {
      WmWindow* s = wm_window(h);
      return s && s != w && (s->style & WS_MINIMIZE) && s->rect.left == slot.left && s->rect.top == slot.top;
    });
    if (!taken) return slot;
  }
}
