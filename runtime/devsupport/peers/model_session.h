// A model session: a second object-manager context over a library list,
// sharing the calling session's system type group and reading the libraries
// as data only (no native code bound, no script run), with the default
// application of the runtime library's own library when it can be had.
#pragma once

struct obThis;
struct KVSTG_POOL;

extern "C" {

// The new context in a pool of its own named so (*pool), or null (*pool
// then null as well). The calling thread is bound to the caller again.
obThis* peer_model_session_open(obThis* caller, const char* const* names, int count, const char* pool_name,
                                KVSTG_POOL** pool);
// Ends the context and its pool; the thread is bound to the caller again
// (to the context that was bound, when that is not the model).
void peer_model_session_close(obThis* caller, obThis* model, KVSTG_POOL* pool);

}  // extern "C"
