// The part of DefWindowProcA beyond the window text.
#ifndef KV_USER_WM_DEFPROC_H
#define KV_USER_WM_DEFPROC_H
#include "winuser.h"

LRESULT wm_default_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

#endif
