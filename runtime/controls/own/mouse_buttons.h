// The press and release messages of the three mouse buttons.
#ifndef KV_CONTROLS_MOUSE_BUTTONS_H
#define KV_CONTROLS_MOUSE_BUTTONS_H

#include <windows.h>

inline bool mouse_button_message(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return true;
    default:
      return false;
  }
}

#endif
