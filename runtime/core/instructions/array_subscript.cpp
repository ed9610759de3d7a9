// Subscripts turned into zero-based linear indexes, checked against the
// bounds the compiler wrote into the instruction or pushed beside them.
// The index is an unsigned long; a NULL or rejected subscript that the
// error handling absorbs gives the no-element index.
#include "arrays_local.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"

using arrays::is_null;
using arrays::null_bit;
using arrays::operand32;
using arrays::put_word;

namespace {

// Replaces the subscript on top by the index of a subscript of lower
// bound 1 that may not pass the upper bound (checked only when bounded).
int32_t one_based(obThis* ctx, bool bounded, int32_t upper) {
  OT_STACK_NODE* node = rt_stack_node(ctx, 1);
  const uint16_t null = null_bit(node->item);
  if (null) {
    const int answer = rt_error(ctx, RT_ERR_BAD_SUBSCRIPT);
    put_word(node, OT_NO_ELEMENT, null, OT_ULONG);
    return answer;
  }
  const int32_t s = ot_get_long_value(ctx, &node->item);
  if (s < 1 || (bounded && s > upper)) {
    const int answer = rt_error(ctx, RT_ERR_ARRAY_BOUNDS);
    put_word(node, OT_NO_ELEMENT, null, OT_ULONG);
    return answer;
  }
  put_word(node, static_cast<uint32_t>(s - 1), null, OT_ULONG);
  return 1;
}

}  // namespace

extern "C" {

SM_HANDLER(sm_calc_unbounded_array_bound) { return one_based(ctx, false, 0); }

// W1:W2 the upper bound.
SM_HANDLER(sm_calc_simple_array_bound) {
  return one_based(ctx, true, static_cast<int32_t>(operand32(instruction, 1)));
}

// W1:W2 the stride of the dimension, W3 nonzero when the index of the
// dimensions before lies below the subscript, lower and upper bound. The
// index accumulates modulo 2^32; a missing accumulated index is passed on.
SM_HANDLER(sm_calc_complex_array_bound) {
  const OT_STACK_NODE upper = *rt_stack_pop(ctx);
  const OT_STACK_NODE lower = *rt_stack_pop(ctx);
  OT_STACK_NODE subscript = *rt_stack_node(ctx, 1);
  OT_STACK_NODE* out = rt_stack_node(ctx, 1);
  uint32_t accumulated = 0;
  if (instruction[3] != 0) {
    rt_stack_pop(ctx);
    out = rt_stack_node(ctx, 1);
    if (is_null(out->item) || out->item.value == OT_NO_ELEMENT) {
      put_word(out, out->item.value, null_bit(out->item), OT_ULONG);
      return 1;
    }
    accumulated = out->item.value;
  }
  if (is_null(subscript.item)) {
    const int answer = rt_error(ctx, RT_ERR_BAD_SUBSCRIPT);
    put_word(out, OT_NO_ELEMENT, OT_FLAG_NULL, OT_ULONG);
    return answer;
  }
  const int32_t s = ot_get_long_value(ctx, &subscript.item);
  const int32_t low = ot_get_long_value(ctx, &lower.item);
  const int32_t high = ot_get_long_value(ctx, &upper.item);
  if (s < low || s > high) {
    const int answer = rt_error(ctx, RT_ERR_ARRAY_BOUNDS);
    put_word(out, OT_NO_ELEMENT, 0, OT_ULONG);
    return answer;
  }
  const uint32_t offset = static_cast<uint32_t>(s) - static_cast<uint32_t>(low);
  put_word(out, offset * operand32(instruction, 1) + accumulated, 0, OT_ULONG);
  return 1;
}

// Pushes the lower bound W3:W4, then the upper bound W1:W2, as longs.
SM_HANDLER(sm_array_bound_info) {
  put_word(rt_stack_push(ctx), operand32(instruction, 3), 0, OT_LONG);
  put_word(rt_stack_push(ctx), operand32(instruction, 1), 0, OT_LONG);
  return 1;
}

}  // extern "C"
