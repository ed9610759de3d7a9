// The X11 presenter's cursor: the X window shows the cursor the desktop
// shows. System cursors take the look of the X cursor font's nearest glyph;
// other cursors are made from their planes.
#pragma once
#include <xcb/xcb.h>

#include "display_host.h"

struct CursorShown {
  unsigned id = ~0u;  // the desktop cursor's id the X cursor was made from
  xcb_cursor_t cursor = 0;
  xcb_font_t font = 0;  // the cursor font, opened when first needed
};

// Gives the window the desktop's cursor when it has changed since the last call.
void cursor_update(CursorShown& c, const KVDISPLAY_HOST* host, xcb_connection_t* conn, xcb_window_t window);
void cursor_close(CursorShown& c, xcb_connection_t* conn);
