// What the controls share for drawing themselves: the DC (BeginPaint's on
// WM_PAINT, else the window's), the font, the colours the parent chooses by
// WM_CTLCOLOR*, and redrawing after a change.
#ifndef KV_USER_CONTROLS_CONTROL_PAINT_H
#define KV_USER_CONTROLS_CONTROL_PAINT_H
#include <string>

#include "wingdi.h"
#include "winuser.h"

struct ControlCanvas {
  HWND hwnd = nullptr;
  HDC dc = nullptr;
  HBRUSH brush = nullptr;  // the background the parent chose
  RECT client = {0, 0, 0, 0};
  bool painting = false;  // the DC is BeginPaint's
  PAINTSTRUCT ps = {};
  HGDIOBJ old_font = nullptr;
};

// Starts drawing hwnd: on_paint takes BeginPaint's DC, else GetDC's; selects
// the control's font (0: the DC keeps the system font it comes with) and
// asks the parent (a window without one: the default procedure) for the
// colours with colour_msg (0: no asking, the button face). FALSE without a
// DC.
bool control_canvas_open(ControlCanvas* c, HWND hwnd, bool on_paint, WPARAM font, UINT colour_msg);
void control_canvas_close(ControlCanvas* c);

// Draws a visible control again at once, as its WM_PAINT does.
void control_redraw(HWND hwnd);

// The window text.
std::string control_text(HWND hwnd);

// Draws text in the rectangle with the DrawText format, greyed when disabled
// (COLOR_GRAYTEXT), on a transparent background.
void control_draw_text(HDC dc, const std::string& text, RECT* box, UINT format, bool disabled);

// r shrunk by dx at the left and right and dy at the top and bottom
// (negative grows it), and r moved by dx, dy.
RECT control_inset(RECT r, int dx, int dy);
RECT control_moved(RECT r, int dx, int dy);

// A button of any kind but owner-drawn: the style, its BST_ state bits and
// its font (0: the system font).
void button_paint(HWND hwnd, bool on_paint, DWORD style, WORD state, WPARAM font);

// A static control of any kind but owner-drawn; image is its bitmap for
// SS_BITMAP.
void static_paint(HWND hwnd, DWORD style, WPARAM font, HANDLE image);

#endif
