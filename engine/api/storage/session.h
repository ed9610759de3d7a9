// What the storage records need of the session that runs the scripts.
#ifndef KV_ENGINE_STORAGE_SESSION_H
#define KV_ENGINE_STORAGE_SESSION_H

#include "kvstg.h"
#include "api/api/rzstorage.h"

// The pool the session's property-access records are made in.
KVSTG_POOL* rzSessionPool(struct obThis* C);

// The record in field 1 of the object the current script method runs on;
// null when there is no such object or its field holds none.
RzObjectStorage* rzCurrentObjectStorage(struct obThis* C);

#endif
