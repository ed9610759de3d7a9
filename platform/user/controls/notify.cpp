// Notifications from a control to its parent.
#include "controls.h"

void control_notify(HWND hwnd, WORD code) {
  WORD id = (WORD)GetWindowLongA(hwnd, GWL_ID);
  if (HWND parent = GetParent(hwnd)) SendMessageA(parent, WM_COMMAND, MAKELONG(id, code), (LPARAM)hwnd);
}
