// Mouse capture: the captor gets the mouse input of its thread wherever the
// mouse is.
#include "processthreadsapi.h"
#include "wm_state.h"

HWND WINAPI SetCapture(HWND hWnd) {
  wm_lock();
  WmWindow* w = wm_window_or_error(hWnd);
  WmQueue* q = wm_queue_self();
  HWND old = q->capture;
  bool ok = w && w->tid == GetCurrentThreadId();
  if (ok) q->capture = hWnd;
  wm_unlock();
  if (ok && old && old != hWnd) SendMessageA(old, WM_CAPTURECHANGED, 0, (LPARAM)hWnd);
  return old;
}

BOOL WINAPI ReleaseCapture(void) {
  wm_lock();
  WmQueue* q = wm_queue_self();
  HWND old = q->capture;
  q->capture = nullptr;
  wm_unlock();
  if (old) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND WINAPI GetCapture(void) {
  return wm_locked([] { return wm_queue_self()->capture; });
}
