// The menus and accelerator tables of the process: records behind HMENU and
// HACCEL handles, guarded by one lock of their own (taken after the window
// manager's when both are held; never held while a window procedure runs).
#ifndef KV_USER_MENU_STATE_H
#define KV_USER_MENU_STATE_H
#include <string>
#include <vector>

#include "winuser.h"

struct MenuItem {
  UINT type = MFT_STRING;  // MFT_* bits
  UINT state = 0;          // MFS_* bits
  UINT id = 0;
  HMENU sub = nullptr;  // a popup item's submenu, owned by the menu
  HBITMAP bitmap = nullptr;  // MFT_BITMAP items
  HBITMAP checked = nullptr;
  HBITMAP unchecked = nullptr;
  ULONG_PTR data = 0;
  std::string text;  // string items only
  bool is_string() const { return (type & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW)) == 0; }
};

struct Menu {
  bool popup = false;  // CreatePopupMenu
  std::vector<MenuItem> items;
};

void menu_lock();
void menu_unlock();

// With the menu lock held: the menu of a handle, or nullptr with
// ERROR_INVALID_MENU_HANDLE.
Menu* menu_of(HMENU menu);
// With the menu lock held: enters a new menu; its handle.
HMENU menu_insert(Menu* m);
// With the menu lock held: destroys the menu and its submenus.
void menu_destroy(HMENU menu);

// With the menu lock held: the menu and position of an item found by command
// (in submenus too) or by position (MF_BYPOSITION in flags).
struct MenuPlace {
  HMENU menu = nullptr;
  Menu* m = nullptr;
  size_t pos = 0;
  MenuItem* item() const { return m ? &m->items[pos] : nullptr; }
};
MenuPlace menu_find(HMENU menu, UINT item, UINT flags);

// A copy of the menu's items taken under the menu lock (none for a bad handle).
std::vector<MenuItem> menu_items_copy(HMENU menu);
// The size the owner gives an owner-drawn item (WM_MEASUREITEM).
SIZE menu_measure_owner_drawn(HWND owner, const MenuItem& item);
// The ODS_* state an item is drawn in.
UINT menu_draw_state(const MenuItem& item, bool hilited);
// The owner draws an owner-drawn item of the menu (WM_DRAWITEM) in the
// rectangle of the DC; action is ODA_DRAWENTIRE or ODA_SELECT.
void menu_draw_owner_drawn(HWND owner, HMENU menu, const MenuItem& item, HDC dc, const RECT& rect, UINT action,
                           bool hilited);

// The mnemonic of an item text (the character after a single '&'), folded
// to lower case; 0 when none.
int menu_mnemonic(const std::string& text);

#endif
