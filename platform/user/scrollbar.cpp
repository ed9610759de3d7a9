// The scroll bars of a window (WS_HSCROLL, WS_VSCROLL): range, page and
// position, showing and hiding with the range, and dragging the thumb.
// SB_CTL hands the call to a scroll-bar control.
#include <algorithm>

#include "errhandlingapi.h"
#include "scroll_range.h"
#include "winerror.h"
#include "wm_scroll.h"
#include "wm_state.h"

namespace {

// The values of a window's two bars are kept in its bars array and touched only under wm_lock.
// SetScrollPos and SetScrollRange go through SetScrollInfo, where scroll_range_apply settles the
// values, and the matching getters go through GetScrollInfo. Messages and SetWindowPos come after
// the lock is released, since they can run a window procedure that calls back in here. A drag is
// recorded by wm_scroll_track in a field of its own and leaves the position as it was.
DWORD style_of(int bar) { return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL; }

// The range's size in positions, which may not fit an int.
long long span(const WmScrollBar& b) { return (long long)b.max - b.min + 1; }

// With a page, a bar is needed while the page is smaller than the range: 0..9 with page 10 needs
// none, 0..100 with page 10 does. Without a page, any range of more than one position needs it.
bool needed(const WmScrollBar& b) { return b.page ? (long long)b.page < span(b) : b.max > b.min; }

// Shows or hides the bars of the styles; a change of the client area reaches
// the window procedure through WM_NCCALCSIZE and WM_SIZE.
void set_bars(HWND hwnd, DWORD bars, bool show) {
  wm_lock();
  WmWindow* w = wm_window(hwnd);
  DWORD old = w ? w->style : 0;
  if (w) w->style = show ? w->style | bars : w->style & ~bars;
  // With the style as before no frame change is sent, so setting a range again and again costs the
  // window no new layout.
  bool changed = w && w->style != old;
  wm_unlock();
  if (changed)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

int WINAPI SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw) {
  if (nBar == SB_CTL) return (int)SendMessageA(hwnd, SBM_SETSCROLLINFO, redraw, (LPARAM)lpsi);
  if (nBar != SB_HORZ && nBar != SB_VERT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  wm_lock();
  WmWindow* w = wm_window_or_error(hwnd);
  if (!w) {
    wm_unlock();
    return 0;
  }
  WmScrollBar& b = w->bars[nBar];
  // Lets GetScrollInfo answer for this bar even while it is hidden.
  b.set = true;
  ScrollRange r = {b.min, b.max, b.page, b.pos};
  scroll_range_apply(&r, lpsi);
  b.min = r.min;
  b.max = r.max;
  b.page = r.page;
  b.pos = r.pos;
  // Copied while the lock is held: b lies inside the window's record and must not be used after
  // the unlock.
  int pos = b.pos;
  bool range = lpsi->fMask & (SIF_RANGE | SIF_PAGE);
  bool need = needed(b);
  bool keep = lpsi->fMask & SIF_DISABLENOSCROLL;
  // With SIF_DISABLENOSCROLL a bar that is not needed stays visible but disabled. Without the flag
  // it is hidden, and its disabled state stays as it was.
  if (range && keep) b.disabled = need ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
  wm_unlock();
  // A call that sets only the position neither shows nor hides the bar.
  if (range) set_bars(hwnd, style_of(nBar), need || keep);
  if (redraw && IsWindowVisible(hwnd)) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
  return pos;
}

BOOL WINAPI GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
  if (nBar == SB_CTL) return (BOOL)SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, (LPARAM)lpsi);
  wm_lock();
  WmWindow* w = nBar == SB_HORZ || nBar == SB_VERT ? wm_window_or_error(hwnd) : nullptr;
  // Fails, leaving lpsi untouched, for a bar that was never set and that the window's style does
  // not show, or when the mask asks for no value.
  bool ok = w && (w->bars[nBar].set || (w->style & style_of(nBar))) && (lpsi->fMask & SIF_ALL);
  if (ok) {
    const WmScrollBar& b = w->bars[nBar];
    if (lpsi->fMask & SIF_RANGE) {
      lpsi->nMin = b.min;
      lpsi->nMax = b.max;
    }
    if (lpsi->fMask & SIF_PAGE) lpsi->nPage = b.page;
    if (lpsi->fMask & SIF_POS) lpsi->nPos = b.pos;
    if (lpsi->fMask & SIF_TRACKPOS) lpsi->nTrackPos = b.track;
  }
  wm_unlock();
  return ok;
}

int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
  SCROLLINFO si = {sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  // When the old position cannot be read the answer is 0, but the new one is still set.
  int old = GetScrollInfo(hWnd, nBar, &si) ? si.nPos : 0;
  si.nPos = nPos;
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  return old;
}

int WINAPI GetScrollPos(HWND hWnd, int nBar) {
  SCROLLINFO si = {sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hWnd, nBar, &si) ? si.nPos : 0;
}

BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  SCROLLINFO si = {sizeof si, SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  return IsWindow(hWnd);
}

BOOL WINAPI GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
  SCROLLINFO si = {sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  BOOL ok = GetScrollInfo(hWnd, nBar, &si);
  *lpMinPos = ok ? si.nMin : 0;
  *lpMaxPos = ok ? si.nMax : 0;
  return ok;
}

BOOL WINAPI ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
  if (!IsWindow(hWnd)) return FALSE;
  // An unknown bar number gives no style bits, so set_bars changes nothing and the answer is
  // FALSE.
  DWORD bars = wBar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL : wBar == SB_HORZ || wBar == SB_VERT ? style_of(wBar) : 0;
  set_bars(hWnd, bars, bShow != FALSE);
  return bars != 0;
}

BOOL WINAPI EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
  wm_lock();
  WmWindow* w = wm_window_or_error(hWnd);
  bool changed = false;
  for (int bar : {SB_HORZ, SB_VERT}) {
    if (!w || (wSBflags != SB_BOTH && wSBflags != (UINT)bar)) continue;
    // Compared before it is overwritten; with SB_BOTH, a change of either bar is enough for TRUE.
    changed |= w->bars[bar].disabled != wArrows;
    w->bars[bar].disabled = wArrows;
  }
  wm_unlock();
  return changed;
}

int wm_scroll_track(HWND hwnd, int bar, int track) {
  wm_lock();
  WmWindow* w = wm_window(hwnd);
  if (w) {
    WmScrollBar& b = w->bars[bar];
    // The same limit as for a set position, so a drag cannot go beyond it. scroll_range_last never
    // answers less than min, which std::clamp needs of its bounds.
    b.track = std::clamp(track, b.min, scroll_range_last(ScrollRange{b.min, b.max, b.page, b.pos}));
    track = b.track;
  }
  wm_unlock();
  return track;
}
