// Moving, sizing, z-order and showing windows: SetWindowPos and what is
// built on it.
#include <algorithm>

#include "errhandlingapi.h"
#include "processthreadsapi.h"
#include "window_style.h"
#include "winerror.h"
#include "wm_activation.h"
#include "wm_paint.h"
#include "wm_showtext.h"
#include "wm_state.h"
// After winuser.h, which declares the types it uses.
#include "gdi_window.h"

namespace {

// Changes a window's geometry, sibling order and visibility, and sends the messages that go with
// it. SetWindowPos is the centre: MoveWindow and ShowWindow turn their arguments into flags for
// it, and SetParent hides and shows through ShowWindow around its relinking. The shared state is
// the WmWindow record behind a handle. Messages go out with the lock released, so a window
// procedure may call back in, and SetWindowPos looks the handle up again before it goes on with
// the record.
constexpr UINT kNoChange = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
// A request counts as no change when these bits equal kNoChange. For the same place and size with
// SWP_NOZORDER, fix_flags adds SWP_NOMOVE and SWP_NOSIZE, so no WM_WINDOWPOSCHANGED follows; one
// show, hide or frame bit is enough to send it.
constexpr UINT kStatusFlags = kNoChange | SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_HIDEWINDOW;

// The casts to WORD keep a negative coordinate within its half: pack(-4, 2) gives 0x0002FFFC.
// Without the one on low, its sign bits would run over the high word.
LPARAM pack(LONG low, LONG high) { return (LPARAM)(((DWORD)(WORD)high << 16) | (WORD)low); }

LONG width(const RECT& r) { return r.right - r.left; }
LONG height(const RECT& r) { return r.bottom - r.top; }

RECT offset(RECT r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// With the lock held: the flags that say what does not change, added to
// those given, and the position filled in where it does not.
// With the lock held: the window of a handle that may be moved, shown or
// reparented; nullptr with the last error set for none and for the desktop.
WmWindow* movable(HWND hwnd) {
  WmWindow* w = wm_window_or_error(hwnd);
  if (w && w == wm_desktop()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return w;
}

// Makes numbers and flags agree both ways: a set flag overrides the numbers, and numbers equal to
// the present ones set the flag. SetWindowPos runs it before and after WM_WINDOWPOSCHANGING, so a
// handler that wants a move must also clear SWP_NOMOVE, or its x and y are put back.
void fix_flags(WmWindow* w, WINDOWPOS* pos) {
  if (pos->flags & SWP_NOMOVE) {
    pos->x = w->rect.left;
    pos->y = w->rect.top;
  } else if (pos->x == w->rect.left && pos->y == w->rect.top) {
    pos->flags |= SWP_NOMOVE;
  }
  if (pos->flags & SWP_NOSIZE) {
    pos->cx = width(w->rect);
    pos->cy = height(w->rect);
  } else if (pos->cx == width(w->rect) && pos->cy == height(w->rect)) {
    pos->flags |= SWP_NOSIZE;
  }
  // Showing a visible window or hiding a hidden one is no change, so the bit is dropped and does
  // not count in kStatusFlags.
  bool visible = (w->style & WS_VISIBLE) != 0;
  if (visible) pos->flags &= ~SWP_SHOWWINDOW;
  if (!visible) pos->flags &= ~SWP_HIDEWINDOW;
  if ((pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) == (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) pos->flags &= ~SWP_HIDEWINDOW;
  if (w->style & WS_CHILD) pos->flags |= SWP_NOACTIVATE;
}

// With the lock held: moves w in its sibling list behind after (HWND_TOP,
// HWND_BOTTOM, HWND_TOPMOST and HWND_NOTOPMOST too).
void place(WmWindow* w, HWND after) {
  std::vector<HWND>* list = wm_siblings(w);
  if (!list) return;
  // The bit has to be right before the search below, which sorts by it.
  if (after == HWND_TOPMOST) w->exstyle |= WS_EX_TOPMOST;
  if (after == HWND_NOTOPMOST) w->exstyle &= ~WS_EX_TOPMOST;
  // Taken out first, so that the positions found below are still valid when w is inserted. A w
  // placed behind itself is then not found and goes to the front.
  std::erase(*list, w->self);
  auto pos = list->begin();
  if (after == HWND_BOTTOM) {
    pos = list->end();
  } else if (after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
    auto it = std::find(list->begin(), list->end(), after);
    pos = it == list->end() ? list->begin() : it + 1;
  }
  if (!w->parent) {
    // Top-most windows stay above the others.
    auto first_plain = std::find_if(list->begin(), list->end(), [](HWND h) {
      WmWindow* o = wm_window(h);
      return o && !(o->exstyle & WS_EX_TOPMOST);
    });
    // The wanted position is clamped to w's own group. With one top-most window T in the list T,
    // A, B, a plain w sent to HWND_TOP gets position 1, below T; a top-most w sent to HWND_BOTTOM
    // gets 1 as well, above A.
    if (w->exstyle & WS_EX_TOPMOST)
      pos = std::min(pos, first_plain);
    else
      pos = std::max(pos, first_plain);
  }
  list->insert(pos, w->self);
}

}  // namespace

MINMAXINFO wm_min_max(HWND hwnd) {
  MINMAXINFO info = {};
  wm_lock();
  if (WmWindow* w = wm_window(hwnd)) {
    // A maximised window fills its parent's client area with its frame
    // outside it.
    RECT frame = wm_frame_inset(w->style, w->exstyle, RECT{0, 0, 0, 0});
    WmWindow* p = wm_window(w->parent);
    LONG pw = p ? width(p->client) : GetSystemMetrics(SM_CXSCREEN);
    LONG ph = p ? height(p->client) : GetSystemMetrics(SM_CYSCREEN);
    // With a frame of 4 on a 1024 x 768 screen this is 1032 x 776 at (-4, -4).
    info.ptMaxSize = {pw + 2 * frame.left, ph + 2 * frame.top};
    info.ptMaxPosition = {-frame.left, -frame.top};
    info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  }
  wm_unlock();
  // The values so far are only a proposal: the window procedure may overwrite them, and the caller
  // gets what it leaves.
  SendMessageA(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&info);
  return info;
}

// Reports the client area as it is now, not the numbers in pos, of which only the two client flags
// count. SetWindowPos sets those when the client area kept its origin or its size.
void wm_send_move_size(HWND hwnd, const WINDOWPOS* pos) {
  wm_lock();
  WmWindow* w = wm_window(hwnd);
  RECT client = w ? w->client : RECT{};
  DWORD style = w ? w->style : 0;
  wm_unlock();
  if (!w) return;
  if (!(pos->flags & SWP_NOCLIENTMOVE)) SendMessageA(hwnd, WM_MOVE, 0, pack(client.left, client.top));
  if (!(pos->flags & SWP_NOCLIENTSIZE)) {
    WPARAM kind = style & WS_MINIMIZE ? SIZE_MINIMIZED : style & WS_MAXIMIZE ? SIZE_MAXIMIZED : SIZE_RESTORED;
    SendMessageA(hwnd, WM_SIZE, kind, pack(width(client), height(client)));
  }
}

// Works in three steps: settle the request with WM_WINDOWPOSCHANGING, find the client area, then
// store everything under one lock and send the after-effects. A window destroyed by a handler in
// between makes it return FALSE with nothing stored.
BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  WINDOWPOS pos = {hWnd, hWndInsertAfter, X, Y, std::max(cx, 0), std::max(cy, 0), uFlags};
  wm_lock();
  WmWindow* w = movable(hWnd);
  if (w) fix_flags(w, &pos);
  wm_unlock();
  if (!w) return FALSE;
  if (!(pos.flags & SWP_NOSENDCHANGING)) SendMessageA(hWnd, WM_WINDOWPOSCHANGING, 0, (LPARAM)&pos);

  wm_lock();
  w = wm_window(hWnd);
  if (!w) {
    wm_unlock();
    return FALSE;
  }
  fix_flags(w, &pos);
  RECT old_rect = w->rect, old_client = w->client;
  RECT new_rect = {pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  // Without a new calculation the client area moves along with the window, its size unchanged.
  RECT new_client = offset(old_client, new_rect.left - old_rect.left, new_rect.top - old_rect.top);
  // A pure move skips WM_NCCALCSIZE. SWP_FRAMECHANGED forces it even when the size stays, since
  // the frame may take a different share.
  bool calc = (pos.flags & (SWP_NOSIZE | SWP_FRAMECHANGED)) != SWP_NOSIZE;
  wm_unlock();
  if (calc) {
    // The first rectangle goes in as the new window rectangle and comes back as the new client
    // area.
    NCCALCSIZE_PARAMS params = {{new_rect, old_rect, old_client}, &pos};
    SendMessageA(hWnd, WM_NCCALCSIZE, TRUE, (LPARAM)&params);
    new_client = params.rgrc[0];
  }

  wm_lock();
  w = wm_window(hWnd);
  if (!w) {
    wm_unlock();
    return FALSE;
  }
  // was_visible depends on the ancestors too and decides about painting; had_visible is the
  // window's own style bit. Both must be read before the style changes below.
  bool was_visible = wm_really_visible(w);
  bool had_visible = (w->style & WS_VISIBLE) != 0;
  w->rect = new_rect;
  w->client = new_client;
  if (!(pos.flags & SWP_NOZORDER)) place(w, pos.hwndInsertAfter);
  if (pos.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (pos.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  bool now_visible = wm_really_visible(w);
  if (new_client.left == old_client.left && new_client.top == old_client.top) pos.flags |= SWP_NOCLIENTMOVE;
  if (width(new_client) == width(old_client) && height(new_client) == height(old_client))
    pos.flags |= SWP_NOCLIENTSIZE;
  bool top_level = !(w->style & WS_CHILD) && !w->message_only;
  bool changed = (pos.flags & kStatusFlags) != kNoChange;
  bool sized = !(pos.flags & SWP_NOCLIENTSIZE) || (pos.flags & SWP_FRAMECHANGED);
  // A child draws on its top-level window's surface: where it moves from
  // the parent paints again, where it moves to the child does.
  bool moved = w->parent && !(pos.flags & SWP_NOMOVE);
  bool redraw = !(pos.flags & SWP_NOREDRAW);
  if (now_visible && redraw && (!was_visible || sized || moved)) wm_invalidate_all(w);
  WmWindow* parent = wm_window(w->parent);
  // old_rect is in the parent's client coordinates, as are the stored rectangles of a child, so it
  // names the uncovered part directly.
  if (parent && was_visible && redraw && (!now_visible || sized || moved)) wm_invalidate_part(parent, old_rect);
  wm_unlock();

  if ((pos.flags & SWP_HIDEWINDOW) && GetActiveWindow() == hWnd) wm_activate_other(hWnd);
  if (top_level && !(pos.flags & SWP_NOSIZE)) gdi_surface_set_size(hWnd, width(new_rect), height(new_rect));
  if (!(pos.flags & SWP_NOACTIVATE) && top_level && now_visible) wm_activate(hWnd, WA_ACTIVE);
  // WM_NCCALCSIZE handed out a pointer to pos, so the numbers are set again from the rectangle
  // that was stored.
  pos.x = new_rect.left;
  pos.y = new_rect.top;
  pos.cx = width(new_rect);
  pos.cy = height(new_rect);
  wm_show_placed(hWnd, old_rect, had_visible);
  if (changed) SendMessageA(hWnd, WM_WINDOWPOSCHANGED, 0, (LPARAM)&pos);
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

// Returns whether the window's own WS_VISIBLE was set before, even if a hidden parent kept it off
// the screen. Each command becomes a target rectangle, SetWindowPos flags and style bits to set or
// clear.
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  wm_lock();
  WmWindow* w = movable(hWnd);
  bool visible = w && (w->style & WS_VISIBLE);
  bool child = w && (w->style & WS_CHILD);
  DWORD style = w ? w->style : 0;
  RECT rect = w ? w->rect : RECT{};
  RECT parent_client = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (WmWindow* p = w ? wm_window(w->parent) : nullptr)
    parent_client = RECT{0, 0, width(p->client), height(p->client)};
  // A window that is already minimised keeps its place instead of taking another slot.
  RECT icon = w ? (style & WS_MINIMIZE ? rect : wm_free_icon_slot(w, parent_client)) : RECT{};
  wm_unlock();
  if (!w) return FALSE;

  bool show = nCmdShow != SW_HIDE;
  UINT flags = SWP_NOSIZE | SWP_NOMOVE;
  RECT target = rect;
  DWORD set = 0, clear = 0;
  switch (nCmdShow) {
    case SW_HIDE:
      if (!visible) return FALSE;
      flags |= SWP_HIDEWINDOW;
      // Hiding a window that is not active leaves activation and z-order alone.
      if (GetActiveWindow() != hWnd) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: {
      set = WS_MINIMIZE, clear = WS_MAXIMIZE;
      target = icon;
      flags = SWP_SHOWWINDOW | SWP_FRAMECHANGED | (nCmdShow == SW_SHOWMINIMIZED ? 0 : SWP_NOACTIVATE);
      break;
    }
    case SW_SHOWMAXIMIZED: {
      set = WS_MAXIMIZE, clear = WS_MINIMIZE;
      MINMAXINFO info = wm_min_max(hWnd);
      target = RECT{info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
                    info.ptMaxPosition.y + info.ptMaxSize.y};
      flags = SWP_SHOWWINDOW | SWP_FRAMECHANGED;
      break;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      // Only a minimised or maximised window has something to restore; otherwise these commands
      // are a plain show.
      if (style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        clear = WS_MINIMIZE | WS_MAXIMIZE;
        target = w->restored;
        flags = SWP_SHOWWINDOW | SWP_FRAMECHANGED;
        break;
      }
      [[fallthrough]];
    default:  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE
      if (visible) return TRUE;
      flags |= SWP_SHOWWINDOW;
      if (nCmdShow == SW_SHOWNA || nCmdShow == SW_SHOWNOACTIVATE) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
      break;
  }
  if (child) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
  if (set || clear) {
    wm_lock();
    if (WmWindow* v = wm_window(hWnd)) {
      // Saved only when leaving the normal state. Going from minimised to maximised must not
      // replace the normal rectangle with the icon's.
      if (!(v->style & (WS_MINIMIZE | WS_MAXIMIZE))) v->restored = v->rect;
      // The style changes before SetWindowPos runs, because the frame calculation and the kind in
      // WM_SIZE depend on it.
      v->style = (v->style & ~clear) | set;
    }
    wm_unlock();
    flags &= ~(SWP_NOSIZE | SWP_NOMOVE);
  }
  if (show != visible) SendMessageA(hWnd, WM_SHOWWINDOW, show, 0);
  SetWindowPos(hWnd, HWND_TOP, target.left, target.top, width(target), height(target), flags);
  return visible;
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
  return wm_locked([=] {
    WmWindow* w = wm_window(hWnd);
    return w && wm_really_visible(w);
  });
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
  return wm_locked([=] {
    WmWindow* w = wm_window(hWnd);
    return w && !(w->style & WS_DISABLED);
  });
}

BOOL WINAPI IsIconic(HWND hWnd) { return IsWindow(hWnd) && (GetWindowLongA(hWnd, GWL_STYLE) & WS_MINIMIZE); }

BOOL WINAPI IsZoomed(HWND hWnd) { return IsWindow(hWnd) && (GetWindowLongA(hWnd, GWL_STYLE) & WS_MAXIMIZE); }

// Returns whether the window was disabled before, not whether the call worked.
BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
  wm_lock();
  WmWindow* w = movable(hWnd);
  bool was_disabled = w && (w->style & WS_DISABLED);
  wm_unlock();
  if (!w || was_disabled == !bEnable) return was_disabled;
  if (bEnable) {
    window_style_set_quietly(hWnd, GWL_STYLE, GetWindowLongA(hWnd, GWL_STYLE) & ~WS_DISABLED);
  } else {
    // Sent while the window is still enabled; the focus goes after the style bit is set, and
    // WM_ENABLE comes last, when the new state is in place.
    SendMessageA(hWnd, WM_CANCELMODE, 0, 0);
    window_style_set_quietly(hWnd, GWL_STYLE, GetWindowLongA(hWnd, GWL_STYLE) | WS_DISABLED);
    HWND focus = GetFocus();
    if (focus && (focus == hWnd || IsChild(hWnd, focus))) SetFocus(nullptr);
  }
  SendMessageA(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
  return was_disabled;
}

// Returns the old parent, the desktop for a top-level window, or nullptr on failure. The stored
// rectangle stays, so a child at (5, 6) is at (5, 6) in its new parent; WS_CHILD is not touched
// either.
HWND WINAPI SetParent(HWND hWndChild, HWND hWndNewParent) {
  wm_lock();
  WmWindow* w = movable(hWndChild);
  WmWindow* np = hWndNewParent ? wm_window_or_error(hWndNewParent) : wm_desktop();
  HWND old = nullptr;
  bool visible = false;
  if (w && np && (np == w || wm_filter_matches(w->self, np->self))) {
    SetLastError(ERROR_INVALID_PARAMETER);  // a window cannot become its own descendant
    w = nullptr;
  }
  if (w && np) {
    old = w->parent ? w->parent : wm_desktop()->self;
    visible = (w->style & WS_VISIBLE) != 0;
  }
  wm_unlock();
  if (!w || !np) return nullptr;
  // Hidden while still linked to the old parent, so that SetWindowPos invalidates the area there.
  if (visible) ShowWindow(hWndChild, SW_HIDE);
  wm_lock();
  // Hiding sends messages, so either window may be gone by now; then the links stay as they are.
  if ((w = wm_window(hWndChild)) && (np = hWndNewParent ? wm_window(hWndNewParent) : wm_desktop())) {
    // Must come before the parent changes: wm_siblings finds the list from the window's present
    // links, and the second call below is to give the new one.
    if (std::vector<HWND>* list = wm_siblings(w)) std::erase(*list, w->self);
    bool to_desktop = np == wm_desktop();
    w->parent = to_desktop ? nullptr : np->self;
    if (!to_desktop) w->owner = nullptr;
    if (std::vector<HWND>* list = wm_siblings(w)) list->insert(list->begin(), w->self);
  }
  wm_unlock();
  if (visible) ShowWindow(hWndChild, SW_SHOWNA);
  return old;
}
