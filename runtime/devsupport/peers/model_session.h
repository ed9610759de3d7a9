// A model session: a second object-manager context over a library list,
// sharing the calling session's system type group, with the default
// application of the runtime library's own library when it can be had. The
// data-only form reads the libraries as data (no window layer, no run, no
// native code bound); the running form starts the window layer and a run
// and links the default application's project, so the listed libraries'
// p-code can run in it (their native code is still never bound).
#pragma once

struct obThis;
struct KVSTG_POOL;

extern "C" {

enum PEER_MODEL_KIND { PEER_MODEL_DATA_ONLY = 0, PEER_MODEL_RUNNING = 1 };

// The new context in a pool of its own named so (*pool), or null (*pool
// then null as well). The calling thread is bound to the caller again.
obThis* peer_model_session_open(obThis* caller, const char* const* names, int count, const char* pool_name,
                                PEER_MODEL_KIND kind, KVSTG_POOL** pool);
// Ends the context (its run, when it has one, and its window layer) and its
// pool; the thread is bound to the caller again (to the context that was
// bound, when that is not the model).
void peer_model_session_close(obThis* caller, obThis* model, KVSTG_POOL* pool);

}  // extern "C"
