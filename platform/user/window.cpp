// Creating and destroying windows, with the messages of both sequences, and
// the links between windows.
#include <unistd.h>

#include <algorithm>

#include "errhandlingapi.h"
#include "processthreadsapi.h"
#include "winerror.h"
#include "wm_activation.h"
#include "wm_input.h"
#include "wm_menu.h"
#include "wm_showtext.h"
#include "wm_state.h"
// After winuser.h, which declares the types it uses.
#include "gdi_window.h"
#include "imm_window.h"

#ifndef ERROR_TLW_WITH_WSCHILD
#define ERROR_TLW_WITH_WSCHILD 1406L
#endif

namespace {

// The headless screen.
constexpr LONG kScreenWidth = 1024;
constexpr LONG kScreenHeight = 768;

LPARAM pack(LONG low, LONG high) { return (LPARAM)(((DWORD)(WORD)high << 16) | (WORD)low); }

// The rectangle of a new window; CW_USEDEFAULT gives a top-level window the
// upper left corner and three quarters of the screen, a child nothing.
RECT initial_rect(int x, int y, int cx, int cy, bool child) {
  if (x == CW_USEDEFAULT) x = y = 0;
  if (cx == CW_USEDEFAULT) {
    cx = child ? 0 : kScreenWidth * 3 / 4;
    cy = child ? 0 : kScreenHeight * 3 / 4;
  }
  return RECT{x, y, x + cx, y + cy};
}

// Makes the record of a new window and enters it in the table; nullptr (last
// error set) when the class or the parent is not there.
WmWindow* new_window(DWORD exstyle, LPCSTR class_name, DWORD style, int x, int y, int cx, int cy, HWND parent,
                     HMENU menu, HINSTANCE instance) {
  std::shared_ptr<WmClass> cls = wm_class_find(class_name, instance);
  if (!cls) return nullptr;
  bool child = (style & WS_CHILD) != 0;
  bool message_only = parent == HWND_MESSAGE;
  WmWindow* link = message_only || !parent ? nullptr : wm_window_or_error(parent);
  if (parent && !message_only && !link) return nullptr;
  if (child && !link && !message_only) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  auto* w = new WmWindow;
  w->cls = cls;
  w->proc = cls->proc;
  w->style = style & ~WS_VISIBLE;  // ShowWindow makes it visible once created
  w->exstyle = exstyle;
  w->message_only = message_only;
  w->instance = instance;
  w->extra.assign((size_t)cls->wnd_extra, 0);
  w->rect = w->client = initial_rect(x, y, cx, cy, child);
  w->tid = GetCurrentThreadId();
  w->queue = wm_queue_self();
  if (link && child) {
    w->parent = link->self;
    w->id = (LONG)(ULONG_PTR)menu;
  } else if (link) {
    // The owner of a top-level window is the top-level window of the one given.
    while (link->parent) link = wm_window(link->parent);
    w->owner = link->self;
  }
  if (!child) w->id = (LONG)(ULONG_PTR)menu;  // a top-level window's menu bar
  if (!wm_window_insert(w)) {
    delete w;
    return nullptr;
  }
  ++cls->windows;
  // A child goes below its siblings, a top-level window above the others
  // (above the top-most ones only when it is one itself).
  if (std::vector<HWND>* list = wm_siblings(w)) {
    auto pos = list->end();
    if (!w->parent)
      pos = std::find_if(list->begin(), list->end(), [w](HWND h) {
        WmWindow* o = wm_window(h);
        return (w->exstyle & WS_EX_TOPMOST) || (o && !(o->exstyle & WS_EX_TOPMOST));
      });
    list->insert(pos, w->self);
  }
  return w;
}

bool gone(HWND hwnd) {
  wm_lock();
  bool dead = wm_window(hwnd) == nullptr;
  wm_unlock();
  return dead;
}

// Marks the window and its descendants as being destroyed; FALSE when the
// window already was.
bool mark_destroying(HWND hwnd) {
  WmWindow* w = wm_window(hwnd);
  if (!w || w->destroying) return false;
  w->destroying = true;
  for (HWND child : w->children) mark_destroying(child);
  return true;
}

std::vector<HWND> children_of(HWND hwnd) {
  wm_lock();
  WmWindow* w = wm_window(hwnd);
  std::vector<HWND> list = w ? w->children : std::vector<HWND>();
  wm_unlock();
  return list;
}

// WM_DESTROY goes to a window before its children.
void send_destroy(HWND hwnd) {
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  for (HWND child : children_of(hwnd)) send_destroy(child);
}

// With the lock held: the window leaves its z-order, the table, its queue's
// posted messages and input, its timers and its input-method association.
void free_window(WmWindow* w) {
  if (std::vector<HWND>* siblings = wm_siblings(w)) std::erase(*siblings, w->self);
  HWND self = w->self;
  std::erase_if(w->queue->posted, [self](const MSG& m) { return m.hwnd == self; });
  wm_release_dropped(w->queue, self);
  std::erase_if(w->queue->input, [self](const MSG& m) { return m.hwnd == self; });
  wm_timers_remove_window(w->queue, self);
  imm_window_gone(self);
  wm_window_remove(w);
}

// WM_NCDESTROY goes to the children first; then the window is freed.
void send_nc_destroy(HWND hwnd) {
  for (HWND child : children_of(hwnd)) send_nc_destroy(child);
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  wm_menu_window_gone(hwnd);
  wm_show_destroyed(hwnd);
  wm_lock();
  WmWindow* w = wm_window(hwnd);
  bool top_level = w && !w->parent;
  if (w) free_window(w);
  wm_unlock();
  if (top_level) gdi_surface_drop(hwnd);
}

// WM_PARENTNOTIFY goes to the parent and on up while the window it comes
// from is a child that does not refuse it.
void parent_notify(HWND hwnd, UINT event) {
  wm_lock();
  std::vector<std::pair<HWND, WPARAM>> to;
  for (WmWindow* w = wm_window(hwnd); w && (w->style & WS_CHILD) && !(w->exstyle & WS_EX_NOPARENTNOTIFY) && w->parent;
       w = wm_window(w->parent))
    to.emplace_back(w->parent, MAKELONG(event, wm_window(hwnd)->id));
  wm_unlock();
  for (auto& [parent, wparam] : to) SendMessageA(parent, WM_PARENTNOTIFY, wparam, (LPARAM)hwnd);
}

// With the lock held: is hwnd w or one of its descendants?
bool within(HWND hwnd, HWND w) { return hwnd && wm_filter_matches(w, hwnd); }

// Before the destroy messages: the caret, the capture and the focus leave the
// windows going away; the activation leaves a window being destroyed.
void release_for_destruction(HWND hwnd) {
  wm_lock();
  WmQueue* q = wm_queue_self();
  WmWindow* w = wm_window(hwnd);
  bool captured = within(q->capture, hwnd);
  bool focused = within(q->focus, hwnd);
  bool active = q->active == hwnd;
  HWND parent = w && (w->style & WS_CHILD) ? w->parent : nullptr;
  wm_unlock();
  wm_caret_leaves(hwnd);
  if (captured) ReleaseCapture();
  if (active) wm_activate_other(hwnd);
  if (focused && within(GetFocus(), hwnd)) SetFocus(parent && !gone(parent) ? parent : nullptr);
}

}  // namespace

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X,
                            int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam) {
  // A top-level window made without a menu gets the one its class names.
  HMENU class_menu = nullptr;
  WNDCLASSA wc;
  if (!(dwStyle & WS_CHILD) && !hMenu && GetClassInfoA(hInstance, lpClassName, &wc) && wc.lpszMenuName)
    hMenu = class_menu = LoadMenuA(wc.hInstance, wc.lpszMenuName);
  wm_lock();
  WmWindow* w = new_window(dwExStyle, lpClassName, dwStyle, X, Y, nWidth, nHeight, hWndParent, hMenu, hInstance);
  if (!w) {
    wm_unlock();
    if (class_menu) DestroyMenu(class_menu);
    return nullptr;
  }
  HWND hwnd = w->self;
  RECT rect = w->rect;
  bool overlapped = !(dwStyle & (WS_CHILD | WS_POPUP)) && !w->message_only;
  wm_unlock();
  // A top-level window draws on a surface of its size from the start.
  if (!(dwStyle & WS_CHILD)) gdi_surface_set_size(hwnd, rect.right - rect.left, rect.bottom - rect.top);

  CREATESTRUCTA cs = {lpParam,   hInstance, hMenu,       hWndParent, (int)(rect.bottom - rect.top),
                      (int)(rect.right - rect.left), (int)rect.top, (int)rect.left, (LONG)dwStyle,
                      lpWindowName, lpClassName, dwExStyle};
  if (overlapped) wm_min_max(hwnd);
  if (!wm_call_proc(hwnd, WM_NCCREATE, 0, (LPARAM)&cs)) {
    if (!gone(hwnd)) send_nc_destroy(hwnd);
    return nullptr;
  }
  wm_call_proc(hwnd, WM_NCCALCSIZE, FALSE, (LPARAM)&rect);
  wm_lock();
  if (WmWindow* made = wm_window(hwnd)) made->client = rect;
  wm_unlock();
  wm_show_created(hwnd);
  if (wm_call_proc(hwnd, WM_CREATE, 0, (LPARAM)&cs) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The sizes sent are those of the client area after WM_CREATE, which may
  // have changed the frame (a scroll bar hidden or shown).
  wm_lock();
  if (WmWindow* made = wm_window(hwnd)) rect = made->client;
  wm_unlock();
  wm_call_proc(hwnd, WM_SIZE, SIZE_RESTORED, pack(rect.right - rect.left, rect.bottom - rect.top));
  wm_call_proc(hwnd, WM_MOVE, 0, pack(rect.left, rect.top));
  if (dwStyle & WS_CHILD) parent_notify(hwnd, WM_CREATE);
  if ((dwStyle & WS_VISIBLE) && !gone(hwnd))
    ShowWindow(hwnd, dwStyle & WS_MAXIMIZE ? SW_SHOWMAXIMIZED : dwStyle & WS_MINIMIZE ? SW_SHOWMINIMIZED : SW_SHOW);
  return gone(hwnd) ? nullptr : hwnd;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
  wm_lock();
  WmWindow* w = wm_window_or_error(hWnd);
  if (w && w->tid != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    w = nullptr;
  }
  bool first = w && mark_destroying(hWnd);
  bool child = w && (w->style & WS_CHILD);
  bool visible = w && (w->style & WS_VISIBLE);
  wm_unlock();
  if (!w) return FALSE;
  if (!first) return TRUE;  // already on its way out
  if (child) parent_notify(hWnd, WM_DESTROY);
  if (visible && child) ShowWindow(hWnd, SW_HIDE);
  if (visible && !child)
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  if (gone(hWnd)) return TRUE;
  wm_lock();
  std::vector<HWND> owned = wm_windows_owned_by(hWnd);
  wm_unlock();
  for (HWND o : owned) DestroyWindow(o);
  release_for_destruction(hWnd);
  send_destroy(hWnd);
  send_nc_destroy(hWnd);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND hWnd) { return wm_window_live(hWnd); }

HWND WINAPI GetParent(HWND hWnd) {
  wm_lock();
  HWND parent = nullptr;
  if (WmWindow* w = wm_window_or_error(hWnd)) parent = w->parent ? w->parent : w->owner;
  wm_unlock();
  return parent;
}

BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
  wm_lock();
  WmWindow* w = wm_window(hWnd);
  while (w && w->parent && w->parent != hWndParent) w = wm_window(w->parent);
  BOOL child = w && w->parent && w->parent == hWndParent;
  wm_unlock();
  return child;
}

DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  wm_lock();
  WmWindow* w = wm_window_or_error(hWnd);
  DWORD tid = w ? w->tid : 0;
  wm_unlock();
  if (w && lpdwProcessId) *lpdwProcessId = (DWORD)getpid();
  return tid;
}
