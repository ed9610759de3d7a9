// The screen: the desktop composed from the top-level windows' surfaces,
// and the overlay that screen DCs draw on above them.
#pragma once
#include "winsurface.h"

namespace kvgdi {

constexpr int kScreenWidth = 1024, kScreenHeight = 768;

// Asks the window manager where the top-level windows lie now. Called
// without the module's lock held.
void capture_screen_layout();
// With the lock held: the screen's pixels, composed afresh from the windows
// where last captured, with what screen DCs drew over them.
WinSurface& composed_screen();
// The window manager's answer on where a window lies (without the lock).
bool window_place(HWND hwnd, HWND* top, RECT* on_surface);
// Tells the presenter, when one listens, that pixels of the screen may have changed.
void notify_damage();

}  // namespace kvgdi
