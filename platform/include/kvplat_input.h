/* Input injection: the mouse and the keyboard of the headless desktop.
 * Tests and a display back-end feed the window manager through these calls;
 * each does what the hardware event does on Windows: hit testing
 * (WM_NCHITTEST), activation by the mouse (WM_MOUSEACTIVATE first; an
 * answer of MA_NOACTIVATE or MA_NOACTIVATEANDEAT keeps the activation),
 * WM_SETCURSOR, capture, double clicks (classes with CS_DBLCLKS, a second
 * press within GetDoubleClickTime milliseconds of the virtual or real clock
 * and 4 x 4 pixels of the first), key state, and then queues the mouse or
 * key message for the window's thread. */
#ifndef KVPLAT_KVPLAT_INPUT_H
#define KVPLAT_KVPLAT_INPUT_H
#include "windef.h"

#define KVPLAT_MOUSE_LEFT 0
#define KVPLAT_MOUSE_RIGHT 1
#define KVPLAT_MOUSE_MIDDLE 2

/* Moves the mouse to the screen point. */
KVPLAT_API void kvplat_input_mouse_move(int x, int y);
/* Presses (down TRUE) or releases a button where the mouse is. */
KVPLAT_API void kvplat_input_mouse_button(int button, BOOL down);
/* Turns the wheel by delta (WHEEL_DELTA a notch; positive away from the
 * user); WM_MOUSEWHEEL goes to the focus window. */
KVPLAT_API void kvplat_input_mouse_wheel(int delta);
/* Presses or releases the key of a virtual-key code; the message goes to the
 * focus window of the foreground thread (to its active window as a WM_SYS*
 * message when no window has the focus). Caps Lock, Num Lock and Scroll Lock
 * toggle with each press. */
KVPLAT_API void kvplat_input_key(UINT vk, BOOL down);
/* Types text (code page 932) as an input method commits it: WM_CHAR for each
 * byte, a double-byte character as two, lead byte first. */
KVPLAT_API void kvplat_input_text(LPCSTR text);

#endif
