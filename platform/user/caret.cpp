// The caret: one per thread, owned by a window of the thread, hidden while
// its window paints.
// UNFINISHED: the caret is state only; it is not drawn on the window.
#include "errhandlingapi.h"
#include "processthreadsapi.h"
#include "winerror.h"
#include "wm_input.h"
#include "wm_state.h"

namespace {

// With the lock held: the calling thread's caret when hwnd names it
// (nullptr: whichever window has it); nullptr otherwise.
WmCaret* caret_of(HWND hwnd) {
  WmCaret& c = wm_queue_self()->caret;
  if (!c.hwnd || (hwnd && hwnd != c.hwnd)) return nullptr;
  return &c;
}

}  // namespace

void wm_caret_leaves(HWND hwnd) {
  wm_lock();
  WmCaret& c = wm_queue_self()->caret;
  if (c.hwnd && wm_filter_matches(hwnd, c.hwnd)) c = WmCaret{};
  wm_unlock();
}

bool wm_caret_shown() {
  wm_lock();
  WmCaret* c = caret_of(nullptr);
  bool shown = c && c->hidden == 0;
  wm_unlock();
  return shown;
}

BOOL WINAPI CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight) {
  wm_lock();
  WmWindow* w = wm_window_or_error(hWnd);
  if (w && w->tid != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    w = nullptr;
  }
  if (w) {
    // A width or height of 0 takes the system's border width or height.
    wm_queue_self()->caret = WmCaret{hWnd, nWidth ? nWidth : GetSystemMetrics(SM_CXBORDER),
                                     nHeight ? nHeight : GetSystemMetrics(SM_CYBORDER), {0, 0}, 1};
  }
  wm_unlock();
  (void)hBitmap;
  return w != nullptr;
}

BOOL WINAPI DestroyCaret(void) {
  wm_lock();
  WmCaret* c = caret_of(nullptr);
  if (c) *c = WmCaret{};
  wm_unlock();
  return c != nullptr;
}

BOOL WINAPI ShowCaret(HWND hWnd) {
  wm_lock();
  WmCaret* c = caret_of(hWnd);
  bool ok = c && c->hidden > 0;
  if (ok) --c->hidden;
  wm_unlock();
  return ok;
}

BOOL WINAPI HideCaret(HWND hWnd) {
  wm_lock();
  WmCaret* c = caret_of(hWnd);
  if (c) ++c->hidden;
  wm_unlock();
  return c != nullptr;
}

BOOL WINAPI SetCaretPos(int X, int Y) {
  wm_lock();
  WmCaret* c = caret_of(nullptr);
  if (c) c->pos = POINT{X, Y};
  wm_unlock();
  return c != nullptr;
}

BOOL WINAPI GetCaretPos(LPPOINT lpPoint) {
  wm_lock();
  WmCaret* c = caret_of(nullptr);
  if (c) *lpPoint = c->pos;
  wm_unlock();
  return c != nullptr;
}
