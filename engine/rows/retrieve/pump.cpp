// The message pump of a row-by-row retrieval: the host's messages are
// served between rows, and its quit request ends the retrieval.
#include "rows/api/rzretrieve.h"

#include "present/api/rzrecovery.h"
#include "windows.h"

extern "C" int rzRetrievePump(RZ_INSTANCE* in) {
  HWND window = in->window;
  // Read before dispatching: a handler may destroy the control.
  const int32_t armed = in->recovery_armed;
  MSG message;
  bool quitting = false;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The application's own loop still has to see it.
      PostQuitMessage(static_cast<int>(message.wParam));
      quitting = true;
      break;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  if (!rzRecoveryCheck(window, in, armed)) return 1;
  in->recovery_armed = armed;
  return quitting ? 1 : 0;
}
