// The window procedures of the button, static, scroll-bar, progress-bar and
// track-bar classes.
#ifndef KV_USER_CONTROLS_CONTROL_PROCS_H
#define KV_USER_CONTROLS_CONTROL_PROCS_H
#include "winuser.h"

LRESULT CALLBACK ctl_button_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK ctl_scrollbar_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK ctl_static_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK ctl_progress_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK ctl_trackbar_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

#endif
