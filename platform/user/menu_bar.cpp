// The menu bar and the system menu of a top-level window, and menus loaded
// from templates.
#include <map>

#include "errhandlingapi.h"
#include "winerror.h"
#include "kvplat_templates.h"
#include "libloaderapi.h"
#include "menu_state.h"
#include "wm_menu.h"
#include "wm_state.h"

namespace {

std::map<HWND, HMENU> g_system_menus;  // guarded by the menu lock

// A top-level window's record (the menu bar is kept in its id field), or
// nullptr for a child and a bad handle. With the window-manager lock held.
WmWindow* bar_window(HWND hwnd) {
  WmWindow* w = wm_window_or_error(hwnd);
  return w && !(w->style & WS_CHILD) ? w : nullptr;
}

// Appends the items of a template level to the menu.
bool build(HMENU menu, const KVMENU_ITEM* items, DWORD count, bool extended) {
  for (DWORD i = 0; i < count; ++i) {
    const KVMENU_ITEM& t = items[i];
    HMENU sub = nullptr;
    if (t.popup && (!(sub = CreatePopupMenu()) || !build(sub, t.items, t.count, extended))) {
      DestroyMenu(sub);
      return false;
    }
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | (sub ? MIIM_SUBMENU : 0);
    if (extended) {
      info.fType = t.type;
      info.fState = t.state;
    } else {
      info.fType = t.flags & ~(MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
      info.fState = t.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
      // A text-less command item without id is a separator.
      if (!t.popup && t.id == 0 && !*t.text) info.fType |= MFT_SEPARATOR;
    }
    info.wID = sub ? (UINT)(UINT_PTR)sub : t.id;
    if (extended && sub) info.wID = t.id;
    info.hSubMenu = sub;
    info.dwTypeData = (LPSTR)t.text;
    if (!InsertMenuItemA(menu, (UINT)-1, TRUE, &info)) return false;
  }
  return true;
}

HMENU load(const void* data, DWORD size) {
  KVMENU_TEMPLATE* t = kvplat_menutemplate_read(data, size);
  if (!t) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HMENU menu = CreateMenu();
  if (menu && !build(menu, t->items, t->count, t->extended)) {
    DestroyMenu(menu);
    menu = nullptr;
  }
  kvplat_menutemplate_free(t);
  return menu;
}

// The system menu of a window of the style.
HMENU system_menu(DWORD style) {
  HMENU m = CreatePopupMenu();
  UINT size = style & WS_THICKFRAME ? 0 : MF_GRAYED;
  AppendMenuA(m, MF_GRAYED, SC_RESTORE, "&Restore");
  AppendMenuA(m, 0, SC_MOVE, "&Move");
  AppendMenuA(m, size, SC_SIZE, "&Size");
  AppendMenuA(m, style & WS_MINIMIZEBOX ? 0 : MF_GRAYED, SC_MINIMIZE, "Mi&nimize");
  AppendMenuA(m, style & WS_MAXIMIZEBOX ? 0 : MF_GRAYED, SC_MAXIMIZE, "Ma&ximize");
  AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(m, MF_DEFAULT, SC_CLOSE, "&Close\tAlt+F4");
  return m;
}

}  // namespace

HMENU WINAPI LoadMenuIndirectA(const void* lpMenuTemplate) {
  // The template's end is where its last item says; the reader stops there.
  return lpMenuTemplate ? load(lpMenuTemplate, 0x7FFFFFFF) : nullptr;
}

HMENU WINAPI LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName) {
  HRSRC r = FindResourceA((HMODULE)hInstance, lpMenuName, RT_MENU);
  if (!r) return nullptr;
  return load(LockResource(LoadResource((HMODULE)hInstance, r)), SizeofResource((HMODULE)hInstance, r));
}

HMENU WINAPI GetMenu(HWND hWnd) {
  wm_lock();
  WmWindow* w = bar_window(hWnd);
  HMENU m = w ? (HMENU)(ULONG_PTR)w->id : nullptr;
  wm_unlock();
  return m;
}

BOOL WINAPI SetMenu(HWND hWnd, HMENU hMenu) {
  menu_lock();
  bool valid = !hMenu || menu_of(hMenu);
  menu_unlock();
  wm_lock();
  WmWindow* w = valid ? bar_window(hWnd) : nullptr;
  if (w) w->id = (LONG)(ULONG_PTR)hMenu;
  wm_unlock();
  if (!w) return FALSE;
  // The client area shrinks or grows by the bar.
  SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

BOOL WINAPI DrawMenuBar(HWND hWnd) {
  if (!GetMenu(hWnd)) return FALSE;
  return SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

HMENU WINAPI GetSystemMenu(HWND hWnd, BOOL bRevert) {
  wm_lock();
  WmWindow* w = wm_window_or_error(hWnd);
  DWORD style = w ? w->style : 0;
  wm_unlock();
  if (!w) return nullptr;
  menu_lock();
  auto it = g_system_menus.find(hWnd);
  HMENU m = it != g_system_menus.end() ? it->second : nullptr;
  if (bRevert && m) {
    menu_destroy(m);
    g_system_menus.erase(it);
    m = nullptr;
  } else if (!bRevert && !m) {
    m = g_system_menus[hWnd] = system_menu(style);
  }
  menu_unlock();
  return bRevert ? nullptr : m;
}

int wm_menu_bar_height(HWND hwnd) {
  HMENU m = GetMenu(hwnd);
  return m ? GetSystemMetrics(SM_CYMENU) : 0;
}

void wm_menu_window_gone(HWND hwnd) {
  HMENU bar = GetMenu(hwnd);
  menu_lock();
  if (bar) menu_destroy(bar);
  auto it = g_system_menus.find(hwnd);
  if (it != g_system_menus.end()) {
    menu_destroy(it->second);
    g_system_menus.erase(it);
  }
  menu_unlock();
}
