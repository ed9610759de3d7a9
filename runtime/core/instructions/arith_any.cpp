// The any-typed arithmetic instructions and the logical operators. The
// any-typed ones hand the work to the operators on any-typed values with
// the left node as result; a double or decimal result, which the operator
// made as a block of the result's own, is also copied into the node's
// inline room.
#include "arith_local.h"
#include "core/api/otany.h"

using namespace arith;

namespace {

using BinaryAny = int(OBAPI*)(obThis*, OT_DATA_NODE*, OT_DATA_NODE*, OT_DATA_NODE*);
using UnaryAny = int(OBAPI*)(obThis*, OT_DATA_NODE*, OT_DATA_NODE*);

void copy_into_room(OT_STACK_NODE* node) {
  const void* data = reinterpret_cast<const void*>(static_cast<uintptr_t>(node->item.value));
  if (!data) return;
  if (node->item.type == OT_DECIMAL) std::memcpy(node->room, data, 16);
  if (node->item.type == OT_DOUBLE) std::memcpy(node->room, data, 8);
}

int32_t binary_any(obThis* ctx, BinaryAny op) {
  const Operands o = pop_operands(ctx);
  if (op(ctx, &o.left->item, &o.left->item, &o.right->item) != 1) return 0;
  copy_into_room(o.left);
  return 1;
}

int32_t unary_any(obThis* ctx, UnaryAny op) {
  OT_STACK_NODE* node = rt_stack_node(ctx, 1);
  if (op(ctx, &node->item, &node->item) != 1) return 0;
  copy_into_room(node);
  return 1;
}

// A boolean result of the low 16 bits of the value words.
int32_t logical(obThis* ctx, bool (*op)(const OT_STACK_NODE*, const OT_STACK_NODE*, bool* null)) {
  const Operands o = pop_operands(ctx);
  bool null = false;
  o.left->item.value = op(o.left, o.right, &null) ? 1u : 0u;
  set_result(o.left, RT_FLAGS_WORD16, OT_BOOLEAN, null);
  return 1;
}

bool truth(const OT_STACK_NODE* node) { return (node->item.value & 0xFFFFu) != 0; }

}  // namespace

extern "C" {

SM_HANDLER(sm_add_any) { return binary_any(ctx, ot_add_any); }
SM_HANDLER(sm_sub_any) { return binary_any(ctx, ot_sub_any); }
SM_HANDLER(sm_mult_any) { return binary_any(ctx, ot_mul_any); }
SM_HANDLER(sm_div_any) { return binary_any(ctx, ot_div_any); }
SM_HANDLER(sm_power_any) { return binary_any(ctx, ot_pow_any); }
SM_HANDLER(sm_negate_any) { return unary_any(ctx, ot_neg_any); }

// AND: NULL when either operand is NULL.
SM_HANDLER(sm_and) {
  return logical(ctx, [](const OT_STACK_NODE* l, const OT_STACK_NODE* r, bool* null) {
    *null = either_null(l, r);
    return truth(l) && truth(r);
  });
}

// OR: NULL only when both operands are; a non-NULL true decides it.
SM_HANDLER(sm_or) {
  return logical(ctx, [](const OT_STACK_NODE* l, const OT_STACK_NODE* r, bool* null) {
    *null = is_null(l) && is_null(r);
    return (!is_null(l) && truth(l)) || (!is_null(r) && truth(r));
  });
}

// NOT keeps the NULL bit.
SM_HANDLER(sm_not) {
  OT_STACK_NODE* node = rt_stack_node(ctx, 1);
  node->item.value = truth(node) ? 0u : 1u;
  set_result(node, RT_FLAGS_WORD16, OT_BOOLEAN, is_null(node));
  return 1;
}

SM_HANDLER(sm_and_any) { return binary_any(ctx, ot_and_any); }
SM_HANDLER(sm_or_any) { return binary_any(ctx, ot_or_any); }
SM_HANDLER(sm_not_any) { return unary_any(ctx, ot_not_any); }

}  // extern "C"
