// Pushes of constants written in the instruction or kept in a constant
// pool, and of NULL.
#include <string.h>

#include "core/api/obroutine.h"
#include "core/api/otarglist.h"
#include "core/api/rtloop.h"
#include "shdec.h"
#include "core/api/smopcode.h"

namespace {

// Flag words of these constants.
constexpr uint16_t kRawWord = 0x0000;  // a raw 32-bit word
constexpr uint16_t kEnumFlags = 0x0502;
constexpr uint16_t kRealFlags = 0x0900;

inline uint32_t word32(const uint16_t* instruction) {
  return instruction[1] | (static_cast<uint32_t>(instruction[2]) << 16);
}

OT_STACK_NODE* push_word(obThis* ctx, uint32_t value, uint16_t flags, uint16_t type) {
  OT_STACK_NODE* node = rt_stack_push(ctx);
  node->item.value = value;
  node->item.flags = flags;
  node->item.type = type;
  return node;
}

// W1/W2 the constant's offset (bit 31: the group's pool, else the running
// routine's); null when the pool has no such constant.
inline void* constant_of(obThis* ctx, const uint16_t* instruction) {
  return ob_get_const(ctx, ctx->current_group, word32(instruction));
}

// The constant's bytes copied into the node's own room.
int32_t push_inroom(obThis* ctx, const uint16_t* instruction, uint32_t size, uint16_t type) {
  const void* constant = constant_of(ctx, instruction);
  if (!constant) return 0;
  OT_STACK_NODE* node = push_word(ctx, 0, RT_FLAGS_INROOM, type);
  memcpy(node->room, constant, size);
  node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(node->room));
  return 1;
}

// The constant's address: the node shares the pool's data.
int32_t push_address(obThis* ctx, const uint16_t* instruction, uint16_t type) {
  const void* constant = constant_of(ctx, instruction);
  if (!constant) return 0;
  push_word(ctx, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(constant)), OT_OWN_HEAP_FLAGS, type);
  return 1;
}

}  // namespace

extern "C" {

// W1 zero-extended; readers of an integer take its low 16 bits.
SM_HANDLER(sm_push_const_int) {
  push_word(ctx, instruction[1], RT_FLAGS_WORD16, OT_INTEGER);
  return 1;
}

SM_HANDLER(sm_push_const_uint) {
  push_word(ctx, instruction[1], RT_FLAGS_WORD16, OT_UINT);
  return 1;
}

SM_HANDLER(sm_push_const_bool) {
  push_word(ctx, instruction[1], RT_FLAGS_WORD16, OT_BOOLEAN);
  return 1;
}

SM_HANDLER(sm_push_const_long) {
  push_word(ctx, word32(instruction), RT_FLAGS_WORD32, OT_LONG);
  return 1;
}

SM_HANDLER(sm_push_const_ulong) {
  push_word(ctx, word32(instruction), RT_FLAGS_WORD32, OT_ULONG);
  return 1;
}

// W1/W2 the bits of the single.
SM_HANDLER(sm_push_const_float) {
  push_word(ctx, word32(instruction), kRealFlags, OT_REAL);
  return 1;
}

SM_HANDLER(sm_push_const_double) { return push_inroom(ctx, instruction, sizeof(double), OT_DOUBLE); }

SM_HANDLER(sm_push_const_dec) { return push_inroom(ctx, instruction, sizeof(SH_DEC), OT_DECIMAL); }

SM_HANDLER(sm_push_const_string) { return push_address(ctx, instruction, OT_STRING); }

SM_HANDLER(sm_push_const_date) { return push_address(ctx, instruction, OT_DATE); }

SM_HANDLER(sm_push_const_time) { return push_address(ctx, instruction, OT_TIME); }

// W1 the value, W2 the enumerated type's class id in the system type group.
SM_HANDLER(sm_push_const_enum) {
  push_word(ctx, instruction[1], kEnumFlags, instruction[2])->group = ctx->system_group_id;
  return 1;
}

SM_HANDLER(sm_push_const_ref) {
  push_word(ctx, word32(instruction), kRawWord, OT_VOID)->group = ctx->run_group;
  return 1;
}

// W1 the type of the NULL value.
SM_HANDLER(sm_push_null) {
  push_word(ctx, 0, OT_FLAG_NULL, instruction[1])->group = ctx->run_group;
  return 1;
}

}  // extern "C"
