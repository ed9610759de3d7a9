/* The OLE layer's messages and the error events of an automation object:
 * KVROI_ErrorMessage shows a code of the layer's catalogue (inside a
 * transaction server only); an object's "error" event may take a failed
 * access (ignore it, retry it, substitute the result) before its runtime
 * error is raised, and its "externalexception" event sees a server's
 * automation exception. */
#ifndef KV_KVROIERRORS_H
#define KV_KVROIERRORS_H

#include <stdint.h>

#include <windef.h>

#include "kvapi.h"
#include "kvobinst.h"
#include "kvscriptevent.h"

struct obThis;
struct KVOLEAPPLICATIONDATA;

KV_BEGIN_C

/* Answers of KVROI_ErrorEventOrRaise. */
#define KVROI_EVENT_TAKEN 0  /* ignored or substituted: the access goes on */
#define KVROI_EVENT_RAISED 1 /* the runtime error was raised */
#define KVROI_EVENT_RETRY 2  /* the script asks for the access again */

#define KVROI_E_NAME_OBJECT ((int32_t)-4153)
#define KVROI_NO_EXTERNAL_SCRIPT 6003
#define KVROI_NO_ERROR_SCRIPT 6004

/* The six values of a server's automation exception, in the event's
 * order. */
typedef struct KVROI_EXCEPTION_VALUES {
  uint32_t resultcode;
  uint32_t exceptioncode;
  const char* source;
  const char* description;
  const char* helpfile;
  uint32_t helpcontext;
} KVROI_EXCEPTION_VALUES;

/* Shows the message of a layer code (owner window, caption "KV Remote
 * Object") when the process runs under a transaction server and the
 * message number lies within -6000 to 6000; 1 for a negative code, else 0. */
KVEXPORT int32_t KVAPI KVROI_ErrorMessage(HWND owner, int32_t code);

/* The routine ids of the object's "error" and "externalexception" events
 * (eight parameters each; KVOLE_NO_ROUTINE when the class has no script
 * for one): 0. */
int32_t KVRO_SetUpErrorNotificationEvents(struct KVOLEAPPLICATIONDATA* state, struct obThis* rt, OB_OBJECT* object,
                                          uint32_t* error_id, uint32_t* external_id);

/* Runs the object's "error" event on the record with the action and the
 * return value by reference (the value first set to a NULL any): 0, or
 * 6004 for the routine id 65535. */
int32_t KVROI_FireKVErrorEvent(struct obThis* rt, OB_OBJECT* object, uint32_t routine, const RT_ERROR_STRUCT* record,
                               OT_DATA_NODE* action, OT_DATA_NODE* value);
/* Runs the "externalexception" event with the six values: 0, or 6003 for
 * the routine id 65535. */
int32_t KVROI_FireKVExternalExceptionEvent(struct obThis* rt, OB_OBJECT* object, uint32_t routine,
                                           const KVROI_EXCEPTION_VALUES* values, OT_DATA_NODE* action,
                                           OT_DATA_NODE* value);
/* The script's choice in the "error" event for a failed access raising
 * error_id with the argument: KVROI_EVENT_*. With wants_result, ignore
 * answers a NULL any and substitution the event's return value as the
 * call's result. */
int32_t KVROI_ErrorEventOrRaise(struct obThis* rt, OB_OBJECT* object, uint32_t routine, int32_t error_id,
                                const char* argument, int32_t wants_result);

KV_END_C

#endif
