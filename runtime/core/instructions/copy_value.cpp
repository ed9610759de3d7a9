// Copy instructions: the node W1 deep gets data of its own in the session's
// lvalue sub-pool (flags 0x0D00), so that a store can adopt it. They neither
// push nor pop.
#include <string.h>

#include "kvstg.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/otany.h"
#include "core/api/otarglist.h"
#include "core/api/rtloop.h"
#include "shdec.h"
#include "core/api/smopcode.h"

namespace {

inline OT_STACK_NODE* target_of(obThis* ctx, const uint16_t* instruction) {
  return rt_stack_node(ctx, instruction[1]);
}

inline bool is_null(const OT_STACK_NODE* node) { return (node->item.flags & OT_FLAG_NULL) != 0; }

// The node owns a copy of the bytes (in a block room bytes larger); the type
// is the copy's. Without memory the value word becomes 0 (the pool's
// out-of-memory handling has spoken).
void own_copy(obThis* ctx, OT_STACK_NODE* node, const void* data, uint32_t size, uint16_t type,
              uint32_t room = 0) {
  void* copy = kvstg_alc(ob_pool(ctx), size + room, ctx->lvalue_subpool);
  if (copy) memcpy(copy, data, size);
  node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy));
  node->item.flags = OT_OWN_HEAP_FLAGS;
  node->item.type = type;
}

// Doubles and decimals held in the node's room.
int32_t copy_room(obThis* ctx, const uint16_t* instruction, uint32_t size, uint16_t type, bool skip_null) {
  OT_STACK_NODE* node = target_of(ctx, instruction);
  if (skip_null && is_null(node)) return 1;
  own_copy(ctx, node, node->room, size, type);
  return 1;
}

// Data the value word addresses, a constant-pool offset resolved in the
// current group.
int32_t copy_data(obThis* ctx, const uint16_t* instruction, uint16_t type, bool skip_empty) {
  OT_STACK_NODE* node = target_of(ctx, instruction);
  if (skip_empty && (is_null(node) || !node->item.value)) return 1;
  const void* data = ot_get_valptr(ctx, &node->item);
  if (!data) return 1;
  own_copy(ctx, node, data, ot_data_size(type, data), type);
  return 1;
}

}  // namespace

extern "C" {

// A structure gets a new instance with the same field values; flags and type
// stay.
SM_HANDLER(sm_copy_structure_instance) {
  OT_STACK_NODE* node = target_of(ctx, instruction);
  if (!node->item.value) return 1;
  OB_OBJECT* copy = ob_copy_rtinst(ctx, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(node->item.value)));
  node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy));
  return 1;
}

// A constant is never NULL: the constant copies do not look at the flag.
SM_HANDLER(sm_copy_const_double) { return copy_room(ctx, instruction, sizeof(double), OT_DOUBLE, false); }
SM_HANDLER(sm_copy_const_dec) { return copy_room(ctx, instruction, sizeof(SH_DEC), OT_DECIMAL, false); }
SM_HANDLER(sm_copy_const_date) { return copy_data(ctx, instruction, OT_DATE, false); }
SM_HANDLER(sm_copy_const_time) { return copy_data(ctx, instruction, OT_TIME, false); }
SM_HANDLER(sm_copy_const_datetime) { return copy_data(ctx, instruction, OT_DATETIME, false); }
SM_HANDLER(sm_copy_const_string) { return copy_data(ctx, instruction, OT_STRING, false); }

SM_HANDLER(sm_copy_lvalue_double) { return copy_room(ctx, instruction, sizeof(double), OT_DOUBLE, true); }
SM_HANDLER(sm_copy_lvalue_dec) { return copy_room(ctx, instruction, sizeof(SH_DEC), OT_DECIMAL, true); }
SM_HANDLER(sm_copy_expr_double) { return copy_room(ctx, instruction, sizeof(double), OT_DOUBLE, true); }
SM_HANDLER(sm_copy_expr_dec) { return copy_room(ctx, instruction, sizeof(SH_DEC), OT_DECIMAL, true); }
SM_HANDLER(sm_copy_lvalue_date) { return copy_data(ctx, instruction, OT_DATE, true); }
SM_HANDLER(sm_copy_lvalue_time) { return copy_data(ctx, instruction, OT_TIME, true); }
SM_HANDLER(sm_copy_lvalue_datetime) { return copy_data(ctx, instruction, OT_DATETIME, true); }
SM_HANDLER(sm_copy_lvalue_string) { return copy_data(ctx, instruction, OT_STRING, true); }

// A new blob body (length word, the bytes and the closing zero byte blobs
// are given) of the same length; the flag and type words stay, but for the
// mark of a variable's shared data that the push gave the node: the copy is
// the node's own.
SM_HANDLER(sm_copy_lvalue_binary) {
  OT_STACK_NODE* node = target_of(ctx, instruction);
  if (is_null(node) || !node->item.value) return 1;
  const uint8_t* body = static_cast<const uint8_t*>(ot_get_valptr(ctx, &node->item));
  if (!body) return 1;
  uint32_t length;
  memcpy(&length, body, sizeof length);
  const OT_DATA_NODE kept = node->item;
  own_copy(ctx, node, body, sizeof length + length, OT_BLOB, 1);
  uint8_t* copy = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(node->item.value));
  node->item.flags = ot_own_data_flags(kept.flags);
  node->item.type = kept.type;
  if (copy) copy[sizeof length + length] = 0;
  return 1;
}

// An any-typed value gets data of its own by its type at run time.
SM_HANDLER(sm_copy_lvalue_any) {
  OT_STACK_NODE* node = target_of(ctx, instruction);
  if (is_null(node)) return 1;
  return ot_duplicate_any(ctx, &node->item);
}

}  // extern "C"
