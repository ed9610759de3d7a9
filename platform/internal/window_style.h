// A window's style set the way the system sets it for itself: enabling a
// window and a control's own style messages change the style without
// telling the window, where SetWindowLongA sends WM_STYLECHANGING and
// WM_STYLECHANGED.
#ifndef KVPLAT_WINDOW_STYLE_H
#define KVPLAT_WINDOW_STYLE_H
#include "winuser.h"

// Sets GWL_STYLE or GWL_EXSTYLE of the window; answers the previous value.
LONG window_style_set_quietly(HWND hwnd, int index, LONG value);

#endif
