/* Timing objects: periodic events of script objects. A timing object's
 * native methods timer_Start and timer_Stop start and stop a thread timer
 * without a window; when it elapses, the object's routine at virtual-table
 * id OB_TIMER_EVENT_VTID runs on the thread that started the timer. One
 * process-wide timer manager keeps the running timers. */
#ifndef KV_OBTIMER_H
#define KV_OBTIMER_H

#include <stdint.h>

#include "core/api/obtypes.h"
#include "synchapi.h"
#include "winuser.h"

struct obThis;

#ifdef __cplusplus

class OB_OBJECT;

/* One running timer. The instance word is a counted entry of the instance's
 * reference list, so destroying the instance clears it; thread is the
 * thread that started the timer (thread timer ids belong to their thread). */
struct OB_TIMER_RECORD {
  uint32_t instance;
  UINT_PTR id;
  DWORD thread;
};

struct OB_TIMER_NODE {
  OB_TIMER_NODE* next;
  OB_TIMER_NODE* prev;
  OB_TIMER_RECORD* record;
};

/* The process-wide timer manager: the list of running timers, appended at
 * the tail and searched from the head, guarded by the lock. */
struct OB_TIMER_MGR {
  OB_TIMER_NODE* head;
  OB_TIMER_NODE* tail;
  CRITICAL_SECTION lock;
};

extern "C" {

/* The timer manager, made on first use; 0, or OB_E_FAIL (out null) when it
 * could not be made. It lives until the process ends. */
OBEXPORT int32_t OBAPI ob_get_timer_object_mgr(OB_TIMER_MGR** out);
/* Starts a thread timer of the calling thread with the interval and lists
 * it for the instance; 0, or OB_E_FAIL when no timer could be set. */
OBEXPORT int32_t OBAPI ob_timer_mgr_start(OB_TIMER_MGR* mgr, OB_OBJECT* inst, uint32_t milliseconds);
/* Kills and forgets the first timer of the instance; 1, also when the
 * instance has none. */
OBEXPORT int32_t OBAPI ob_timer_mgr_stop(OB_TIMER_MGR* mgr, OB_OBJECT* inst);
/* The timer of the calling thread with the id elapsed: runs its object's
 * timer event and answers that status; OB_E_FAIL when the id is not listed
 * or its object was destroyed (the timer is then killed and forgotten). */
OBEXPORT int32_t OBAPI ob_timer_mgr_fire(OB_TIMER_MGR* mgr, UINT_PTR id);
/* Number of listed timers (for diagnostics and tests). */
OBEXPORT uint32_t OBAPI ob_timer_mgr_count(OB_TIMER_MGR* mgr);

/* The callback of every timer the manager sets. */
OBEXPORT void CALLBACK obTimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);

/* Native methods of the timing class, on the session's current instance.
 * timer_Start takes the interval in seconds; each returns the integer 1,
 * or -1 when it failed, and answers 1. */
OBEXPORT int32_t OBAPI timer_Start(struct obThis* ctx, uint32_t arg_count);
OBEXPORT int32_t OBAPI timer_Stop(struct obThis* ctx, uint32_t arg_count);

}  /* extern "C" */

#endif /* __cplusplus */

#endif
