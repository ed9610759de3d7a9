// Plain assignments: the value node (top) stored into the target that the
// node below it addresses. W1 is the access mode: 0 the target node holds
// the address of the target item; 1 and 2 a reference packet (2: released
// after the store).
#include <string.h>

#include "obfield.h"
#include "rterror.h"
#include "rtloop.h"
#include "smopcode.h"

namespace {

// Pops value and target; the target item, or null (error raised).
OT_DATA_NODE* pop_target(obThis* ctx, const uint16_t* instruction, const OT_STACK_NODE** value) {
  *value = rt_stack_pop(ctx);
  return rt_access_target(ctx, rt_stack_pop(ctx), instruction[1]);
}

inline uint16_t null_bit(const OT_DATA_NODE& item) { return item.flags & OT_FLAG_NULL; }

// The value word's bits under the mask replaced, and the value's NULL bit;
// other flag bits and the type stay the target's.
void store_bits(OT_DATA_NODE* target, const OT_DATA_NODE& value, uint32_t mask) {
  target->value = (target->value & ~mask) | (value.value & mask);
  target->flags = static_cast<uint16_t>((target->flags & ~OT_FLAG_NULL) | null_bit(value));
}

// The store of a value held in the value word.
int32_t assign_bits(obThis* ctx, const uint16_t* instruction, uint32_t mask) {
  const OT_STACK_NODE* value;
  OT_DATA_NODE* target = pop_target(ctx, instruction, &value);
  if (!target) return 0;
  store_bits(target, value->item, mask);
  return 1;
}

// The double into the target's own 8-byte block (a new one from the lvalue
// sub-pool, style 3, when it has none); stored also when NULL.
bool store_double(obThis* ctx, OT_DATA_NODE* target, double value, uint16_t null) {
  double* block = nullptr;
  if (OT_STYLE(target->flags) == OT_STYLE_HEAP && target->value) {
    block = reinterpret_cast<double*>(static_cast<uintptr_t>(target->value));
  } else {
    block = ob_alloc_double(ctx);
    if (!block) return false;
    target->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
    target->flags = OT_WITH_STYLE(target->flags, OT_STYLE_HEAP);
  }
  memcpy(block, &value, sizeof value);
  target->flags = static_cast<uint16_t>((target->flags & ~OT_FLAG_NULL) | null);
  return true;
}

}  // namespace

extern "C" {

SM_HANDLER(sm_assign_int) { return assign_bits(ctx, instruction, 0xFFFFu); }

SM_HANDLER(sm_assign_long) { return assign_bits(ctx, instruction, 0xFFFFFFFFu); }

// The value's double wherever it lies (its room, a variable's block, a
// constant pool); 0.0 when NULL.
SM_HANDLER(sm_assign_double) {
  const OT_STACK_NODE* value;
  OT_DATA_NODE* target = pop_target(ctx, instruction, &value);
  if (!target) return 0;
  double number = 0.0;
  const uint16_t null = null_bit(value->item);
  const void* data = null ? nullptr : ot_get_valptr(ctx, &value->item);
  if (data) memcpy(&number, data, sizeof number);
  return store_double(ctx, target, number, null) ? 1 : 0;
}

}  // extern "C"
