// Binary arithmetic of the integer families on the two top nodes. Add,
// subtract and multiply work modulo 2^16 or 2^32 on the raw value words: no
// overflow is detected, and a NULL operand's raw value takes part (the
// result is NULL anyway). Signed and unsigned variants compute the same bits
// and differ only in the result's type code.
#include <cmath>

#include "arith_local.h"

using namespace arith;

namespace {

// 16-bit (integer, unsigned integer) or 32-bit (long, unsigned long) result
// of the raw value words.
template <typename Op>
int32_t integer_op(obThis* ctx, uint16_t type, Op op) {
  const Operands o = pop_operands(ctx);
  const bool narrow = type == OT_INTEGER || type == OT_UINT;
  const uint32_t value = op(o.left->item.value, o.right->item.value);
  o.left->item.value = narrow ? (value & 0xFFFFu) : value;
  set_result(o.left, narrow ? RT_FLAGS_WORD16 : RT_FLAGS_WORD32, type, o.null);
  return 1;
}

uint32_t add(uint32_t a, uint32_t b) { return a + b; }
uint32_t sub(uint32_t a, uint32_t b) { return a - b; }
uint32_t mul(uint32_t a, uint32_t b) { return a * b; }

// Integer power, when neither operand is NULL: the power in double
// precision, rounded half away from zero, converted to 64 bits and cut to
// the width. No error for a negative exponent or an overflow.
int32_t integer_power(obThis* ctx, uint16_t type) {
  return integer_op(ctx, type, [type](uint32_t a, uint32_t b) -> uint32_t {
    double r = std::pow(static_cast<double>(ot_integer_in_width(type, a)),
                        static_cast<double>(ot_integer_in_width(type, b)));
    r = r < 0.0 ? std::ceil(r - 0.5) : std::floor(r + 0.5);
    // Out of the 64-bit range (or not a number) the conversion gives the
    // lowest value, as the processor's does.
    const int64_t whole = (r > -9223372036854775808.0 && r < 9223372036854775808.0) ? static_cast<int64_t>(r)
                                                                                     : INT64_MIN;
    return static_cast<uint32_t>(whole);
  });
}

}  // namespace

extern "C" {

SM_HANDLER(sm_add_int) { return integer_op(ctx, OT_INTEGER, add); }
SM_HANDLER(sm_add_uint) { return integer_op(ctx, OT_UINT, add); }
SM_HANDLER(sm_add_long) { return integer_op(ctx, OT_LONG, add); }
SM_HANDLER(sm_add_ulong) { return integer_op(ctx, OT_ULONG, add); }
SM_HANDLER(sm_sub_int) { return integer_op(ctx, OT_INTEGER, sub); }
SM_HANDLER(sm_sub_uint) { return integer_op(ctx, OT_UINT, sub); }
SM_HANDLER(sm_sub_long) { return integer_op(ctx, OT_LONG, sub); }
SM_HANDLER(sm_sub_ulong) { return integer_op(ctx, OT_ULONG, sub); }
SM_HANDLER(sm_mult_int) { return integer_op(ctx, OT_INTEGER, mul); }
SM_HANDLER(sm_mult_uint) { return integer_op(ctx, OT_UINT, mul); }
SM_HANDLER(sm_mult_long) { return integer_op(ctx, OT_LONG, mul); }
SM_HANDLER(sm_mult_ulong) { return integer_op(ctx, OT_ULONG, mul); }
SM_HANDLER(sm_power_int) { return integer_power(ctx, OT_INTEGER); }
SM_HANDLER(sm_power_uint) { return integer_power(ctx, OT_UINT); }
SM_HANDLER(sm_power_long) { return integer_power(ctx, OT_LONG); }
SM_HANDLER(sm_power_ulong) { return integer_power(ctx, OT_ULONG); }

// Two's complement of the value in place; the flag word, NULL bit
// included, is left as it is.
SM_HANDLER(sm_negate_int) {
  OT_STACK_NODE* node = rt_stack_node(ctx, 1);
  node->item.value = (node->item.value & 0xFFFF0000u) | ((0u - node->item.value) & 0xFFFFu);
  return 1;
}
SM_HANDLER(sm_negate_uint) { return sm_negate_int(ctx, instruction, om, result, unused); }
SM_HANDLER(sm_negate_long) {
  OT_STACK_NODE* node = rt_stack_node(ctx, 1);
  node->item.value = 0u - node->item.value;
  return 1;
}
SM_HANDLER(sm_negate_ulong) { return sm_negate_long(ctx, instruction, om, result, unused); }

}  // extern "C"
