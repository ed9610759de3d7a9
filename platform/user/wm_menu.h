// What the window manager asks of the menus: the menu bar of a window, the
// menu loops the default window procedure starts, the end of a window.
#ifndef KV_USER_WM_MENU_H
#define KV_USER_WM_MENU_H
#include <vector>

#include "winuser.h"

// The height the menu bar of the window takes from its client area: 0 for
// a child or a window without a menu.
int wm_menu_bar_height(HWND hwnd);
// SC_KEYMENU with the character key (0 for the Alt key alone, ' ' for the
// system menu): opens the bar's item of that mnemonic and tracks it.
void wm_menu_key(HWND hwnd, WPARAM key);
// A press on the menu bar at the screen point: tracks the item there.
void wm_menu_click(HWND hwnd, POINT screen);
// The rectangles of the bar's items in the window's coordinates, in order.
std::vector<RECT> wm_menu_bar_layout(HWND hwnd);
// Draws the menu bar of the window on a DC of the whole window (GetWindowDC)
// as the frame is painted.
void wm_menu_bar_draw(HWND hwnd, HDC dc);
// The window is going away: its menu bar and its system menu go with it.
void wm_menu_window_gone(HWND hwnd);

#endif
