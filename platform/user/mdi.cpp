// The multiple-document interface: the "MDIClient" class, the default
// procedures of the frame and the document windows, the window list.
#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "system_classes.h"
#include "wm_state.h"

namespace {

// Keeps one MdiState for each client window and moves it along as messages arrive. Keys, menu
// commands and system commands reach the frame, the document or TranslateMDISysAccel, which turn
// them into WM_MDI messages for the client; kv_mdiclient_proc then calls the helpers that
// activate, create, destroy or place windows. Those helpers read or write the state in short
// locked steps and call the window functions between them, because such calls can send messages
// that come back into this code. The window list and the frame's bar are brought up to date after
// the state has changed.
struct MdiState {
  HMENU window_menu = nullptr;
  UINT first = 0;
  HWND active = nullptr;
  bool maximized = false;        // the active document window fills the client
  HMENU frame_sysmenu = nullptr;  // the item put first on the frame's bar when maximized
  std::vector<HWND> children;     // in creation order; ids first, first + 1, ...
};

// Not recursive: a thread that holds it must not send a message or call a window function that may
// send one, since client_of and with_state take it again.
std::mutex g_mdi_lock;
std::map<HWND, MdiState> g_clients;

// Runs f under the lock and makes an empty state if the client has none. The plain auto return
// type drops references, so callers get copies that stay valid after the lock is released.
template <typename F>
auto with_state(HWND client, F f) {
  std::lock_guard<std::mutex> guard(g_mdi_lock);
  MdiState& s = g_clients[client];
  return f(s);
}

HWND frame_of(HWND client) { return GetParent(client); }

// The window list: a separator and "&n title" items after the window menu's
// own items, the active window checked.
// The window list (and the separator before it) taken off the end of a
// window menu.
void clear_list(HMENU menu, UINT first) {
  while (GetMenuItemCount(menu) > 0) {
    int last = GetMenuItemCount(menu) - 1;
    UINT id = GetMenuItemID(menu, last);
    UINT state = GetMenuState(menu, (UINT)last, MF_BYPOSITION);
    bool listed = id >= first && id < first + 0x1000;
    if (!listed && !(state & MF_SEPARATOR)) break;
    DeleteMenu(menu, (UINT)last, MF_BYPOSITION);
    if (!listed) break;  // the separator before the list
  }
}

// Rebuilds the list from nothing instead of patching it, so it can be called after any change of
// title, order or active window. The state is copied out first because GetWindowTextA sends a
// message to the document, whose procedure takes the lock.
void refresh_list(HWND client) {
  auto [menu, first, active, children] = with_state(client, [](MdiState& s) {
    return std::make_tuple(s.window_menu, s.first, s.active, s.children);
  });
  if (!menu) return;
  clear_list(menu, first);
  if (children.empty()) return;
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  for (size_t i = 0; i < children.size(); ++i) {
    char title[256], item[300];
    GetWindowTextA(children[i], title, sizeof title);
    // Item is larger than title, so the ampersand, the number and the blank fit before even the
    // longest title that was read.
    snprintf(item, sizeof item, "&%u %s", (unsigned)(i + 1), title);
    AppendMenuA(menu, children[i] == active ? MF_CHECKED : 0, first + i, item);
  }
}

// The document windows in z-order (the top first), visible ones only.
std::vector<HWND> stacked(HWND client) {
  std::vector<HWND> out;
  for (HWND h = GetWindow(client, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    if (IsWindowVisible(h)) out.push_back(h);
  return out;
}

// The maximized document window's system menu appears as a text-less first
// item of the frame's bar.
void show_child_sysmenu(HWND client, HWND child, bool on) {
  HWND frame = frame_of(client);
  HMENU bar = GetMenu(frame);
  HMENU shown = with_state(client, [](MdiState& s) { return s.frame_sysmenu; });
  if (bar && shown) {
    // RemoveMenu, unlike DeleteMenu, leaves the popup alive; it is the document's system menu and
    // not the bar's to destroy.
    RemoveMenu(bar, 0, MF_BYPOSITION);
    with_state(client, [](MdiState& s) { return s.frame_sysmenu = nullptr; });
  }
  if (bar && on && child) {
    HMENU sys = GetSystemMenu(child, FALSE);
    InsertMenuA(bar, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, (UINT_PTR)sys, nullptr);
    with_state(client, [sys](MdiState& s) { return s.frame_sysmenu = sys; });
  }
  if (bar) DrawMenuBar(frame);
}

// The one place where the active document changes from one window to another. A null child means
// that none is active any more.
void activate(HWND client, HWND child) {
  HWND old = with_state(client, [](MdiState& s) { return s.active; });
  if (old == child) return;
  bool maximized = with_state(client, [child](MdiState& s) {
    // Stored before any message goes out: SetFocus below sends WM_SETFOCUS, DefMDIChildProcA calls
    // activate again, and that inner call must find child already active and return.
    s.active = child;
    return s.maximized;
  });
  if (old) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    // Both documents get the old window in wParam and the new one in lParam, so each can tell
    // whether it is losing or gaining activation.
    SendMessageA(old, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)child);
  }
  if (child) {
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The maximized state passes from the old window to the new one, and the item on the bar with
    // it.
    if (maximized && old) {
      ShowWindow(old, SW_RESTORE);
      ShowWindow(child, SW_MAXIMIZE);
      show_child_sysmenu(client, child, true);
    }
    SendMessageA(child, WM_NCACTIVATE, TRUE, 0);
    SendMessageA(child, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)child);
    HWND focus = GetFocus();
    // Focus moves only while the frame is the active window, and it stays where it is if a control
    // inside the child already has it.
    if (GetActiveWindow() == frame_of(client) && (!focus || !IsChild(child, focus))) SetFocus(child);
  }
  refresh_list(client);
}

// The position of a new document window: staggered by a caption and a frame.
RECT default_place(const RECT& r, size_t n) {
  int spacing = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) - 1;
  int stagger = std::max(1, (int)(r.bottom / (3 * spacing)));
  int at = spacing * (int)(n % (size_t)(stagger + 1));
  return RECT{at, at, at + r.right - stagger * spacing, at + r.bottom - stagger * spacing};
}

HWND create_child(HWND client, const MDICREATESTRUCTA* cs) {
  size_t n = with_state(client, [](MdiState& s) { return s.children.size(); });
  UINT first = with_state(client, [](MdiState& s) { return s.first; });
  RECT area;
  GetClientRect(client, &area);
  RECT place = default_place(area, n);
  // CW_USEDEFAULT in x decides for y as well, and in cx for cy; the values given in y and cy are
  // then ignored.
  int x = cs->x == CW_USEDEFAULT ? place.left : cs->x, y = cs->x == CW_USEDEFAULT ? place.top : cs->y;
  int cx = cs->cx == CW_USEDEFAULT ? place.right - place.left : cs->cx;
  int cy = cs->cx == CW_USEDEFAULT ? place.bottom - place.top : cs->cy;
  DWORD style = cs->style | WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                WS_MAXIMIZEBOX;
  // Created hidden and shown only after it is in children, so that a list refresh set off by
  // showing it already finds it. The id is first plus the number of windows so far: with first =
  // 200, the third gets 202.
  HWND child = CreateWindowExA(WS_EX_MDICHILD, cs->szClass, cs->szTitle, style & ~WS_VISIBLE, x, y, cx, cy, client,
                               (HMENU)(UINT_PTR)(first + n), (HINSTANCE)cs->hOwner, (LPVOID)cs);
  if (!child) return nullptr;
  with_state(client, [child](MdiState& s) {
    s.children.push_back(child);
    return 0;
  });
  ShowWindow(child, SW_SHOW);
  activate(client, child);
  return child;
}

// The successor is activated while the old window still exists, so the old one can receive its
// deactivation messages.
void destroy_child(HWND client, HWND child) {
  bool was_active = with_state(client, [child](MdiState& s) { return s.active == child; });
  if (was_active) {
    // The successor is the topmost visible document other than the one going.
    std::vector<HWND> order = stacked(client);
    HWND next = nullptr;
    for (HWND h : order)
      if (h != child) {
        next = h;
        break;
      }
    // With no successor the item must leave the bar now, as its popup belongs to the window about
    // to be destroyed.
    if (with_state(client, [](MdiState& s) { return s.maximized; }) && !next) {
      show_child_sysmenu(client, nullptr, false);
      with_state(client, [](MdiState& s) { return s.maximized = false; });
    }
    activate(client, next);
  }
  DestroyWindow(child);
  // The later windows move up by one in the list and in their ids.
  std::vector<HWND> rest = with_state(client, [child](MdiState& s) {
    std::erase(s.children, child);
    if (s.active == child) s.active = nullptr;
    return s.children;
  });
  UINT first = with_state(client, [](MdiState& s) { return s.first; });
  // Ids stay without gaps, because DefFrameProcA uses id - first as an index into children. Of
  // 200, 201 and 202, destroying 201 turns 202 into 201.
  for (size_t i = 0; i < rest.size(); ++i) SetWindowLongA(rest[i], GWL_ID, (LONG)(first + i));
  refresh_list(client);
}

// Lines the minimised document windows up in the icon slots of the client
// area, in the order of the window list. Answers the height their rows take
// from the bottom of the area (0 when none is minimised).
int arrange_icons(HWND client) {
  RECT area;
  GetClientRect(client, &area);
  std::vector<HWND> children = with_state(client, [](MdiState& s) { return s.children; });
  int n = 0;
  LONG top = area.bottom;
  for (HWND h : children) {
    if (!IsIconic(h)) continue;
    // The slot number grows only for minimised windows, so the others leave no holes.
    RECT slot = wm_icon_slot(area, n++);
    SetWindowPos(h, nullptr, slot.left, slot.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    top = std::min(top, slot.top);
  }
  if (!n) return 0;
  // For slots 24 high in an area of 200, two rows put top at 152 and give 48, plus half the
  // difference between icon spacing and icon height.
  return area.bottom - top + (GetSystemMetrics(SM_CYMINSPACING) - GetSystemMetrics(SM_CYMINIMIZED)) / 2;
}

// The client area that tiling and cascading share: the icons lined up first
// keep their rows.
RECT area_above_icons(HWND client) {
  int icons = arrange_icons(client);
  RECT r;
  GetClientRect(client, &r);
  // Icon rows taller than the client give an empty area, not a negative height.
  r.bottom = std::max(r.top, r.bottom - icons);
  return r;
}

void tile(HWND client, WPARAM how) {
  std::vector<HWND> wins;
  for (HWND h : stacked(client))
    if (!IsIconic(h) && !((how & MDITILE_SKIPDISABLED) && !IsWindowEnabled(h))) wins.push_back(h);
  // Called before the check for an empty list, so the icons are lined up even when there is
  // nothing to tile.
  RECT r = area_above_icons(client);
  if (wins.empty()) return;
  int total = (int)wins.size();
  // Five windows give 2 rows and 5 / 2 = 2 columns. The first column takes two, and the last takes
  // the remaining three.
  int rows = (int)sqrt((double)total), columns = total / rows;
  if (how & MDITILE_HORIZONTAL) std::swap(rows, columns);
  int xsize = r.right / columns, ysize = r.bottom / rows;
  size_t i = 0;
  for (int c = 1, x = 0; c <= columns && i < wins.size(); ++c, x += xsize) {
    if (c == columns) {
      // The last column takes whatever is left over, with its own height: three windows in 200 get
      // 66 each, and 2 pixels stay free at the bottom.
      rows = total - (int)i;
      ysize = r.bottom / rows;
    }
    for (int row = 0, y = 0; row < rows && i < wins.size(); ++row, y += ysize)
      SetWindowPos(wins[i++], nullptr, x, y, xsize, ysize, SWP_NOACTIVATE | SWP_NOZORDER);
  }
}

void cascade(HWND client) {
  std::vector<HWND> wins = stacked(client);
  std::reverse(wins.begin(), wins.end());  // the bottom first, the active last and on top
  RECT area = area_above_icons(client);
  size_t n = 0;
  for (HWND h : wins) {
    if (IsIconic(h)) continue;
    RECT p = default_place(area, n++);
    SetWindowPos(h, nullptr, p.left, p.top, p.right - p.left, p.bottom - p.top, SWP_NOACTIVATE | SWP_NOZORDER);
  }
}

void set_maximized(HWND client, HWND child, bool on) {
  // Set before ShowWindow, so that messages sent during the change already see the new state.
  with_state(client, [on](MdiState& s) { return s.maximized = on; });
  ShowWindow(child, on ? SW_MAXIMIZE : SW_RESTORE);
  show_child_sysmenu(client, child, on);
}

HWND client_of(HWND child) {
  HWND parent = GetParent(child);
  std::lock_guard<std::mutex> guard(g_mdi_lock);
  // Uses count and not operator[], so asking about a parent that is no MDI client adds no entry
  // for it.
  return g_clients.count(parent) ? parent : nullptr;
}

}  // namespace

LRESULT CALLBACK kv_mdiclient_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_CREATE: {
      auto* ccs = (const CLIENTCREATESTRUCT*)((const CREATESTRUCTA*)lparam)->lpCreateParams;
      // This first use makes the client's entry, by which client_of knows it. Without a
      // CLIENTCREATESTRUCT there is no window menu, and refresh_list then does nothing.
      with_state(hwnd, [ccs](MdiState& s) {
        if (ccs) {
          s.window_menu = ccs->hWindowMenu;
          s.first = ccs->idFirstChild;
        }
        return 0;
      });
      return 0;
    }
    case WM_NCDESTROY: {
      std::lock_guard<std::mutex> guard(g_mdi_lock);
      g_clients.erase(hwnd);
      return 0;
    }
    case WM_MDICREATE: return (LRESULT)create_child(hwnd, (const MDICREATESTRUCTA*)lparam);
    case WM_MDIDESTROY: destroy_child(hwnd, (HWND)wparam); return 0;
    case WM_MDIACTIVATE: activate(hwnd, (HWND)wparam); return 0;
    case WM_MDIGETACTIVE: {
      auto [active, maximized] = with_state(hwnd, [](MdiState& s) { return std::make_pair(s.active, s.maximized); });
      if (lparam) *(BOOL*)lparam = maximized;
      return (LRESULT)active;
    }
    case WM_MDINEXT: {
      std::vector<HWND> order = stacked(hwnd);
      if (order.size() < 2) return 0;
      HWND from = wparam ? (HWND)wparam : with_state(hwnd, [](MdiState& s) { return s.active; });
      auto it = std::find(order.begin(), order.end(), from);
      if (it == order.end()) return 0;
      // Next: the bottom window comes up; previous: the one below.
      activate(hwnd, lparam ? *(it + 1 == order.end() ? order.begin() : it + 1) : order.back());
      return 0;
    }
    case WM_MDIMAXIMIZE: set_maximized(hwnd, (HWND)wparam, true); return 0;
    case WM_MDIRESTORE: set_maximized(hwnd, (HWND)wparam, false); return 0;
    case WM_MDITILE: tile(hwnd, wparam); return TRUE;
    case WM_MDICASCADE: cascade(hwnd); return TRUE;
    case WM_MDIICONARRANGE: arrange_icons(hwnd); return 0;
    case WM_MDISETMENU: {
      HWND frame = frame_of(hwnd);
      HMENU old = GetMenu(frame);
      if (lparam) {
        // The list leaves the old window menu for the new one.
        auto [before, first] = with_state(hwnd, [](MdiState& s) { return std::make_pair(s.window_menu, s.first); });
        // Cleared before window_menu is replaced, because refresh_list knows only the current
        // menu.
        if (before) clear_list(before, first);
        with_state(hwnd, [lparam](MdiState& s) { return s.window_menu = (HMENU)lparam; });
      }
      if (wparam) SetMenu(frame, (HMENU)wparam);
      refresh_list(hwnd);
      return (LRESULT)old;
    }
    case WM_MDIREFRESHMENU: refresh_list(hwnd); return (LRESULT)GetMenu(frame_of(hwnd));
    case WM_SIZE: {
      auto [active, maximized] = with_state(hwnd, [](MdiState& s) { return std::make_pair(s.active, s.maximized); });
      // A maximized document follows the client's new size.
      if (active && maximized) SetWindowPos(active, nullptr, 0, 0, LOWORD(lparam), HIWORD(lparam), SWP_NOZORDER);
      return 0;
    }
    default: return DefWindowProcA(hwnd, msg, wparam, lparam);
  }
}

// Without a client, as while the frame is still being created, everything goes to DefWindowProcA.
LRESULT WINAPI DefFrameProcA(HWND hWnd, HWND hWndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (hWndMDIClient) switch (uMsg) {
      case WM_COMMAND: {
        auto [first, children, active] = with_state(
            hWndMDIClient, [](MdiState& s) { return std::make_tuple(s.first, s.children, s.active); });
        UINT id = LOWORD(wParam);
        // Anything outside the ids in use falls through, so the frame's own commands still reach
        // DefWindowProcA.
        if (id >= first && id < first + children.size()) {
          SendMessageA(hWndMDIClient, WM_MDIACTIVATE, (WPARAM)children[id - first], 0);
          return 0;
        }
        // The commands of the maximized window's system menu on the bar go to it.
        if (id >= 0xF000 && active) return SendMessageA(active, WM_SYSCOMMAND, wParam, lParam);
        break;
      }
      case WM_SIZE: MoveWindow(hWndMDIClient, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE); return 0;
      case WM_SETFOCUS: SetFocus(hWndMDIClient); return 0;
      default: break;
    }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

LRESULT WINAPI DefMDIChildProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  HWND client = client_of(hWnd);
  if (client) switch (uMsg) {
      case WM_CLOSE: SendMessageA(client, WM_MDIDESTROY, (WPARAM)hWnd, 0); return 0;
      case WM_SETTEXT: {
        // The default procedure stores the title first; the list reads it back afterwards.
        LRESULT r = DefWindowProcA(hWnd, uMsg, wParam, lParam);
        refresh_list(client);
        return r;
      }
      case WM_CHILDACTIVATE:
      case WM_SETFOCUS:
        activate(client, hWnd);
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
      case WM_SYSCOMMAND:
        // The low four bits of a system command are used by the system and must be masked off
        // before comparing.
        switch (wParam & 0xFFF0) {
          case SC_MAXIMIZE: SendMessageA(client, WM_MDIMAXIMIZE, (WPARAM)hWnd, 0); return 0;
          case SC_RESTORE: SendMessageA(client, WM_MDIRESTORE, (WPARAM)hWnd, 0); return 0;
          case SC_NEXTWINDOW: SendMessageA(client, WM_MDINEXT, 0, 0); return 0;
          case SC_PREVWINDOW: SendMessageA(client, WM_MDINEXT, 0, 1); return 0;
          default: break;
        }
        break;
      default: break;
    }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

BOOL WINAPI TranslateMDISysAccel(HWND hWndClient, LPMSG lpMsg) {
  if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)) return FALSE;
  // A negative key state means the key is down: Ctrl must be held and Alt must not.
  if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return FALSE;
  HWND active = (HWND)SendMessageA(hWndClient, WM_MDIGETACTIVE, 0, 0);
  if (!active) return FALSE;
  WPARAM command;
  switch (lpMsg->wParam) {
    case VK_F4: command = SC_CLOSE; break;
    case VK_F6:
    case VK_TAB: command = GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW; break;
    default: return FALSE;
  }
  // Sent to the document, not the client, so its own procedure sees the command first. SC_CLOSE
  // then becomes WM_CLOSE in the default procedure and ends as WM_MDIDESTROY at the client.
  SendMessageA(active, WM_SYSCOMMAND, command, (LPARAM)lpMsg->wParam);
  return TRUE;
}
