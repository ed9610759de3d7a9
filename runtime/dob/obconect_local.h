// The connection objects the connect object chooses between by driver
// name: 0 and the new object (no reference taken yet), or a negative code
// that the connect object's error holds.
#ifndef KV_DOB_OBCONECT_LOCAL_H
#define KV_DOB_OBCONECT_LOCAL_H

#include <stdint.h>

#include "dob/api/dkvconnect.h"

int32_t dkv_new_application_server_connection(OB_LOCAL_SESSION* session, CONNECT_OBJECT* connect,
                                              OB_OBJECT* instance, CONNECT_OBJECT** out);
int32_t dkv_new_distributed_connection(OB_LOCAL_SESSION* session, CONNECT_OBJECT* connect, OB_OBJECT* instance,
                                       CONNECT_OBJECT** out);

// The distributed-object connection (DKV_Connection) of the connect
// object's parts; null without memory or SMI connection.
class DKV_ConnectionBase;
struct SMI_ERROR_INFO;
struct SMI_PROPERTY_LIST;
struct SMI_TRACE;
DKV_ConnectionBase* dkv_connection_new(OB_LOCAL_SESSION* session, CONNECT_OBJECT* connect, OB_OBJECT* instance,
                                       SMI_ERROR_INFO* error, SMI_PROPERTY_LIST* properties, SMI_TRACE* trace);

#endif
