// Menu records and their items: creation, destruction, the item functions
// by command or by position.
#include <ctype.h>
#include <string.h>

#include <map>
#include <mutex>

#include "cp932_fit.h"
#include "errhandlingapi.h"
#include "kvplat_base.h"
#include "menu_state.h"
#include "winerror.h"
#include "wm_state.h"

namespace {

std::recursive_mutex g_menu_lock;
std::map<UINT_PTR, Menu*> g_menus;
UINT_PTR g_next_handle = 0x10010;

// The state bits of the item flags of AppendMenuA and its kin.
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;
constexpr UINT kTypeFlags = MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP;

// An item of the flags, id (the submenu of MF_POPUP) and content.
MenuItem item_of(UINT flags, UINT_PTR id, LPCSTR content) {
  MenuItem it;
  it.type = flags & kTypeFlags;
  it.state = flags & kStateFlags;
  it.id = (UINT)id;
  if (flags & MF_POPUP) it.sub = (HMENU)id;
  if (it.is_string())
    it.text = content ? content : "";
  else if (flags & MF_BITMAP)
    it.bitmap = (HBITMAP)content;
  else if (flags & MF_OWNERDRAW)
    it.data = (ULONG_PTR)content;  // what WM_MEASUREITEM and WM_DRAWITEM hand on
  return it;
}

// The flags of an item as GetMenuState answers them.
UINT flags_of(const MenuItem& it) { return it.type | it.state | (it.sub ? MF_POPUP : 0); }

MenuPlace find_in(HMENU handle, Menu* m, UINT id) {
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    if (it.sub) {
      if (Menu* sub = menu_of(it.sub)) {
        MenuPlace p = find_in(it.sub, sub, id);
        if (p.m) return p;
      }
      if (it.id == id) return MenuPlace{handle, m, i};
    } else if (it.id == id && !(it.type & MFT_SEPARATOR)) {
      return MenuPlace{handle, m, i};
    }
  }
  return MenuPlace{};
}

// Places it at position pos of the menu (the end when pos is beyond it).
BOOL insert_item(HMENU menu, UINT pos, UINT flags, MenuItem it) {
  menu_lock();
  Menu* m = menu_of(menu);
  BOOL ok = FALSE;
  if (m && (!it.sub || menu_of(it.sub))) {
    size_t at = m->items.size();
    if (pos != (UINT)-1) {
      if (flags & MF_BYPOSITION) {
        at = std::min<size_t>(pos, at);
      } else if (MenuPlace p = menu_find(menu, pos, MF_BYCOMMAND); p.m) {
        m = p.m;
        at = p.pos;
      }
    }
    m->items.insert(m->items.begin() + (ptrdiff_t)at, std::move(it));
    ok = TRUE;
  }
  menu_unlock();
  return ok;
}

// Takes the item out of its menu; with destroy its submenu goes too.
BOOL remove_item(HMENU menu, UINT pos, UINT flags, bool destroy) {
  menu_lock();
  MenuPlace p = menu_find(menu, pos, flags);
  if (p.m) {
    HMENU sub = p.item()->sub;
    p.m->items.erase(p.m->items.begin() + (ptrdiff_t)p.pos);
    if (destroy && sub) menu_destroy(sub);
  }
  menu_unlock();
  return p.m ? TRUE : FALSE;
}

HMENU create(bool popup) {
  auto* m = new Menu;
  m->popup = popup;
  menu_lock();
  HMENU h = menu_insert(m);
  menu_unlock();
  return h;
}

// Changes the state bits of mask to bits; answers the former bits of mask,
// or (UINT)-1 without such an item.
UINT change_state(HMENU menu, UINT item, UINT flags, UINT mask, UINT bits) {
  menu_lock();
  MenuPlace p = menu_find(menu, item, flags);
  UINT old = (UINT)-1;
  if (MenuItem* it = p.item()) {
    old = it->state & mask;
    it->state = (it->state & ~mask) | (bits & mask);
  }
  menu_unlock();
  return old;
}

}  // namespace

void menu_lock() { g_menu_lock.lock(); }
void menu_unlock() { g_menu_lock.unlock(); }

Menu* menu_of(HMENU menu) {
  auto it = g_menus.find((UINT_PTR)menu);
  if (it != g_menus.end()) return it->second;
  SetLastError(ERROR_INVALID_MENU_HANDLE);
  return nullptr;
}

HMENU menu_insert(Menu* m) {
  while (g_menus.count(g_next_handle) || g_next_handle == 0) g_next_handle += 4;
  UINT_PTR h = g_next_handle;
  g_next_handle += 4;
  g_menus[h] = m;
  return (HMENU)h;
}

void menu_destroy(HMENU menu) {
  auto found = g_menus.find((UINT_PTR)menu);
  if (found == g_menus.end()) return;
  Menu* m = found->second;
  g_menus.erase(found);
  for (const MenuItem& it : m->items)
    if (it.sub) menu_destroy(it.sub);
  delete m;
}

MenuPlace menu_find(HMENU menu, UINT item, UINT flags) {
  Menu* m = menu_of(menu);
  if (!m) return MenuPlace{};
  if (flags & MF_BYPOSITION) return item < m->items.size() ? MenuPlace{menu, m, item} : MenuPlace{};
  return find_in(menu, m, item);
}

int menu_mnemonic(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (kvplat_cp932_is_lead((unsigned char)text[i])) {
      ++i;
    } else if (text[i] == '&') {
      if (text[i + 1] != '&') return tolower((unsigned char)text[i + 1]);
      ++i;
    }
  }
  return 0;
}

HMENU WINAPI CreateMenu(void) { return create(false); }
HMENU WINAPI CreatePopupMenu(void) { return create(true); }

BOOL WINAPI DestroyMenu(HMENU hMenu) {
  menu_lock();
  BOOL ok = menu_of(hMenu) ? TRUE : FALSE;
  menu_destroy(hMenu);
  menu_unlock();
  return ok;
}

BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  return insert_item(hMenu, (UINT)-1, MF_BYPOSITION, item_of(uFlags, uIDNewItem, lpNewItem));
}

BOOL WINAPI InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  return insert_item(hMenu, uPosition, uFlags, item_of(uFlags, uIDNewItem, lpNewItem));
}

BOOL WINAPI ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  menu_lock();
  MenuPlace p = menu_find(hMnu, uPosition, uFlags);
  if (MenuItem* it = p.item()) {
    // The submenu an item opened goes with it unless the new item opens it again.
    if (it->sub && it->sub != ((uFlags & MF_POPUP) ? (HMENU)uIDNewItem : nullptr)) menu_destroy(it->sub);
    *it = item_of(uFlags, uIDNewItem, lpNewItem);
  }
  menu_unlock();
  return p.m ? TRUE : FALSE;
}

BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return remove_item(hMenu, uPosition, uFlags, false); }
BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return remove_item(hMenu, uPosition, uFlags, true); }

BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  return (BOOL)change_state(hMenu, uIDEnableItem, uEnable, MF_GRAYED | MF_DISABLED, uEnable);
}

DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
  return change_state(hMenu, uIDCheckItem, uCheck, MF_CHECKED, uCheck);
}

BOOL WINAPI CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags) {
  menu_lock();
  MenuPlace lo = menu_find(hmenu, first, flags), hi = menu_find(hmenu, last, flags);
  BOOL ok = lo.m && lo.m == hi.m && lo.pos <= hi.pos;
  if (ok) {
    ok = FALSE;
    for (size_t i = lo.pos; i <= hi.pos; ++i) {
      MenuItem& it = lo.m->items[i];
      bool on = (flags & MF_BYPOSITION) ? i == check : it.id == check;
      if (it.sub || (it.type & MFT_SEPARATOR)) continue;
      it.state = on ? it.state | MFS_CHECKED : it.state & ~MFS_CHECKED;
      if (on) {
        it.type |= MFT_RADIOCHECK;
        ok = TRUE;
      }
    }
  }
  menu_unlock();
  return ok;
}

int WINAPI GetMenuItemCount(HMENU hMenu) {
  menu_lock();
  Menu* m = menu_of(hMenu);
  int n = m ? (int)m->items.size() : -1;
  menu_unlock();
  return n;
}

UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos) {
  menu_lock();
  MenuPlace p = menu_find(hMenu, (UINT)nPos, MF_BYPOSITION);
  UINT id = p.m && !p.item()->sub ? p.item()->id : (UINT)-1;
  menu_unlock();
  return id;
}

HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos) {
  menu_lock();
  MenuPlace p = menu_find(hMenu, (UINT)nPos, MF_BYPOSITION);
  HMENU sub = p.m ? p.item()->sub : nullptr;
  menu_unlock();
  return sub;
}

UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  menu_lock();
  MenuPlace p = menu_find(hMenu, uId, uFlags);
  UINT state = (UINT)-1;
  if (MenuItem* it = p.item()) {
    state = flags_of(*it);
    if (it->sub)
      if (Menu* sub = menu_of(it->sub)) state = (state & 0xFF) | (UINT)sub->items.size() << 8;
  }
  menu_unlock();
  return state;
}

int WINAPI GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags) {
  menu_lock();
  MenuPlace p = menu_find(hMenu, uIDItem, flags);
  int n = 0;
  if (MenuItem* it = p.item(); it && it->is_string())
    n = lpString ? (int)(UINT)cp932_copy(it->text, lpString, cchMax > 0 ? (size_t)cchMax : 0) : (int)it->text.size();
  else if (lpString && cchMax > 0)
    *lpString = '\0';
  menu_unlock();
  return n;
}

namespace {

// Applies the fields of info's mask to the item.
void set_info(MenuItem& it, const MENUITEMINFOA& info) {
  if (info.fMask & MIIM_TYPE) {
    it.type = info.fType;
    it.text.clear();
    it.bitmap = (it.type & MFT_BITMAP) ? (HBITMAP)info.dwTypeData : nullptr;
    if (it.is_string()) it.text = info.dwTypeData ? info.dwTypeData : "";
  }
  if (info.fMask & MIIM_STATE) it.state = info.fState;
  if (info.fMask & MIIM_ID) it.id = info.wID;
  if (info.fMask & MIIM_SUBMENU) it.sub = info.hSubMenu;
  if (info.fMask & MIIM_CHECKMARKS) {
    it.checked = info.hbmpChecked;
    it.unchecked = info.hbmpUnchecked;
  }
  if (info.fMask & MIIM_DATA) it.data = info.dwItemData;
}

bool valid_info(LPCMENUITEMINFOA info) {
  if (info && info->cbSize == sizeof(MENUITEMINFOA)) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

}  // namespace

BOOL WINAPI InsertMenuItemA(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOA lpmi) {
  if (!valid_info(lpmi)) return FALSE;
  MenuItem it;
  set_info(it, *lpmi);
  return insert_item(hmenu, item, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND, std::move(it));
}

BOOL WINAPI SetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOA lpmii) {
  if (!valid_info(lpmii)) return FALSE;
  menu_lock();
  MenuPlace p = menu_find(hmenu, item, fByPositon ? MF_BYPOSITION : MF_BYCOMMAND);
  if (MenuItem* it = p.item()) set_info(*it, *lpmii);
  menu_unlock();
  return p.m ? TRUE : FALSE;
}

BOOL WINAPI GetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOA lpmii) {
  if (!valid_info(lpmii)) return FALSE;
  menu_lock();
  MenuPlace p = menu_find(hmenu, item, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (const MenuItem* it = p.item()) {
    MENUITEMINFOA& out = *lpmii;
    if (out.fMask & MIIM_TYPE) {
      out.fType = it->type;
      if (!it->is_string()) {
        out.dwTypeData = (LPSTR)it->bitmap;
        out.cch = 0;
      } else if (out.dwTypeData && out.cch) {
        out.cch = (UINT)cp932_copy(it->text, out.dwTypeData, out.cch);
      } else {
        out.cch = (UINT)it->text.size();
      }
    }
    if (out.fMask & MIIM_STATE) out.fState = it->state;
    if (out.fMask & MIIM_ID) out.wID = it->id;
    if (out.fMask & MIIM_SUBMENU) out.hSubMenu = it->sub;
    if (out.fMask & MIIM_CHECKMARKS) {
      out.hbmpChecked = it->checked;
      out.hbmpUnchecked = it->unchecked;
    }
    if (out.fMask & MIIM_DATA) out.dwItemData = it->data;
  }
  menu_unlock();
  return p.m ? TRUE : FALSE;
}
