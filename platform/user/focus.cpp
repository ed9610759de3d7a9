// Activation, the foreground window and the keyboard focus.
#include <algorithm>
#include <utility>

#include "errhandlingapi.h"
#include "processthreadsapi.h"
#include "winerror.h"
#include "wm_activation.h"
#include "wm_state.h"

namespace {

HWND g_foreground = nullptr;  // guarded by the window-manager lock

// With the lock held: the top-level windows of a thread, in z-order.
std::vector<HWND> top_levels_of(DWORD tid) {
  std::vector<HWND> list;
  for (HWND h : wm_desktop()->children)
    if (WmWindow* w = wm_window(h); w && w->tid == tid) list.push_back(h);
  return list;
}

bool can_activate(WmWindow* w) { return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED); }

// The queue of the thread of a window (the caller's for nullptr).
WmQueue* queue_for(HWND hwnd) {
  WmWindow* w = wm_window(hwnd);
  return w ? w->queue : wm_queue_self();
}

LPARAM tid_param(DWORD tid) { return (LPARAM)tid; }

}  // namespace

HWND wm_foreground() { return g_foreground; }

HWND wm_activate(HWND top, int how) {
  wm_lock();
  WmQueue* q = queue_for(top);
  HWND old = q->active;
  HWND old_foreground = g_foreground;
  WmWindow* w = wm_window(top);
  if (old == top && g_foreground == top) {
    wm_unlock();
    return old;
  }
  if (w) {
    if (std::vector<HWND>* list = wm_siblings(w)) {
      std::erase(*list, top);
      auto first_plain = std::find_if(list->begin(), list->end(), [](HWND h) {
        WmWindow* o = wm_window(h);
        return o && !(o->exstyle & WS_EX_TOPMOST);
      });
      list->insert(w->exstyle & WS_EX_TOPMOST ? list->begin() : first_plain, top);
    }
  }
  q->active = top;
  g_foreground = top;
  WmWindow* prev = wm_window(old_foreground);
  DWORD old_tid = prev ? prev->tid : 0;
  DWORD new_tid = w ? w->tid : 0;
  std::vector<HWND> leaving = old_tid != new_tid && old_tid ? top_levels_of(old_tid) : std::vector<HWND>();
  std::vector<HWND> coming = old_tid != new_tid && new_tid ? top_levels_of(new_tid) : std::vector<HWND>();
  // The thread that had the foreground loses its active window and focus.
  HWND other_focus = nullptr;
  if (prev && prev->queue != q && prev->queue->active == old_foreground) {
    prev->queue->active = nullptr;
    other_focus = std::exchange(prev->queue->focus, nullptr);
  }
  wm_unlock();

  // The window losing the activation in top's thread, and the foreground
  // window of another thread.
  for (HWND losing : {old, old_foreground == old ? nullptr : old_foreground}) {
    if (!losing || losing == top || !IsWindow(losing)) continue;
    SendMessageA(losing, WM_NCACTIVATE, FALSE, (LPARAM)top);
    SendMessageA(losing, WM_ACTIVATE, MAKELONG(WA_INACTIVE, IsIconic(losing)), (LPARAM)top);
  }
  if (other_focus && IsWindow(other_focus)) SendMessageA(other_focus, WM_KILLFOCUS, 0, 0);
  for (HWND h : leaving) SendMessageA(h, WM_ACTIVATEAPP, FALSE, tid_param(new_tid));
  for (HWND h : coming) SendMessageA(h, WM_ACTIVATEAPP, TRUE, tid_param(old_tid));
  if (top && IsWindow(top)) {
    SendMessageA(top, WM_NCACTIVATE, TRUE, (LPARAM)old);
    SendMessageA(top, WM_ACTIVATE, MAKELONG(how, IsIconic(top)), (LPARAM)old);
  }
  // The focus follows the activation when the window procedure left it out.
  HWND focus = GetFocus();
  if (top && GetActiveWindow() == top && focus != top && !IsChild(top, focus)) SetFocus(top);
  if (!top && focus) SetFocus(nullptr);
  return old;
}

void wm_activate_other(HWND leaving) {
  wm_lock();
  WmWindow* w = wm_window(leaving);
  HWND next = nullptr;
  if (WmWindow* owner = w ? wm_window(w->owner) : nullptr; can_activate(owner) && !owner->destroying) {
    next = owner->self;
  } else if (w) {
    for (HWND h : top_levels_of(w->tid)) {
      WmWindow* o = wm_window(h);
      if (h != leaving && can_activate(o) && !o->destroying && !o->message_only) {
        next = h;
        break;
      }
    }
  }
  wm_unlock();
  wm_activate(next, WA_ACTIVE);
}

HWND WINAPI SetActiveWindow(HWND hWnd) {
  wm_lock();
  WmWindow* w = hWnd ? wm_window_or_error(hWnd) : nullptr;
  bool ok = !hWnd || (w && w->tid == GetCurrentThreadId() && !(w->style & WS_CHILD));
  wm_unlock();
  if (!ok) return nullptr;
  return wm_activate(hWnd, WA_ACTIVE);
}

HWND WINAPI GetActiveWindow(void) {
  return wm_locked([] { return wm_queue_self()->active; });
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
  wm_lock();
  WmWindow* w = wm_top_level(wm_window_or_error(hWnd));
  // The desktop has no thread whose window could be active.
  HWND top = w && w->queue ? w->self : nullptr;
  wm_unlock();
  if (!top) return FALSE;
  wm_activate(top, WA_ACTIVE);
  return TRUE;
}

HWND WINAPI GetForegroundWindow(void) {
  return wm_locked([] { return g_foreground; });
}

HWND WINAPI SetFocus(HWND hWnd) {
  wm_lock();
  WmWindow* w = hWnd ? wm_window_or_error(hWnd) : nullptr;
  if (w && w->tid != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    w = nullptr;
  }
  WmWindow* top = wm_top_level(w);
  HWND top_hwnd = top ? top->self : nullptr;
  bool activate = top && wm_queue_self()->active != top_hwnd;
  wm_unlock();
  if (hWnd && !w) return nullptr;
  if (activate) {
    wm_activate(top_hwnd, WA_ACTIVE);
    if (GetFocus() == hWnd) return nullptr;
  }
  wm_lock();
  WmQueue* q = wm_queue_self();
  HWND old = q->focus;
  if (old == hWnd) {
    wm_unlock();
    return old;
  }
  q->focus = hWnd;
  wm_unlock();
  if (old && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, (WPARAM)hWnd, 0);
  if (hWnd && GetFocus() == hWnd) SendMessageA(hWnd, WM_SETFOCUS, (WPARAM)old, 0);
  return old;
}

HWND WINAPI GetFocus(void) {
  return wm_locked([] { return wm_queue_self()->focus; });
}
