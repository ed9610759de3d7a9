// A notification raised by a handler that goes on afterwards: it learns
// whether the host left the control alive.
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "present/api/rzrecovery.h"

extern "C" int rzNotifyRaise(RZ_INSTANCE* in, int16_t code, void* object, int32_t* answer) {
  // The window is read before the host runs: the instance may be gone when
  // it returns.
  HWND window = in->window;
  const int32_t armed = in->recovery_armed;
  in->notify_object = static_cast<OB_OBJECT*>(object);
  const int32_t result = rzNotifyHost(in, code);
  if (!rzRecoveryCheck(window, in, armed)) return 0;
  if (answer) *answer = result;
  return 1;
}
