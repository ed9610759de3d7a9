// Wheel mice: the registered message of old wheel drivers turned into
// WM_MOUSEWHEEL, and what the system or the old driver says of the wheel.
#include "shwinos.h"
#include "winuser.h"

namespace {

// A registered message, asked once per process (0 when registration fails).
UINT old_driver_message() {
  static const UINT message = RegisterWindowMessageA("MSWHEEL_ROLLMSG");
  return message;
}

// The key state word of a mouse message, from the current key states.
WORD key_flags() {
  struct Bit {
    int vk;
    WORD flag;
  } static const bits[] = {{VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON}, {VK_SHIFT, MK_SHIFT},
                           {VK_CONTROL, MK_CONTROL}, {VK_MBUTTON, MK_MBUTTON}};
  WORD flags = 0;
  for (const Bit& b : bits)
    if (GetKeyState(b.vk) < 0) flags |= b.flag;
  return flags;
}

// What the old driver's window answers to its registered message; fallback
// when there is no such window.
int ask_old_driver(LPCSTR message, int fallback) {
  HWND driver = FindWindowA("MouseZ", "Magellan MSWHEEL");
  if (!driver) return fallback;
  return (int)SendMessageA(driver, RegisterWindowMessageA(message), 0, 0);
}

}  // namespace

int KVAPI shMouseWheelMessageFilter(const MSG* msg) {
  UINT old = old_driver_message();
  if (!old || !msg || msg->message != old) return 0;
  WPARAM wparam = MAKEWPARAM(key_flags(), (WORD)msg->wParam);
  for (HWND h = GetFocus(); h; h = GetParent(h))
    if (SendMessageA(h, WM_MOUSEWHEEL, wparam, msg->lParam)) break;
  return 1;
}

int KVAPI shMouseWheelScrollLines(void) {
  if (!GetSystemMetrics(SM_MOUSEWHEELPRESENT)) return ask_old_driver("MSH_SCROLL_LINES_MSG", -1);
  UINT lines = 0;
  return SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0) ? (int)lines : -1;
}

int KVAPI shMouseWheelPresent(void) {
  if (GetSystemMetrics(SM_MOUSEWHEELPRESENT)) return 1;
  return ask_old_driver("MSH_WHEELSUPPORT_MSG", 0);
}
