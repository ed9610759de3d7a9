// Window and client rectangles and the mapping between coordinate systems.
#include <algorithm>

#include "errhandlingapi.h"
#include "winerror.h"
#include "wm_state.h"

namespace {

// Works out frame and client rectangles from style bits, and shifts points between window and
// screen coordinates. Lookups by handle go through with_window, which runs a callback under the
// window lock and reports whether the window exists. The point functions reduce each window to its
// client origin and then only add or subtract, outside the lock.
RECT inset(RECT r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy}; }

// Reads what f makes of the window under the lock; FALSE when there is none.
template <typename F>
BOOL with_window(HWND hwnd, F f) {
  wm_lock();
  WmWindow* w = wm_window_or_error(hwnd);
  if (w) f(w);
  wm_unlock();
  // After the unlock w is only compared with null, since another thread may already be changing
  // the window.
  return w != nullptr;
}

// The screen coordinates of the client origin of hwnd; the desktop's (0, 0)
// for nullptr. FALSE when hwnd is no window.
BOOL origin_of(HWND hwnd, POINT* origin) {
  *origin = POINT{0, 0};
  return !hwnd || with_window(hwnd, [&](WmWindow* w) { *origin = wm_client_origin(w); });
}

}  // namespace

RECT wm_frame_inset(DWORD style, DWORD exstyle, RECT r) {
  // One frame at most is taken, the sizing frame first, so WS_THICKFRAME with WS_BORDER does not
  // inset twice.
  if (style & WS_THICKFRAME)
    r = inset(r, GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
  else if ((style & WS_DLGFRAME) || (exstyle & WS_EX_DLGMODALFRAME))
    r = inset(r, GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME));
  else if (style & WS_BORDER)
    r = inset(r, GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
  return r;
}

RECT wm_client_of(DWORD style, DWORD exstyle, RECT r) {
  r = wm_frame_inset(style, exstyle, r);
  if (exstyle & WS_EX_CLIENTEDGE) r = inset(r, GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME; testing for either would give a merely
  // bordered window a caption.
  if ((style & WS_CAPTION) == WS_CAPTION)
    r.top += GetSystemMetrics(exstyle & WS_EX_TOOLWINDOW ? SM_CYSMCAPTION : SM_CYCAPTION);
  if (style & WS_VSCROLL) r.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // A window smaller than its frame gets an empty client area, never a negative one.
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  return r;
}

HWND WINAPI GetDesktopWindow(void) {
  return wm_locked([] { return wm_desktop()->self; });
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  return with_window(hWnd, [&](WmWindow* w) { *lpRect = wm_screen_rect(w); });
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  return with_window(hWnd, [&](WmWindow* w) {
    *lpRect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  });
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  POINT o;
  if (!hWnd || !origin_of(hWnd, &o)) return FALSE;
  lpPoint->x += o.x;
  lpPoint->y += o.y;
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  POINT o;
  if (!hWnd || !origin_of(hWnd, &o)) return FALSE;
  lpPoint->x -= o.x;
  lpPoint->y -= o.y;
  return TRUE;
}

int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
  POINT from, to;
  if (!origin_of(hWndFrom, &from) || !origin_of(hWndTo, &to)) return 0;
  // Origins (100, 50) and (30, 20) give (70, 30), so point (5, 5) becomes (75, 35).
  LONG dx = from.x - to.x, dy = from.y - to.y;
  for (UINT i = 0; i < cPoints; ++i) {
    lpPoints[i].x += dx;
    lpPoints[i].y += dy;
  }
  // An offset of 0 also returns 0; the cleared error tells it from failure.
  SetLastError(0);
  return (int)MAKELONG((WORD)dx, (WORD)dy);
}
