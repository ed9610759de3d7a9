// The session's side of the storage records.
// UNFINISHED: the runtime offers the engine no way to take a session's
// memory pool. Until it does, the records live in one pool of the
// engine's own, which outlives every control as the session's pool does.
#include <stdint.h>

#include "api/api/rzstorage.h"
#include "kvobinst.h"
#include "kvsysslots.h"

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

OB_OBJECT* rzCurrentNodeObject(struct obThis* C) {
  if (!C) return nullptr;
  OT_DATA_NODE item{};
  int32_t null = 0;
  ot_get_curr_obinst_expr(C, &item, &null);
  return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item.value));
}

RzObjectStorage* rzNodeRecord(struct obThis* C, OB_OBJECT* node) {
  if (!node) return nullptr;
  OT_DATA_NODE item{};
  ob_get_field(C, node, KV_SYSFIELD_EXTOBJECT_HANDLE, &item);
  if (item.flags & OT_FLAG_NULL) return nullptr;
  return reinterpret_cast<RzObjectStorage*>(static_cast<uintptr_t>(item.value));
}

RzObjectStorage* rzCurrentObjectStorage(struct obThis* C) { return rzNodeRecord(C, rzCurrentNodeObject(C)); }
