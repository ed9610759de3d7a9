// The session's side of the storage records.
// UNFINISHED: the runtime offers the engine no way to take a session's
// memory pool, the current object of a script method or an object's
// pointer field through its shared headers. Until it does, the records
// live in one pool of the engine's own, which outlives every control as
// the session's pool does, and no current object is ever found.
#include "session.h"

#include <mutex>

KVSTG_POOL* rzSessionPool(struct obThis*) {
  static KVSTG_POOL* pool;
  static std::once_flag begun;
  std::call_once(begun, [] { pool = kvstg_begin(0); });
  return pool;
}

RzObjectStorage* rzCurrentObjectStorage(struct obThis*) { return nullptr; }
