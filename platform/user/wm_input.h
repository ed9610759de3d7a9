// Input state between the window manager's parts: caret and capture.
#ifndef KV_USER_WM_INPUT_H
#define KV_USER_WM_INPUT_H
#include "winuser.h"

// The caret of the calling thread goes when it belongs to hwnd or one of its
// descendants.
void wm_caret_leaves(HWND hwnd);
// Test support: is the calling thread's caret there and shown?
bool wm_caret_shown();

struct WmQueue;
// With the lock held: an input message was taken from q's input: the key
// state of the thread follows it.
void wm_input_taken(WmQueue* q, const MSG& msg);

#endif
