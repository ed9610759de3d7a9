// Window scroll bars between the window manager's parts.
#ifndef KV_USER_WM_SCROLL_H
#define KV_USER_WM_SCROLL_H
#include "winuser.h"

// Sets the track position of a bar (kept within the positions); answers it.
int wm_scroll_track(HWND hwnd, int bar, int track);
// A press of the left button on a window scroll bar (screen point): an
// arrow or the page area scrolls by a line or a page, the thumb is dragged
// with the mouse input that follows.
void wm_scroll_click(HWND hwnd, int bar, POINT screen);

#endif
