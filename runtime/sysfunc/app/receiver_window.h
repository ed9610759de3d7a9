// Test support of the window-message tests: a small pop-up window of a
// class of its own, whose procedure receives what the scripts send.
#pragma once

#include "windows.h"

inline HWND receiver_window(const char* class_name, WNDPROC procedure) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = procedure;
  wc.lpszClassName = class_name;
  RegisterClassA(&wc);
  return CreateWindowExA(0, class_name, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}
