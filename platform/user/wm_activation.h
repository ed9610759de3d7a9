// Activation between the window manager's parts: what SetWindowPos, the
// destruction and the mouse ask of it.
#ifndef KV_USER_WM_ACTIVATION_H
#define KV_USER_WM_ACTIVATION_H
#include "winuser.h"

// Makes top (a top-level window, or nullptr for none) the active window of
// its thread and the foreground window: WM_NCACTIVATE and WM_ACTIVATE to the
// window losing it and the one gaining it (how: WA_ACTIVE, WA_CLICKACTIVE),
// WM_ACTIVATEAPP to the top-level windows of the threads between which it
// passes, and the focus to top when it is not inside it. Brings top to the
// top of the z-order. Answers the window active before.
HWND wm_activate(HWND top, int how);
// Passes the activation on from leaving (hidden or being destroyed): to its
// owner when visible and enabled, else to the first such top-level window
// of the thread in z-order, else to none.
void wm_activate_other(HWND leaving);

// With the lock held: the foreground window, or nullptr.
HWND wm_foreground();

#endif
