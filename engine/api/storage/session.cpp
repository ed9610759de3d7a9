// The session's side of the storage records.
// UNFINISHED: the runtime offers the engine no way to take a session's
// memory pool, the current object of a script method or an object's
// pointer field through its shared headers. Until it does, the records
// live in one pool of the engine's own, which outlives every control as
// the session's pool does, and no current object is ever found.
#include "session.h"

namespace {

// The records' pool, begun on first use and ended with the library.
struct RecordPool {
  KVSTG_POOL* pool = kvstg_begin(0);
  ~RecordPool() { kvstg_end(pool); }
};

}  // namespace

KVSTG_POOL* rzSessionPool(struct obThis*) {
  static RecordPool records;
  return records.pool;
}

RzObjectStorage* rzCurrentObjectStorage(struct obThis*) { return nullptr; }
