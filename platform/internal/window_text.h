// The text a window keeps, for the controls that draw their own text: read
// from the window itself, as a control reads its text, not through a
// WM_GETTEXT that the procedures subclassing it would see.
#ifndef KVPLAT_WINDOW_TEXT_H
#define KVPLAT_WINDOW_TEXT_H

#include <string>

#include "windef.h"

// The window's text; empty for none and for a handle that is no window.
std::string kvwin_own_text(HWND hwnd);

#endif
