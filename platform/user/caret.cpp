// The caret: one per thread, owned by a window of the thread, hidden while
// its window paints. A shown caret is drawn by inverting its rectangle on
// the window (it does not blink), and inverted back when it hides or moves.
#include "errhandlingapi.h"
#include "processthreadsapi.h"
#include "winerror.h"
#include "wm_input.h"
#include "wm_state.h"
#include "wingdi.h"

namespace {

struct CaretDraw {
  HWND hwnd = nullptr;
  RECT r = {0, 0, 0, 0};
};

void invert(const CaretDraw& d) {
  if (!d.hwnd || d.r.right <= d.r.left || d.r.bottom <= d.r.top) return;
  if (HDC dc = GetDC(d.hwnd)) {
    PatBlt(dc, d.r.left, d.r.top, d.r.right - d.r.left, d.r.bottom - d.r.top, DSTINVERT);
    ReleaseDC(d.hwnd, dc);
  }
}

// Runs a change of the calling thread's caret (with the lock held) and then
// brings the window in line: the old rectangle inverted back, the new one
// inverted when the caret is shown on a visible window.
template <class F>
auto change_caret(F&& f) {
  wm_lock();
  WmCaret& c = wm_queue_self()->caret;
  CaretDraw old = {c.hwnd, c.drawn};
  auto result = f();
  WmCaret& now = c;  // the thread's caret, as f left it
  WmWindow* w = now.hwnd ? wm_window(now.hwnd) : nullptr;
  bool show = w && now.hidden == 0 && wm_really_visible(w);
  RECT want = show ? RECT{now.pos.x, now.pos.y, now.pos.x + now.width, now.pos.y + now.height} : RECT{0, 0, 0, 0};
  bool same = old.hwnd == now.hwnd && old.r.left == want.left && old.r.top == want.top &&
              old.r.right == want.right && old.r.bottom == want.bottom;
  now.drawn = want;
  wm_unlock();
  if (!same) {
    if (old.hwnd && IsWindow(old.hwnd)) invert(old);
    invert(CaretDraw{now.hwnd, want});
  }
  return result;
}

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
  (void)hBitmap;
  return change_caret([&] {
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
    return w != nullptr;
  });
}

BOOL WINAPI DestroyCaret(void) {
  return change_caret([] {
    WmCaret* c = caret_of(nullptr);
    if (c) *c = WmCaret{};
    return c != nullptr;
  });
}

BOOL WINAPI ShowCaret(HWND hWnd) {
  return change_caret([&] {
    WmCaret* c = caret_of(hWnd);
    bool ok = c && c->hidden > 0;
    if (ok) --c->hidden;
    return ok;
  });
}

BOOL WINAPI HideCaret(HWND hWnd) {
  return change_caret([&] {
    WmCaret* c = caret_of(hWnd);
    if (c) ++c->hidden;
    return c != nullptr;
  });
}

BOOL WINAPI SetCaretPos(int X, int Y) {
  return change_caret([&] {
    WmCaret* c = caret_of(nullptr);
    if (c) c->pos = POINT{X, Y};
    return c != nullptr;
  });
}

BOOL WINAPI GetCaretPos(LPPOINT lpPoint) {
  wm_lock();
  WmCaret* c = caret_of(nullptr);
  if (c) *lpPoint = c->pos;
  wm_unlock();
  return c != nullptr;
}
