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
 * client object made into field 1, else 0 (failed). */
KVEXPORT int32_t KVAPI KVROI_Create_Object(struct obThis* C, uint32_t argc);
/* __destroy_object: the client object released; no result. */
KVEXPORT int32_t KVAPI KVROI_Destroy_Object(struct obThis* C, uint32_t argc);
/* connecttonewobject (class name), connecttoobject (file name; class
 * name), connecttonewremoteobject (host, class name),
 * connecttoremoteobject (host, file name; class name), disconnectobject:
 * the integer code, 1; 0 (failed, no result) for a missing or NULL
 * argument or an instance without a client object. */
KVEXPORT int32_t KVAPI KVROI_New_Object(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_Open_Object(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_New_RemoteObject(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_Open_RemoteObject(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_Clear_Object(struct obThis* C, uint32_t argc);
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
