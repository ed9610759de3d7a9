/* What the pipeline object gives the layers beside it: the callback
 * through which a pipe of the database interface reports its run into the
 * object's counters and events, and the loading of the object's definition
 * when its dataobject is assigned. */
#ifndef KV_SFPIPE_H
#define KV_SFPIPE_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "kvdbipipe.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The notification record a pipe hands back with every notice: the
 * session, the pipeline object, and the error object and the two
 * transaction objects of the run (null until a run sets them). */
typedef struct FN_PIPENOTE {
  struct obThis* context;
  OB_OBJECT* pipeline;
  OB_OBJECT* error;
  OB_OBJECT* source;
  OB_OBJECT* destination;
} FN_PIPENOTE;

/* A notice of the pipe (DP_STATUS kind 0 to 5) on behalf of the record in
 * data: the counters and the meter event, the start and end events, the
 * error grid in the error control's place, the record freed, a database
 * error in the transaction object it concerns. Other kinds do nothing. */
OBEXPORT void KVAPI FN_PipelineNotify(DP_STATUS* status, DWORD data);
/* The object's syntax read from the library entry "<dataobject>.srp", the
 * first one the session's library list holds; kept as it was when the name
 * is empty or too long, no library holds it, or it cannot be read whole. */
OBEXPORT void OBAPI fnpipeLoadSyntax(struct obThis* C, OB_OBJECT* pipeline);

#ifdef __cplusplus
static_assert(sizeof(FN_PIPENOTE) == 20, "the notification record is five words");
}
#endif

#endif
