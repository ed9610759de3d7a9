// The CLIPBOARD bridge of the X11 presenter: the desktop's text is offered
// to other X clients when the person leaves the desktop's window, and the
// text another client owns is taken into the desktop when they come back.
#pragma once
#include <xcb/xcb.h>

#include <chrono>
#include <string>

#include "display_host.h"

struct Selection {
  const KVDISPLAY_HOST* host = nullptr;
  xcb_connection_t* conn = nullptr;
  xcb_window_t window = 0;
  xcb_atom_t clipboard = 0, utf8 = 0, targets = 0, incr = 0, property = 0;
  std::string offered;  // UTF-8, while the window owns CLIPBOARD
  bool owner = false;
  xcb_atom_t asked = 0;  // the target of the conversion under way, 0 for none
  std::chrono::steady_clock::time_point give_up;
};

// Text from other clients is taken up to this size; larger text and text
// sent in pieces (INCR) are refused.
constexpr uint32_t kSelectionMaxBytes = 16u << 20;

// The atom of a name, 0 when the server cannot give one.
xcb_atom_t intern(xcb_connection_t* c, const char* name);

void selection_init(Selection& s, const KVDISPLAY_HOST* host, xcb_connection_t* conn, xcb_window_t window);
// Handles the focus and selection events; false for any other event.
bool selection_event(Selection& s, const xcb_generic_event_t* ev);
// Drops a conversion the other client did not answer in time.
void selection_tick(Selection& s);
