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
// The class atom of the popup menu windows ("#32768").
constexpr ATOM kMenuClassAtom = 32768;
// The window procedure of the class.
LRESULT CALLBACK wm_menu_popup_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// Shows the popup menu for its owner at the screen point, placed by the
// TPM_* alignment flags and kept on the screen; the owner measures its
// owner-drawn items first. Answers the window (DestroyWindow closes it).
HWND wm_menu_popup_open(HMENU menu, HWND owner, POINT at, UINT align);
// Highlights the item at pos of the popup window (-1: none); the items whose
// look changes are drawn again (owner-drawn ones with ODA_SELECT).
void wm_menu_popup_hilite(HWND popup, int pos);
// The rectangles of the popup window's items in its client coordinates.
std::vector<RECT> wm_menu_popup_items(HWND popup);

// The window is going away: its menu bar and its system menu go with it.
void wm_menu_window_gone(HWND hwnd);

#endif
