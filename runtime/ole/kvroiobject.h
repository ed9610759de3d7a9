/* The native halves of the OLE automation object, storage and stream
 * classes, as handlers of their hidden routines: each takes the session and
 * its argument count and works on the session's current object. */
#ifndef KV_KVROIOBJECT_H
#define KV_KVROIOBJECT_H

#include <stdint.h>

#include "kvapi.h"

struct obThis;

#ifdef __cplusplus
extern "C" {
#endif

/* create_object (one string: the class name): 1 with the automation
 * dispatcher made, else 0 (failed). */
KVEXPORT int32_t KVAPI KVROI_Create_Object(struct obThis* C, uint32_t argc);
/* __destroy_object: the dispatcher released; no result. */
KVEXPORT int32_t KVAPI KVROI_Destroy_Object(struct obThis* C, uint32_t argc);
/* stgcreate, stmcreate: the new storage or stream as a long, 0 when none
 * is made. */
KVEXPORT int32_t KVAPI fnstgCreate(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnstmCreate(struct obThis* C, uint32_t argc);
/* stgdestroy, stmdestroy: the object the anchor holds released; integer
 * 1, or -1 without one. */
KVEXPORT int32_t KVAPI fnstgDestroy(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnstmDestroy(struct obThis* C, uint32_t argc);

#ifdef __cplusplus
}
#endif

#endif
