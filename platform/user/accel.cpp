// Accelerator tables and the translation of their keys into commands.
#include <map>
#include <vector>

#include "errhandlingapi.h"
#include "winerror.h"
#include "kvplat_templates.h"
#include "libloaderapi.h"
#include "menu_state.h"
#include "wm_state.h"

namespace {

// Keeps accelerator tables under numeric handles and turns key messages into menu commands. Tables
// built from an array and tables read from a resource both enter through add_table, and neither
// path lets an empty one in. TranslateAcceleratorA copies the matching entry while it holds the
// menu lock, then lets go of the lock before it sends messages to the window.
std::map<UINT_PTR, std::vector<ACCEL>> g_tables;  // guarded by the menu lock
// Handles are plain numbers in steps of 4: 0x20010, then 0x20014. A number still in use is
// skipped.
UINT_PTR g_next = 0x20010;

HACCEL add_table(std::vector<ACCEL> entries) {
  // Choosing the number and storing the table happen under one lock, so two threads cannot be
  // given the same handle.
  menu_lock();
  while (g_tables.count(g_next)) g_next += 4;
  UINT_PTR h = g_next;
  g_next += 4;
  g_tables[h] = std::move(entries);
  menu_unlock();
  return (HACCEL)h;
}

bool down(int vk) { return GetKeyState(vk) < 0; }

// Does the entry match the key message?
bool matches(const ACCEL& a, const MSG& m) {
  bool alt = down(VK_MENU);
  if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
    // Modifiers must agree exactly, not just be present: an entry with FCONTROL alone does not
    // match while Shift is held as well.
    return (a.fVirt & FVIRTKEY) && a.key == (WORD)m.wParam && ((a.fVirt & FSHIFT) != 0) == down(VK_SHIFT) &&
           ((a.fVirt & FCONTROL) != 0) == down(VK_CONTROL) && ((a.fVirt & FALT) != 0) == alt;
  }
  // For character messages only Alt is compared, since Shift and Control have already shaped the
  // character in wParam.
  return !(a.fVirt & FVIRTKEY) && a.key == (WORD)m.wParam && ((a.fVirt & FALT) != 0) == alt;
}

// Is the command grayed or disabled in the menu (its item there)?
bool grayed(HMENU menu, UINT cmd) {
  UINT state = menu ? GetMenuState(menu, cmd, MF_BYCOMMAND) : (UINT)-1;
  // A command missing from the menu, or one that names a submenu, does not count as grayed.
  return state != (UINT)-1 && !(state & MF_POPUP) && (state & (MF_GRAYED | MF_DISABLED));
}

bool in_menu(HMENU menu, UINT cmd) { return menu && GetMenuState(menu, cmd, MF_BYCOMMAND) != (UINT)-1; }

}  // namespace

HACCEL WINAPI CreateAcceleratorTableA(LPACCEL paccel, int cAccel) {
  if (!paccel || cAccel <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return add_table(std::vector<ACCEL>(paccel, paccel + cAccel));
}

HACCEL WINAPI LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName) {
  HRSRC r = FindResourceA((HMODULE)hInstance, lpTableName, RT_ACCELERATOR);
  if (!r) return nullptr;
  const void* data = LockResource(LoadResource((HMODULE)hInstance, r));
  DWORD size = SizeofResource((HMODULE)hInstance, r);
  // The first pass only counts, the second fills the vector. The count ends at the entry marked
  // last, so 24 bytes whose second entry carries the mark give 2. Null data or a table without the
  // mark gives -1.
  int n = kvplat_acceltable_read(data, size, nullptr, 0);
  if (n <= 0) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  std::vector<KVACCEL_ENTRY> read((size_t)n);
  kvplat_acceltable_read(data, size, read.data(), n);
  std::vector<ACCEL> entries;
  for (const KVACCEL_ENTRY& e : read) entries.push_back(ACCEL{e.flags, e.key, e.cmd});
  return add_table(std::move(entries));
}

int WINAPI CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries) {
  menu_lock();
  auto found = g_tables.find((UINT_PTR)hAccelSrc);
  int n = -1;
  if (found != g_tables.end()) {
    const std::vector<ACCEL>& entries = found->second;
    n = (int)entries.size();
    // Without a destination the full count is returned, so a caller can size its buffer. With one,
    // a table of 5 entries and room for 3 copies 3 and returns 3.
    if (lpAccelDst) {
      n = cAccelEntries < n ? cAccelEntries : n;
      for (int k = 0; k < n; ++k) lpAccelDst[k] = entries[(size_t)k];
    }
  }
  menu_unlock();
  if (n < 0) {
    SetLastError(ERROR_INVALID_ACCEL_HANDLE);
    return 0;
  }
  return n;
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL hAccel) {
  menu_lock();
  BOOL ok = g_tables.erase((UINT_PTR)hAccel) ? TRUE : FALSE;
  menu_unlock();
  if (!ok) SetLastError(ERROR_INVALID_ACCEL_HANDLE);
  return ok;
}

int WINAPI TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
  if (!lpMsg || !IsWindow(hWnd)) return 0;
  UINT kind = lpMsg->message;
  if (kind != WM_KEYDOWN && kind != WM_SYSKEYDOWN && kind != WM_CHAR && kind != WM_SYSCHAR) return 0;
  menu_lock();
  auto table = g_tables.find((UINT_PTR)hAccTable);
  bool found = false;
  ACCEL hit = {};
  if (table == g_tables.end()) {
    SetLastError(ERROR_INVALID_ACCEL_HANDLE);
  } else {
    for (const ACCEL& a : table->second)
      if (!found && matches(a, *lpMsg)) {
        // A copy, because the table may be destroyed once the lock is released. The first matching
        // entry wins over later ones.
        hit = a;
        found = true;
      }
  }
  menu_unlock();
  if (!found) return 0;
  // The window's menu learns of the key first, so that it may update the
  // item's state; a grayed item's command is not sent.
  HMENU bar = GetMenu(hWnd);
  HMENU sys = GetWindowLongA(hWnd, GWL_STYLE) & WS_SYSMENU ? GetSystemMenu(hWnd, FALSE) : nullptr;
  // A command found in both menus belongs to the window's own menu. One found in neither is still
  // sent, as WM_COMMAND.
  bool system = !in_menu(bar, hit.cmd) && in_menu(sys, hit.cmd);
  HMENU menu = system ? sys : bar;
  if (in_menu(menu, hit.cmd) && !IsIconic(hWnd) && !GetCapture()) SendMessageA(hWnd, WM_INITMENU, (WPARAM)menu, 0);
  // The key counts as handled even though no command goes out, so the caller does not process it
  // further.
  if (grayed(menu, hit.cmd)) return 1;
  if (system)
    SendMessageA(hWnd, WM_SYSCOMMAND, hit.cmd, 0);
  else
    SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(hit.cmd, 1), 0);
  return 1;
}
