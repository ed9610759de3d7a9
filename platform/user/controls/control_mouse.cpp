// A control pressed with the mouse holds the mouse until the release.
#include "controls.h"

void control_hold_mouse(HWND hwnd, bool focus) {
  if (focus && GetFocus() != hwnd) SetFocus(hwnd);
  if (IsWindow(hwnd)) SetCapture(hwnd);
}

void control_free_mouse(HWND hwnd) {
  if (GetCapture() == hwnd) ReleaseCapture();
}
