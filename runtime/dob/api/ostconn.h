/* The application server's connection calls that the component functions of
 * the transaction context use, registered by the distributed-objects layer
 * when it starts. Until one is registered, creating and looking up a
 * component fail. */
#ifndef KV_OSTCONN_H
#define KV_OSTCONN_H

#include <stdint.h>

#include "core/api/obtypes.h"

struct OB_LOCAL_SESSION;
struct OB_OBJECT;

/* Both answer a status, negative on failure, and a proxy object on success. */
typedef int32_t(KVAPI* OSTCONN_CREATE_INSTANCE_FN)(struct OB_LOCAL_SESSION* session, const char* component,
                                                   const char* class_name, struct OB_OBJECT** object);
typedef int32_t(KVAPI* OSTCONN_LOOKUP_FN)(struct OB_LOCAL_SESSION* session, const char* class_name,
                                          const char* component, struct OB_OBJECT** object);
typedef struct OSTCONN_CALLS {
  OSTCONN_CREATE_INSTANCE_FN create_instance;
  OSTCONN_LOOKUP_FN lookup;
} OSTCONN_CALLS;

#ifdef __cplusplus
extern "C" {
#endif
/* Registers the calls (null: none); answers the ones registered before. */
OBEXPORT const OSTCONN_CALLS* OBAPI ostconn_set_calls(const OSTCONN_CALLS* calls);
#ifdef __cplusplus
}
#endif

#endif
