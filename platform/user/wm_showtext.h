// The text view of the headless desktop: with KVPLAT_SHOW=text every change
// of a top-level window or of a window inside one is written to standard
// output as one line. Each call takes the window-manager lock itself.
#ifndef KV_USER_WM_SHOWTEXT_H
#define KV_USER_WM_SHOWTEXT_H
#include "winuser.h"

// The window is made (after WM_NCCREATE, before WM_CREATE).
void wm_show_created(HWND hwnd);
// The window's text changed.
void wm_show_text_changed(HWND hwnd);
// SetWindowPos placed the window: a line for a new rectangle and one for a
// change of its WS_VISIBLE style.
void wm_show_placed(HWND hwnd, const RECT& old_rect, bool was_visible);
// The window is about to be freed (after WM_NCDESTROY).
void wm_show_destroyed(HWND hwnd);
// The setting is read once; after a change of it in the environment the
// next change of a window reads it again.
void wm_show_reread();

#endif
