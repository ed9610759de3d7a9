// Finding windows: by point, by z-order relation, by class and title, and
// the enumerations.
#include <string.h>
#include <strings.h>

#include <algorithm>

#include "errhandlingapi.h"
#include "winerror.h"
#include "wm_state.h"

namespace {

bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool skipped(HWND h, const std::vector<HWND>& skip) { return std::find(skip.begin(), skip.end(), h) != skip.end(); }

// With the lock held: the child of w at the screen point, descending; w when
// no visible child holds it. A disabled child holds the point for itself and
// its children are not looked at. The windows to skip hold no point.
WmWindow* deepest_at(WmWindow* w, POINT screen, const std::vector<HWND>& skip) {
  for (HWND h : w->children) {
    WmWindow* c = wm_window(h);
    if (!c || !(c->style & WS_VISIBLE) || skipped(h, skip) || !contains(wm_screen_rect(c), screen)) continue;
    return c->style & WS_DISABLED ? w : deepest_at(c, screen, skip);
  }
  return w;
}

// With the lock held: the list the window's siblings are in, nullptr when none.
std::vector<HWND> siblings_of(HWND hwnd) {
  WmWindow* w = wm_window_or_error(hwnd);
  std::vector<HWND>* list = w ? wm_siblings(w) : nullptr;
  return list ? *list : std::vector<HWND>();
}

bool class_matches(WmWindow* w, LPCSTR cls) {
  if (!cls) return true;
  if (IS_INTRESOURCE(cls)) return w->cls && w->cls->atom == (ATOM)(ULONG_PTR)cls;
  return w->cls && wm_same_name(w->cls->name, cls);
}

// With the lock held: the descendants of w, depth first in z-order.
void descendants(WmWindow* w, std::vector<HWND>* out) {
  for (HWND h : w->children) {
    out->push_back(h);
    if (WmWindow* c = wm_window(h)) descendants(c, out);
  }
}

BOOL enumerate(const std::vector<HWND>& list, WNDENUMPROC fn, LPARAM lparam) {
  for (HWND h : list)
    if (IsWindow(h) && !fn(h, lparam)) return FALSE;
  return TRUE;
}

// With the lock held: a visible child of the topmost style under w (a
// dropped list) that holds the screen point; such a child lies above every
// window, outside its parent too.
WmWindow* topmost_child_at(WmWindow* w, POINT screen, const std::vector<HWND>& skip) {
  for (HWND h : w->children) {
    WmWindow* c = wm_window(h);
    if (!c || !(c->style & WS_VISIBLE) || skipped(h, skip)) continue;
    bool dropped = (c->style & WS_CHILD) && (c->exstyle & WS_EX_TOPMOST);
    if (dropped && !(c->style & WS_DISABLED) && contains(wm_screen_rect(c), screen)) return c;
    if (WmWindow* found = topmost_child_at(c, screen, skip)) return found;
  }
  return nullptr;
}

}  // namespace

HWND wm_window_at(POINT screen, const std::vector<HWND>& skip) {
  wm_lock();
  HWND found = nullptr;
  if (WmWindow* dropped = topmost_child_at(wm_desktop(), screen, skip)) {
    found = deepest_at(dropped, screen, skip)->self;
    wm_unlock();
    return found;
  }
  for (HWND h : wm_desktop()->children) {
    WmWindow* w = wm_window(h);
    if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED) || skipped(h, skip) || !contains(w->rect, screen))
      continue;
    found = deepest_at(w, screen, skip)->self;
    break;
  }
  wm_unlock();
  return found;
}

HWND WINAPI WindowFromPoint(POINT Point) { return wm_window_at(Point, {}); }

HWND WINAPI ChildWindowFromPointEx(HWND hwndParent, POINT pt, UINT uFlags) {
  wm_lock();
  HWND found = nullptr;
  if (WmWindow* p = wm_window_or_error(hwndParent)) {
    RECT client = {0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
    if (contains(client, pt)) {
      found = p->self;
      for (HWND h : p->children) {
        WmWindow* c = wm_window(h);
        if (!c || ((uFlags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) ||
            ((uFlags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) || !contains(c->rect, pt))
          continue;
        found = h;
        break;
      }
    }
  }
  wm_unlock();
  return found;
}

HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT Point) {
  return ChildWindowFromPointEx(hWndParent, Point, CWP_ALL);
}

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
  wm_lock();
  HWND found = nullptr;
  if (WmWindow* w = wm_window_or_error(hWnd)) {
    if (uCmd == GW_OWNER) {
      found = w->owner;
    } else if (uCmd == GW_CHILD) {
      found = w->children.empty() ? nullptr : w->children.front();
    } else if (uCmd <= GW_HWNDPREV) {
      std::vector<HWND> list = siblings_of(hWnd);
      auto it = std::find(list.begin(), list.end(), hWnd);
      if (it != list.end()) {
        if (uCmd == GW_HWNDFIRST) found = list.front();
        if (uCmd == GW_HWNDLAST) found = list.back();
        if (uCmd == GW_HWNDNEXT && it + 1 != list.end()) found = *(it + 1);
        if (uCmd == GW_HWNDPREV && it != list.begin()) found = *(it - 1);
      }
    } else if (uCmd != GW_ENABLEDPOPUP) {
      SetLastError(ERROR_INVALID_PARAMETER);
    }
  }
  wm_unlock();
  return found;
}

HWND WINAPI GetTopWindow(HWND hWnd) { return GetWindow(hWnd ? hWnd : GetDesktopWindow(), GW_CHILD); }

BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  wm_lock();
  std::vector<HWND> list = wm_desktop()->children;
  wm_unlock();
  return enumerate(list, lpEnumFunc, lParam);
}

BOOL WINAPI EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!hWndParent) return EnumWindows(lpEnumFunc, lParam);
  wm_lock();
  std::vector<HWND> list;
  WmWindow* p = wm_window_or_error(hWndParent);
  if (p) descendants(p, &list);
  wm_unlock();
  return p && enumerate(list, lpEnumFunc, lParam);
}

HWND WINAPI FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass, LPCSTR lpszWindow) {
  wm_lock();
  HWND found = nullptr;
  WmWindow* p = hWndParent ? wm_window_or_error(hWndParent) : wm_desktop();
  if (p) {
    const std::vector<HWND>& list = p->children;
    auto it = hWndChildAfter ? std::find(list.begin(), list.end(), hWndChildAfter) : list.begin();
    if (hWndChildAfter && it != list.end()) ++it;
    for (; it != list.end() && !found; ++it) {
      WmWindow* w = wm_window(*it);
      if (w && class_matches(w, lpszClass) && (!lpszWindow || strcasecmp(w->text.c_str(), lpszWindow) == 0))
        found = *it;
    }
  }
  wm_unlock();
  return found;
}

HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
  return FindWindowExA(nullptr, nullptr, lpClassName, lpWindowName);
}
