// The window procedures of the window layer's own classes.
// UNFINISHED: main windows, user objects, the fixed and floating toolbars and
// the micro-help window take their messages to their objects as their parts
// of the window layer come; until then each class answers as the platform's
// default window procedure does.
#include "fnwndprocs.h"

LRESULT CALLBACK FN_WindowWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); }

LRESULT CALLBACK FN_UserCustomWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK FN_ToolBarFixedWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK FN_ToolBarFloatWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK FN_HelpWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); }
