// The check after a call-out to the host: the control is still there, or
// the armed operation is abandoned.
#include "present/api/rzrecovery.h"

bool rzRecoveryCheck(HWND window, const RZ_INSTANCE* in, int32_t armed) {
  if (window && rzInstanceFromWindow(window) == in) return true;
  if (armed) throw RZ_RECOVERY_EXIT{RZ_RECOVERY_WINDOW_GONE};
  return false;
}
