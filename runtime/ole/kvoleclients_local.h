// The thread's automation client objects that are alive: each one made is
// noted in its thread's OLE state until it is freed. The state's end frees
// those still held (their server objects released) before their memory goes
// with the pool, and an instance that still names one afterwards is told
// apart from a client object made since.
#ifndef KV_KVOLECLIENTS_LOCAL_H
#define KV_KVOLECLIENTS_LOCAL_H

#include <stdint.h>

#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvroiapp.h"

// Notes a client object made in the state's pool: 0, or -6096 without memory.
int32_t KVOLE_LiveClientAdd(KVROIAPPLICATION* app, const KvOleDispatcher* client);
// Forgets a client object that is being freed; nothing for one not noted.
void KVOLE_LiveClientRemove(KVROIAPPLICATION* app, const KvOleDispatcher* client);
// Whether the state (null: none) holds the client object as alive.
bool KVOLE_LiveClientHeld(const KVROIAPPLICATION* app, const KvOleDispatcher* client);
// The state's end: every client object still alive is freed, whoever still
// holds it, through `destroy`, and the record goes.
void KVOLE_LiveClientsEnd(KVROIAPPLICATION* app, void (*destroy)(KvOleDispatcher*));

#endif
