// Pushes of constants written in the instruction or kept in a constant
// pool, and of NULL.
#include <string.h>

#include "obroutine.h"
#include "rtloop.h"
#include "smopcode.h"

namespace {

inline uint32_t word32(const uint16_t* instruction) {
  return instruction[1] | (static_cast<uint32_t>(instruction[2]) << 16);
}

void push_word(obThis* ctx, uint32_t value, uint16_t flags, uint16_t type) {
  OT_STACK_NODE* node = rt_stack_push(ctx);
  node->item.value = value;
  node->item.flags = flags;
  node->item.type = type;
}

}  // namespace

extern "C" {

// W1 zero-extended; readers of an integer take its low 16 bits.
SM_HANDLER(sm_push_const_int) {
  push_word(ctx, instruction[1], RT_FLAGS_WORD16, OT_INTEGER);
  return 1;
}

SM_HANDLER(sm_push_const_long) {
  push_word(ctx, word32(instruction), RT_FLAGS_WORD32, OT_LONG);
  return 1;
}

// W1/W2 the constant's offset (bit 31: the group's pool, else the running
// routine's); the double is copied into the node's own room.
SM_HANDLER(sm_push_const_double) {
  const void* constant = ob_get_const(ctx, ctx->current_group, word32(instruction));
  if (!constant) return 0;
  double value;
  memcpy(&value, constant, sizeof value);
  OT_STACK_NODE* node = rt_stack_push(ctx);
  rt_node_set_double(node, value);
  node->item.flags = RT_FLAGS_INROOM;
  node->item.type = OT_DOUBLE;
  return 1;
}

// W1 the type of the NULL value.
SM_HANDLER(sm_push_null) {
  push_word(ctx, 0, OT_FLAG_NULL, instruction[1]);
  rt_stack_node(ctx, 1)->group = ctx->run_group;
  return 1;
}

}  // extern "C"
