// Input state between the window manager's parts: caret and capture.
#ifndef KV_USER_WM_INPUT_H
#define KV_USER_WM_INPUT_H
#include "modal_ask.h"
#include "winuser.h"

// The caret of the calling thread goes when it belongs to hwnd or one of its
// descendants.
void wm_caret_leaves(HWND hwnd);
// Test support: is the calling thread's caret there and shown?
bool wm_caret_shown();

// Takes the next mouse or key message of the calling thread's input, as the
// tracking of a press on the frame or a scroll bar does; FALSE when none.
bool wm_take_input(MSG* msg);

// What the loop tracking a press takes next.
enum class WmDragStep {
  kInput,   // a message of the input
  kEnd,     // the responder ends the drag where it is, as a release would
  kCancel,  // the drag is cancelled, as Esc does
};
// The next input of a loop tracking a press on hwnd: the queued input, else
// what the modal responder (KVPLAT_MODAL_DRAG) answers. RUN takes the input
// the callback queued; nothing queued after RUN cancels. Without an answer
// the loop waits for the person at a display while hwnd holds the capture,
// and headless it cancels.
WmDragStep wm_drag_input(HWND hwnd, MSG* msg);

// A press of the left button at the screen point on the frame (hit: HT*
// code): the frame activates; the caption moves the window and the borders
// size it (WM_SYSCOMMAND SC_MOVE, SC_SIZE); the close, minimise and
// maximise buttons send their system command when the button is released
// over them.
void wm_frame_click(HWND hwnd, LRESULT hit, POINT screen);
// The move (SC_MOVE) or size (SC_SIZE) loop of a system command: the low
// bits of the command tell the part pressed (HTCAPTION, or a WMSZ_* edge);
// without them the keyboard drives the loop from the screen point.
void wm_size_move(HWND hwnd, WPARAM command, POINT screen);

// With the lock held: where the mouse is (screen coordinates); posted
// messages carry it as Windows' do.
POINT wm_cursor_pos();

struct WmQueue;
// With the lock held: an input message was taken from q's input: the key
// state of the thread follows it.
void wm_input_taken(WmQueue* q, const MSG& msg);

#endif
