// What the files of the remote proxy share.
#ifndef KV_REMOTE_PRIVATE_H
#define KV_REMOTE_PRIVATE_H

#include "obremote.h"

// Debug-trace category of the proxies' class names (class ancestry).
#define OB_TRACE_REMOTE 25

// Unregisters the proxy from its target, frees the field cache, releases
// its reference list and sessions, clears it from the running-instance
// stack and takes it out of its group's instance list.
void ob_remote_deinitialize(OB_OBJECT_REMOTE* proxy);
// Frees every cached field value and its item.
void ob_remote_clear_cache(OB_OBJECT_REMOTE* proxy);

#endif
