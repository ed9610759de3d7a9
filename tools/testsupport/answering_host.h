// Test support: the window procedure of a host that answers the control's
// notifications the way a host does, through rzSetRC (the message result is
// no answer), with the answer a test's function gives for the message.
#ifndef KV_TESTSUPPORT_ANSWERING_HOST_H
#define KV_TESTSUPPORT_ANSWERING_HOST_H

#include <stdint.h>

#include "kvrzentries.h"
#include "windows.h"

namespace kvtest {

// AnswerOf sees every message; for WM_COMMAND its nonzero result is stored
// for the control in lParam, any other message's result is returned.
template <LRESULT (*AnswerOf)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK AnsweringHostProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const LRESULT answer = AnswerOf(window, message, wparam, lparam);
  if (message != WM_COMMAND) return answer;
  if (answer) rzSetRC(reinterpret_cast<HWND>(lparam), static_cast<uint32_t>(answer));
  return 0;
}

// Registers the window class of such a host.
template <LRESULT (*AnswerOf)(HWND, UINT, WPARAM, LPARAM)>
void RegisterAnsweringHost(const char* className) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = AnsweringHostProc<AnswerOf>;
  wc.lpszClassName = className;
  RegisterClassA(&wc);
}

}  // namespace kvtest

#endif
