// Menu loops: a popup tracked for its owner, the menu bar opened from the
// keyboard or a click. A loop asks the modal responder what the user does:
// choose a command, go on with the input already queued, or close; without
// an answer it waits for the person at a display, and headless it closes.
#include <ctype.h>

#include "errhandlingapi.h"
#include "winerror.h"
#include "menu_state.h"
#include "responder.h"
#include "wm_input.h"
#include "wm_menu.h"
#include "wm_state.h"

namespace {

struct Track {
  HWND owner;
  HMENU top;        // the bar, the system menu or the tracked popup
  bool popup;       // TrackPopupMenu(Ex)
  bool system;      // the system menu: the choice is a WM_SYSCOMMAND
  bool notify;      // not TPM_NONOTIFY
  HMENU open;       // the popup shown
  int hilite = -1;  // the position highlighted in it
  HWND window = nullptr;  // the window showing the open popup
};

void tell(const Track& t, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (t.notify) SendMessageA(t.owner, msg, wparam, lparam);
}

// An item's place, flags and id; a copy taken under the menu lock.
struct Seen {
  bool found = false;
  UINT flags = 0;  // as GetMenuState
  UINT id = 0;
  HMENU sub = nullptr;
};

Seen look(HMENU menu, UINT item, UINT by) {
  Seen s;
  menu_lock();
  if (MenuItem* it = menu_find(menu, item, by).item()) {
    s = Seen{true, it->type | it->state | (it->sub ? MF_POPUP : 0U), it->id, it->sub};
  }
  menu_unlock();
  return s;
}

bool choosable(const Seen& s) { return s.found && !(s.flags & (MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR)); }

// Highlights the item at pos of the open popup (WM_MENUSELECT).
void hilite(Track& t, int pos) {
  Seen s = look(t.open, (UINT)pos, MF_BYPOSITION);
  if (!s.found) return;
  t.hilite = pos;
  wm_menu_popup_hilite(t.window, pos);
  UINT flags = (s.flags & 0xFFFF) | MF_HILITE | (t.system ? MF_SYSMENU : 0);
  tell(t, WM_MENUSELECT, MAKEWPARAM(s.sub ? (UINT)pos : s.id, flags), (LPARAM)t.open);
}

// The position of the item of the mnemonic in the menu, -1 when none.
int by_mnemonic(HMENU menu, int key) {
  int found = -1;
  menu_lock();
  if (Menu* m = menu_of(menu))
    for (size_t i = 0; i < m->items.size() && found < 0; ++i)
      if (m->items[i].is_string() && menu_mnemonic(m->items[i].text) == tolower(key)) found = (int)i;
  menu_unlock();
  return found;
}

// The next position of a choosable item after from in the direction step.
int next_item(HMENU menu, int from, int step) {
  int n = GetMenuItemCount(menu);
  if (from < 0 && step < 0) from = n;  // Up with nothing highlighted takes the last item
  for (int k = 1; k <= n; ++k) {
    int pos = ((from + step * k) % n + n) % n;
    if (!(look(menu, (UINT)pos, MF_BYPOSITION).flags & MF_SEPARATOR)) return pos;
  }
  return -1;
}

// F1 asks the owner for help on the highlighted item (unless the loop tells
// it nothing); the menu stays open.
void help(const Track& t) {
  const Seen s = t.hilite >= 0 ? look(t.open, (UINT)t.hilite, MF_BYPOSITION) : Seen{};
  if (!s.found || (s.flags & MF_SEPARATOR)) return;
  HELPINFO info = {sizeof info, HELPINFO_MENUITEM, (int)s.id, (HANDLE)t.open, 0, {0, 0}};
  GetCursorPos(&info.MousePos);
  tell(t, WM_HELP, 0, (LPARAM)&info);
}

// The position of the open popup's item under the screen point, -1 when
// none (outside the popup, or on none of its items).
int item_at(const Track& t, POINT screen) {
  if (!t.window) return -1;
  POINT at = screen;
  ScreenToClient(t.window, &at);
  RECT client;
  GetClientRect(t.window, &client);
  if (!PtInRect(&client, at)) return -1;
  std::vector<RECT> items = wm_menu_popup_items(t.window);
  for (size_t i = 0; i < items.size(); ++i)
    if (PtInRect(&items[i], at)) return (int)i;
  return -1;
}

bool over_popup(const Track& t, POINT screen) {
  RECT r;
  return t.window && GetWindowRect(t.window, &r) && PtInRect(&r, screen);
}

// A mouse message for the loop: the item under the mouse is highlighted; a
// release on a choosable item chooses it; a press outside the popup closes
// it. Answers as take_input does.
int mouse(Track& t, const MSG& msg) {
  const UINT m = msg.message;
  const bool press = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_NCLBUTTONDOWN ||
                     m == WM_NCRBUTTONDOWN || m == WM_NCMBUTTONDOWN;
  if (press && !over_popup(t, msg.pt)) return -1;
  int pos = item_at(t, msg.pt);
  if (pos < 0) return 0;
  Seen s = look(t.open, (UINT)pos, MF_BYPOSITION);
  if (!(s.flags & MF_SEPARATOR)) hilite(t, pos);
  if ((m == WM_LBUTTONUP || m == WM_NCLBUTTONUP) && choosable(s)) return (int)s.id;
  return 0;
}

// The input queued for the loop, keys and mouse: arrows move, Enter
// chooses, Esc closes, F1 asks for help, a character chooses by mnemonic
// (WM_MENUCHAR when no item has it); the mouse as mouse() says. Answers 0 to
// go on, -1 to close, else the command chosen.
int take_input(Track& t) {
  MSG msg;
  while (wm_take_input(&msg)) {
    const bool from_mouse = (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
                            (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK);
    if (from_mouse) {
      if (int got = mouse(t, msg)) return got;
      continue;
    }
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) continue;
    UINT vk = (UINT)msg.wParam;
    int pos = -1;
    if (vk == VK_ESCAPE) return -1;
    if (vk == VK_F1) {
      help(t);
      continue;
    }
    if (vk == VK_DOWN || vk == VK_UP) {
      if ((pos = next_item(t.open, t.hilite, vk == VK_DOWN ? 1 : -1)) >= 0) hilite(t, pos);
      continue;
    }
    if (vk == VK_RETURN) {
      pos = t.hilite;
    } else if (isalnum((int)vk)) {
      pos = by_mnemonic(t.open, (int)vk);
      if (pos < 0) {
        LRESULT r = t.notify ? SendMessageA(t.owner, WM_MENUCHAR, MAKEWPARAM(tolower((int)vk), MF_POPUP),
                                            (LPARAM)t.open)
                             : 0;
        if (HIWORD(r) == MNC_CLOSE) return -1;
        if (HIWORD(r) == MNC_EXECUTE || HIWORD(r) == MNC_SELECT) pos = LOWORD(r);
        if (HIWORD(r) == MNC_SELECT) {
          hilite(t, pos);
          continue;
        }
      }
    } else {
      continue;
    }
    Seen s = look(t.open, (UINT)pos, MF_BYPOSITION);
    if (pos >= 0 && s.found) {
      hilite(t, pos);
      if (choosable(s)) return (int)s.id;
    }
  }
  return 0;
}

// Runs the loop on the open popup until a command is chosen (its id) or the
// menu closes (0). The popup holds the mouse meanwhile.
UINT run_loop(Track& t) {
  for (;;) {
    KVPLAT_MODAL loop = {KVPLAT_MODAL_MENU, t.owner, t.open};
    LONG_PTR value = 0;
    int answer = kvuser::modal_ask(loop, &value);
    if (answer == KVPLAT_MODAL_CLICK) {
      Seen s = look(t.top, (UINT)value, MF_BYCOMMAND);
      if (!choosable(s)) return 0;
      menu_lock();
      HMENU holder = menu_find(t.top, (UINT)value, MF_BYCOMMAND).menu;
      menu_unlock();
      tell(t, WM_MENUSELECT, MAKEWPARAM(s.id, (s.flags & 0xFFFF) | MF_HILITE | (t.system ? MF_SYSMENU : 0)),
           (LPARAM)holder);
      return s.id;
    }
    if (answer == KVPLAT_MODAL_RUN) {
      MSG peek;
      if (!PeekMessageA(&peek, nullptr, WM_NCMOUSEMOVE, WM_MOUSELAST, PM_NOREMOVE | PM_QS_INPUT))
        return 0;  // nothing would come
    } else if (answer != KVPLAT_MODAL_PASS || !wm_person_input() || !IsWindow(t.window) ||
               GetCapture() != t.window) {
      return 0;
    }
    int got = take_input(t);
    if (got < 0) return 0;
    if (got > 0) return (UINT)got;
    // Without an answer the person at the display goes on.
    if (answer == KVPLAT_MODAL_PASS) wm_wait_person_input();
  }
}

UINT run(Track& t) {
  if (t.window) SetCapture(t.window);
  UINT chosen = run_loop(t);
  if (t.window && GetCapture() == t.window) ReleaseCapture();
  return chosen;
}

// Where the popup of the bar's item at pos (or the system menu) opens: under
// the item, or under the system menu box at the window's corner.
POINT under_bar(HWND owner, int pos, bool system) {
  RECT window;
  GetWindowRect(owner, &window);
  POINT client = {0, 0};
  ClientToScreen(owner, &client);
  if (system) return POINT{window.left, client.y - wm_menu_bar_height(owner)};
  std::vector<RECT> items = wm_menu_bar_layout(owner);
  if (pos < 0 || (size_t)pos >= items.size()) return client;
  return POINT{window.left + items[pos].left, window.top + items[pos].bottom};
}

// Opens the popup at pos of the top menu (a bar or the system menu) for the
// loop: it is highlighted, WM_INITMENUPOPUP goes out and its window shows.
void open_popup(Track& t, int pos, HMENU popup) {
  Seen s = look(t.top, (UINT)pos, MF_BYPOSITION);
  if (!t.system)
    tell(t, WM_MENUSELECT, MAKEWPARAM((UINT)pos, (s.flags & 0xFFFF) | MF_HILITE), (LPARAM)t.top);
  t.open = popup;
  tell(t, WM_INITMENUPOPUP, (WPARAM)popup, MAKELPARAM(pos, t.system));
  t.window = wm_menu_popup_open(popup, t.owner, under_bar(t.owner, pos, t.system), 0);
}

// Closes the loop and hands the choice on: posted as WM_COMMAND (or
// WM_SYSCOMMAND) unless the caller takes it back.
UINT finish(const Track& t, UINT chosen, bool post) {
  if (t.window) DestroyWindow(t.window);
  tell(t, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  tell(t, WM_EXITMENULOOP, t.popup, 0);
  if (chosen && post) PostMessageA(t.owner, t.system ? WM_SYSCOMMAND : WM_COMMAND, chosen, 0);
  return chosen;
}

// Tracks the item at pos of the bar (or of the system menu when system).
void track_bar(HWND hwnd, HMENU top, int pos, bool system) {
  Track t{hwnd, top, false, system, true, nullptr};
  tell(t, WM_ENTERMENULOOP, FALSE, 0);
  tell(t, WM_INITMENU, (WPARAM)(system ? top : GetMenu(hwnd)), 0);
  UINT chosen = 0;
  if (system) {
    open_popup(t, 0, top);
    chosen = run(t);
  } else if (Seen s = look(top, (UINT)pos, MF_BYPOSITION); s.sub) {
    open_popup(t, pos, s.sub);
    chosen = run(t);
  } else if (choosable(s)) {
    // A command on the bar itself is chosen at once.
    tell(t, WM_MENUSELECT, MAKEWPARAM(s.id, (s.flags & 0xFFFF) | MF_HILITE), (LPARAM)top);
    chosen = s.id;
  }
  finish(t, chosen, true);
}

}  // namespace

void wm_menu_key(HWND hwnd, WPARAM key) {
  // The key goes to the top-level window whose bar it opens.
  wm_lock();
  WmWindow* w = wm_window(hwnd);
  w = w ? wm_top_level(w) : nullptr;
  HWND top = w ? w->self : nullptr;
  DWORD style = w ? w->style : 0;
  wm_unlock();
  if (!top) return;
  if (key == ' ') {
    if (style & WS_SYSMENU) track_bar(top, GetSystemMenu(top, FALSE), 0, true);
    return;
  }
  HMENU bar = GetMenu(top);
  if (!bar) return;
  int pos = key ? by_mnemonic(bar, (int)key) : 0;
  if (pos < 0 && key) {
    LRESULT r = SendMessageA(top, WM_MENUCHAR, MAKEWPARAM(tolower((int)key), 0), (LPARAM)bar);
    if (HIWORD(r) != MNC_EXECUTE && HIWORD(r) != MNC_SELECT) return;
    pos = LOWORD(r);
  }
  track_bar(top, bar, pos, false);
}

void wm_menu_click(HWND hwnd, POINT screen) {
  HMENU bar = GetMenu(hwnd);
  if (!bar) return;
  RECT window;
  GetWindowRect(hwnd, &window);
  POINT at = {screen.x - window.left, screen.y - window.top};
  std::vector<RECT> items = wm_menu_bar_layout(hwnd);
  for (size_t i = 0; i < items.size(); ++i)
    if (at.x >= items[i].left && at.x < items[i].right && at.y >= items[i].top && at.y < items[i].bottom)
      track_bar(hwnd, bar, (int)i, false);
}

BOOL WINAPI TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS lptpm) {
  (void)lptpm;
  menu_lock();
  bool menu_ok = menu_of(hMenu) != nullptr;
  menu_unlock();
  if (!menu_ok) return FALSE;
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Track t{hwnd, hMenu, true, false, !(uFlags & TPM_NONOTIFY), hMenu};
  tell(t, WM_ENTERMENULOOP, TRUE, 0);
  tell(t, WM_INITMENU, (WPARAM)hMenu, 0);
  tell(t, WM_INITMENUPOPUP, (WPARAM)hMenu, 0);
  t.window = wm_menu_popup_open(hMenu, hwnd, POINT{x, y}, uFlags);
  UINT chosen = finish(t, run(t), !(uFlags & TPM_RETURNCMD));
  return uFlags & TPM_RETURNCMD ? (BOOL)chosen : TRUE;
}

BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect) {
  (void)nReserved;
  (void)prcRect;
  return TrackPopupMenuEx(hMenu, uFlags, x, y, hWnd, nullptr);
}
