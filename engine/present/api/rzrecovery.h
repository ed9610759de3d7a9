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

/* Runs one operation of the control under its recovery point: -1 when it
 * was abandoned, else its answer. The previous arming is restored when the
 * control outlives the operation, so that an outer operation of the same
 * control (a message sent during a notification) keeps its own point. */
template <class Serve>
LRESULT rzRecoveryRun(RZ_INSTANCE* instance, HWND window, Serve serve) {
  const int32_t outer = instance->recovery_armed;
  instance->recovery_armed = 1;
  try {
    const LRESULT answer = serve();
    if (rzInstanceFromWindow(window) == instance) instance->recovery_armed = outer;
    return answer;
  } catch (const RZ_RECOVERY_EXIT&) {
    return -1;
  }
}

#endif

#endif
