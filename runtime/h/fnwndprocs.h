/* The window procedures of the window layer's own classes. */
#ifndef KV_FNWNDPROCS_H
#define KV_FNWNDPROCS_H

#include <windows.h>

#include "kvapi.h"

KV_BEGIN_C
/* "FNWND370" and "FNWNS370": windows. */
KVEXPORT LRESULT CALLBACK FN_WindowWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
/* "FNUDO370": user objects of the application's own drawing. */
KVEXPORT LRESULT CALLBACK FN_UserCustomWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
/* "FNFIXEDBAR70" and "FNFLOATBAR70": toolbars docked at a frame and floating. */
KVEXPORT LRESULT CALLBACK FN_ToolBarFixedWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KVEXPORT LRESULT CALLBACK FN_ToolBarFloatWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
/* "FNHELP70": the micro-help line. */
KVEXPORT LRESULT CALLBACK FN_HelpWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
KV_END_C

#endif
