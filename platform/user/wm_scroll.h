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

struct WmScrollBar;
// Where the parts of a window scroll bar of the length (pixels, both arrows
// included) lie: the arrows' length, the thumb's length (0 when there is no
// room for it) and start from the bar's start, and the highest position.
struct WmBarParts {
  int arrow;
  int thumb;
  int thumb_at;
  int top;
};
WmBarParts wm_scroll_parts(const WmScrollBar& s, bool vertical, int length);

#endif
