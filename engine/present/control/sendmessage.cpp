// Private messages to a control: an engine control's procedure is called
// directly, any other window gets them through the window system.
#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "kvrzentries.h"

extern "C" KVEXPORT LRESULT KVAPI rzSendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (rzInstanceFromWindow(window)) return rzWinProc(window, message, wparam, lparam);
  return SendMessageA(window, message, wparam, lparam);
}
