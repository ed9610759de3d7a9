/*
 * Puts a scroll bar's state on a window by one of two Win32 routes, and reads the system's wheel
 * setting.
 */
#include "own_scroll.h"

#include "controls/api/kvshr.h"

void own_scroll_bar(HWND window, int bar, bool needed, int low, int high, int page, int pos, int old_high) {
  if (!needed) {
    // Windows hides a standard scroll bar whose range is empty, so 0 to 0 is enough here.
    SetScrollRange(window, bar, 0, 0, TRUE);
    return;
  }
  if (KVSHR_NewShell) {
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = low;
    si.nMax = high;
    si.nPage = (UINT)page;
    si.nPos = pos;
    SetScrollInfo(window, bar, &si, TRUE);
  } else {
    SetScrollRange(window, bar, low, old_high, TRUE);
    SetScrollPos(window, bar, pos, TRUE);
  }
}

int own_wheel_lines() {
  UINT lines = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return (int)lines;
}
