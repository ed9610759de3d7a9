// Owner-drawn menu items: the menu's owner measures them (WM_MEASUREITEM)
// and draws them (WM_DRAWITEM), on the bar and in popups alike.
#include "menu_state.h"

std::vector<MenuItem> menu_items_copy(HMENU menu) {
  std::vector<MenuItem> items;
  menu_lock();
  if (Menu* m = menu_of(menu)) items = m->items;
  menu_unlock();
  return items;
}

SIZE menu_measure_owner_drawn(HWND owner, const MenuItem& item) {
  MEASUREITEMSTRUCT mi = {ODT_MENU, 0, item.id, 0, 0, item.data};
  SendMessageA(owner, WM_MEASUREITEM, 0, (LPARAM)&mi);
  return SIZE{(LONG)mi.itemWidth, (LONG)mi.itemHeight};
}

UINT menu_draw_state(const MenuItem& item, bool hilited) {
  UINT state = hilited ? ODS_SELECTED : 0;
  if (item.state & MF_GRAYED) state |= ODS_GRAYED;
  if (item.state & MF_DISABLED) state |= ODS_DISABLED;
  if (item.state & MF_CHECKED) state |= ODS_CHECKED;
  return state;
}

void menu_draw_owner_drawn(HWND owner, HMENU menu, const MenuItem& item, HDC dc, const RECT& rect, UINT action,
                           bool hilited) {
  DRAWITEMSTRUCT di = {ODT_MENU, 0, item.id, action, menu_draw_state(item, hilited), (HWND)menu, dc, rect, item.data};
  SendMessageA(owner, WM_DRAWITEM, 0, (LPARAM)&di);
}
