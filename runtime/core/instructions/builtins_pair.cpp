// Built-in functions of two operands (remainder, minimum, maximum): the
// left operand below, the right on top; the right is popped and the result
// left in the left node. A NULL operand makes the left node NULL with its
// value kept.
#include <cmath>
#include <type_traits>

#include "builtins_local.h"
#include "core/api/rterror.h"
#include "core/api/rtmath.h"

namespace {

using namespace builtin;

// Pops the right operand; a NULL operand makes the left node NULL.
arith::Operands pop_pair(obThis* ctx) {
  const arith::Operands o = arith::pop_operands(ctx);
  if (o.null) o.left->item.flags |= OT_FLAG_NULL;
  return o;
}

// Long and unsigned long operands in the value words; op answers false for
// a zero divisor.
template <typename T, typename Op>
int32_t pair_word(obThis* ctx, uint16_t type, Op op) {
  const arith::Operands p = pop_pair(ctx);
  if (p.null) return 1;
  T result;
  if (!op(static_cast<T>(p.left->item.value), static_cast<T>(p.right->item.value), &result))
    return rt_error(ctx, RT_ERR_DIVIDE_BY_ZERO);
  p.left->item.value = static_cast<uint32_t>(result);
  set_result(p.left, RT_FLAGS_WORD32, type, false);
  return 1;
}

// Doubles in the inline rooms.
template <typename Op>
int32_t pair_double(obThis* ctx, Op op) {
  const arith::Operands p = pop_pair(ctx);
  if (p.null) return 1;
  double result;
  if (!op(rt_node_get_double(p.left), rt_node_get_double(p.right), &result))
    return rt_error(ctx, RT_ERR_DIVIDE_BY_ZERO);
  rt_node_set_double(p.left, result);
  return 1;
}

// The remainder of the truncated quotient, with the left operand's sign;
// a zero or not-a-number divisor is refused.
bool truncated_remainder(double a, double b, double* out) { return rtmath::double_remainder(a, b, true, out); }

template <typename T>
bool minimum_into(T a, T b, T* out) {
  return *out = rtmath::minimum_of(a, b), true;
}
template <typename T>
bool maximum_into(T a, T b, T* out) {
  return *out = rtmath::maximum_of(a, b), true;
}

// Decimals in the inline rooms; a zero divisor leaves the zero decimal
// when execution goes on.
using DecimalOp = SH_DEC*(KVAPI*)(SH_DEC*, const SH_DEC*, const SH_DEC*);
int32_t pair_decimal(obThis* ctx, DecimalOp op, bool divides) {
  const arith::Operands p = pop_pair(ctx);
  if (p.null) return 1;
  const SH_DEC a = get_decimal(p.left);
  const SH_DEC b = get_decimal(p.right);
  SH_DEC result;
  if (divides) {
    SH_DEC zero;
    ZeroDecimal(&zero);
    if (CompareDecimal(&b, &zero) == 0) {
      set_decimal(p.left, zero);
      return rt_error(ctx, RT_ERR_DIVIDE_BY_ZERO);
    }
  }
  op(&result, &a, &b);
  set_decimal(p.left, result);
  return 1;
}

}  // namespace

extern "C" {

SM_HANDLER(sm_mod_long) { return pair_word<int32_t>(ctx, OT_LONG, rtmath::remainder_of<int32_t>); }
SM_HANDLER(sm_mod_ulong) { return pair_word<uint32_t>(ctx, OT_ULONG, rtmath::remainder_of<uint32_t>); }
SM_HANDLER(sm_mod_double) { return pair_double(ctx, truncated_remainder); }
SM_HANDLER(sm_mod_dec) { return pair_decimal(ctx, ModuloDecimal, true); }

SM_HANDLER(sm_min_long) { return pair_word<int32_t>(ctx, OT_LONG, minimum_into<int32_t>); }
SM_HANDLER(sm_min_ulong) { return pair_word<uint32_t>(ctx, OT_ULONG, minimum_into<uint32_t>); }
// The right operand when it is less than or equal to the left.
SM_HANDLER(sm_min_double) {
  return pair_double(ctx, [](double a, double b, double* out) { return *out = b <= a ? b : a, true; });
}
SM_HANDLER(sm_min_dec) { return pair_decimal(ctx, MinimumDecimal, false); }

SM_HANDLER(sm_max_long) { return pair_word<int32_t>(ctx, OT_LONG, maximum_into<int32_t>); }
SM_HANDLER(sm_max_ulong) { return pair_word<uint32_t>(ctx, OT_ULONG, maximum_into<uint32_t>); }
// The right operand when it is greater than or equal to the left.
SM_HANDLER(sm_max_double) {
  return pair_double(ctx, [](double a, double b, double* out) { return *out = b >= a ? b : a, true; });
}
SM_HANDLER(sm_max_dec) { return pair_decimal(ctx, MaximumDecimal, false); }

}  // extern "C"
