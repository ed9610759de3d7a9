// Input state between the window manager's parts: caret and capture.
#ifndef KV_USER_WM_INPUT_H
#define KV_USER_WM_INPUT_H
#include "winuser.h"

// The caret of the calling thread goes when it belongs to hwnd or one of its
// descendants.
void wm_caret_leaves(HWND hwnd);
// Test support: is the calling thread's caret there and shown?
bool wm_caret_shown();

// Takes the next mouse or key message of the calling thread's input, as the
// tracking of a press on the frame or a scroll bar does; FALSE when none.
bool wm_take_input(MSG* msg);
// A press of the left button on the frame (hit: HT* code): the caption
// activates, the close, minimise and maximise buttons send their system
// command when the button is released over them.
void wm_frame_click(HWND hwnd, LRESULT hit);

// With the lock held: where the mouse is (screen coordinates); posted
// messages carry it as Windows' do.
POINT wm_cursor_pos();

struct WmQueue;
// With the lock held: an input message was taken from q's input: the key
// state of the thread follows it.
void wm_input_taken(WmQueue* q, const MSG& msg);

#endif
