// Test support: a visible top-level window of a class that does nothing of
// its own (DefWindowProcA), at a screen rectangle: a place for hit tests,
// focus and drops.
#pragma once

#include "winuser.h"

inline HWND plain_popup(int x, int y, int cx, int cy) {
  static const ATOM atom = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "KvPlainTestWindow";
    return RegisterClassA(&wc);
  }();
  return CreateWindowExA(0, MAKEINTATOM(atom), "", WS_POPUP | WS_VISIBLE, x, y, cx, cy, nullptr, nullptr, nullptr,
                         nullptr);
}
