/* Triggered and posted events: the script methods that fire an event of an
 * object at once or queue it for the session's dispatch loop, the tab's
 * variants that aim at every page, the handler of the runtime message that
 * carries a trigger record, and the wake-up of a window for a posted call. */
#ifndef KV_FNPOST_H
#define KV_FNPOST_H

#include <stdint.h>

#include "core/api/obtypes.h"

struct obThis;
struct OB_OBJECT;
struct FN_TRIGREC;
class OB_REQUEST;

extern "C" {

/* The script methods postevent and triggerevent of every object and the
 * tab's variants: the event (a name or a trigevent value), optionally a word
 * and a long parameter (a long or a text). Post answers a boolean (queued),
 * trigger an integer (1 ran, -1 not); both null for a null argument. 1. */
OBEXPORT int32_t OBAPI fnPostEvent(struct obThis* C, uint32_t nargs);
OBEXPORT int32_t OBAPI fnTriggerEvent(struct obThis* C, uint32_t nargs);
OBEXPORT int32_t OBAPI fnTCTabPostEvent(struct obThis* C, uint32_t nargs);
OBEXPORT int32_t OBAPI fnTCTabTriggerEvent(struct obThis* C, uint32_t nargs);
/* Runs the trigger record a runtime message brought (it is freed). */
OBEXPORT int32_t OBAPI fnHandleTriggerEventMsg(struct FN_TRIGREC* rec);
/* Posts the runtime message that wakes the object's window (else the frame
 * window, else the thread) for a posted call, the request in lParam; the
 * request is held until the message is handled or dropped. 1, or 0 when the
 * session has no window layer. */
OBEXPORT int32_t OBAPI FN_PostedRoutine(struct obThis* C, struct OB_OBJECT* object, OB_REQUEST* request);

}

#endif
