// Assigning node.name = value in a dotted path: the data of a buffer,
// column or the whole row store, or an attribute through the Modify text
// path.name = value.
#include "dotted_local.h"
#include "kvcrt.h"
#include "kvrzentries.h"
#include "kvscriptargs.h"
#include "rows/api/rzaggr.h"

namespace {

constexpr int32_t kTypeError = 20537, kAccessError = 20539;

// The value written into the node's whole range.
int32_t writeWhole(RzDotStep* s, OT_DATA_NODE* value) {
  rzDotWholeRange(s->in, s->record);
  RzObjectStorage* r = s->record;
  if (r->flags & RZ_NODE_SELECTED) return rzWriteSelected(s->in, s->C, value, r);
  if (r->flags & RZ_NODE_COLUMN) return rzWriteColumn(s->in, s->C, nullptr, 0, value, r);
  return rzWriteData(s->in, s->C, nullptr, 0, value, r);
}

int32_t assign(RzDotStep* s, const char* name, OT_DATA_NODE* value) {
  RzObjectStorage* node = s->record;
  if ((node->flags & (RZ_NODE_DATA | RZ_NODE_COLUMN)) || _stricmp(name, "data") == 0) {
    // A buffer word is tried on a copy: refused, the record is as it was.
    RzObjectStorage trial = *node;
    if (rzBufferWordApply(s->in, &trial, name)) {
      node->flags = trial.flags;
      const int32_t code = writeWhole(s, value);
      rzRecalcAfterItemChange(s->in);
      return code;
    }
  }
  KVSTG_POOL* pool = s->in->pool;
  int32_t code = 0;
  char* modify = rzDottedModifyText(pool, node->path, name, value, &code);
  if (!modify) return code;
  char* error = rzModify(s->in->window, modify);
  kvstg_fee(pool, modify);
  if (error) {
    rzStgFree(s->in->window, error);
    return RZ_DOT_FAILED;
  }
  if (node->instance && (node->instance->state2 & RZ_SF2_NESTED)) rzNestedLeaveChain(node);
  return 0;
}

}  // namespace

KVEXPORT int32_t KVAPI rzSetProperty(obThis* C, uint32_t argc) {
  RzDotStep s;
  int32_t code = rzDotTake(C, &s);
  OT_DATA_NODE* value = argc > 1 ? ot_get_next_evaled_arg(C) : nullptr;
  const char* name = s.name;
  if (code == 0 && argc != 2) code = RZ_DOT_FAILED;
  if (code == 0) code = assign(&s, name, value);
  if (s.record) rzObjectStorageFree(C, s.record);
  if (code == 0) return 1;
  return rzPropertyError(s.in, C, code == RZ_DOT_TYPE ? kTypeError : kAccessError, name ? name : "", 0);
}
