// Binary arithmetic on the two top nodes: the left operand below, the
// right operand on top; the result replaces the left operand and one node
// is popped. The result is NULL when either operand is.
#include <cmath>

#include "rterror.h"
#include "rtloop.h"
#include "smopcode.h"

namespace {

inline uint16_t either_null(const OT_STACK_NODE* left, const OT_STACK_NODE* right) {
  return (left->item.flags | right->item.flags) & OT_FLAG_NULL;
}

// Pops the right operand; the left operand's node, which takes the result.
template <typename Op>
void binary(obThis* ctx, uint16_t flags, uint16_t type, Op op) {
  const OT_STACK_NODE* right = rt_stack_pop(ctx);
  OT_STACK_NODE* left = rt_stack_node(ctx, 1);
  const uint16_t null = either_null(left, right);
  op(left, right);
  left->item.flags = static_cast<uint16_t>(flags | null);
  left->item.type = type;
}

// 32-bit arithmetic on the raw value words, modulo 2^32: no overflow, and a
// NULL operand's raw value takes part (the result is NULL anyway).
template <typename Op>
int32_t long_op(obThis* ctx, Op op) {
  binary(ctx, RT_FLAGS_WORD32, OT_LONG, [op](OT_STACK_NODE* l, const OT_STACK_NODE* r) {
    l->item.value = op(l->item.value, r->item.value);
  });
  return 1;
}

// Double arithmetic on the inline rooms. An infinite or not-a-number
// result is an overflow: 0.0 when the result is NULL, else runtime error
// 20525 (when absorbed, the computed value stays).
template <typename Op>
int32_t double_op(obThis* ctx, Op op) {
  bool overflow = false;
  bool null = false;
  binary(ctx, RT_FLAGS_INROOM, OT_DOUBLE, [&](OT_STACK_NODE* l, const OT_STACK_NODE* r) {
    double value = op(rt_node_get_double(l), rt_node_get_double(r));
    null = either_null(l, r) != 0;
    if (!std::isfinite(value)) {
      if (null) value = 0.0;
      else overflow = true;
    }
    rt_node_set_double(l, value);
  });
  if (overflow && !rt_error(ctx, RT_ERR_OVERFLOW)) return 0;
  return 1;
}

}  // namespace

extern "C" {

SM_HANDLER(sm_add_long) {
  return long_op(ctx, [](uint32_t a, uint32_t b) { return a + b; });
}

SM_HANDLER(sm_sub_long) {
  return long_op(ctx, [](uint32_t a, uint32_t b) { return a - b; });
}

SM_HANDLER(sm_mult_long) {
  return long_op(ctx, [](uint32_t a, uint32_t b) { return a * b; });
}

SM_HANDLER(sm_add_double) {
  return double_op(ctx, [](double a, double b) { return a + b; });
}

}  // extern "C"
