/* The recovery point of a control's operations. The host may destroy a
 * control while the engine calls out to it (a notification, a message
 * pump, a message box); the operation that made the call must then end at
 * once without touching the freed instance. The window procedure and the
 * exports that run such operations arm the point; the call-outs check the
 * control afterwards and, when it is gone, throw RZ_RECOVERY_EXIT with
 * RZ_RECOVERY_WINDOW_GONE, which the armed frame catches and answers -1. Only engine frames lie between
 * the two: the host's own frames have returned before the check runs. The
 * code between holds its resources in the instance's pool, which the
 * teardown frees, never in raw locals. */
#ifndef KV_RZRECOVERY_H
#define KV_RZRECOVERY_H

#ifdef __cplusplus

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "present/api/rzpresent.h"
#include "windows.h"

/* After a call-out: true when the window still holds the instance. When it
 * does not and the point was armed (as read before the call) the operation
 * is abandoned; unarmed, the answer is false. */
bool rzRecoveryCheck(HWND window, const RZ_INSTANCE* instance, int32_t armed);

/* One operation's time under the control's recovery point: armed when the
 * scope starts; on every way out the previous arming comes back while the
 * window still holds the instance, so that an outer operation of the same
 * control (a message sent during a notification) keeps its own point, and
 * a control destroyed meanwhile is not touched. */
class RzRecoveryScope {
 public:
  RzRecoveryScope(RZ_INSTANCE* instance, HWND window)
      : in_(instance), window_(window), outer_(instance->recovery_armed) {
    instance->recovery_armed = 1;
  }
  ~RzRecoveryScope() {
    if (rzInstanceFromWindow(window_) == in_) in_->recovery_armed = outer_;
  }
  RzRecoveryScope(const RzRecoveryScope&) = delete;
  RzRecoveryScope& operator=(const RzRecoveryScope&) = delete;

 private:
  RZ_INSTANCE* in_;
  HWND window_;
  int32_t outer_;
};

/* Runs one operation of the control under its recovery point: -1 when it
 * was abandoned, else its answer. */
template <class Serve>
LRESULT rzRecoveryRun(RZ_INSTANCE* instance, HWND window, Serve serve) {
  try {
    RzRecoveryScope point(instance, window);
    return serve();
  } catch (const RZ_RECOVERY_EXIT&) {
    return -1;
  }
}

#endif

#endif
