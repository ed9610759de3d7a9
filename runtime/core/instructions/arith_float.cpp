// Binary arithmetic of the real and double families. Reals sit in the
// value word and are computed in double precision, rounded to single
// precision when stored; doubles sit in the nodes' inline room. After an
// absorbed error the instruction completes: the computed value after an
// overflow, zero after a division by zero or a refused power.
#include <cmath>

#include "arith_local.h"
#include "core/api/rterror.h"

using namespace arith;

namespace {

// The real result, with the errors its operation found (checked only when
// neither operand is NULL).
int32_t real_op(obThis* ctx, double (*op)(double, double), bool check_overflow) {
  const Operands o = pop_operands(ctx);
  const double value = op(get_float(o.left), get_float(o.right));
  const bool overflow = check_overflow && !o.null && !std::isfinite(static_cast<float>(value));
  set_float(o.left, static_cast<float>(value));
  set_result(o.left, 0x0900u, OT_REAL, o.null);
  return overflow ? rt_error(ctx, RT_ERR_OVERFLOW) : 1;
}

// The double result; an overflowing one is 0.0 when NULL, else 20525.
int32_t finish_double(obThis* ctx, OT_STACK_NODE* left, double value, bool null) {
  const bool overflow = !std::isfinite(value);
  rt_node_set_double(left, overflow && null ? 0.0 : value);
  set_result(left, RT_FLAGS_INROOM, OT_DOUBLE, null);
  return overflow && !null ? rt_error(ctx, RT_ERR_OVERFLOW) : 1;
}

int32_t double_op(obThis* ctx, double (*op)(double, double)) {
  const Operands o = pop_operands(ctx);
  return finish_double(ctx, o.left, op(rt_node_get_double(o.left), rt_node_get_double(o.right)), o.null);
}

double add(double a, double b) { return a + b; }
double sub(double a, double b) { return a - b; }
double mul(double a, double b) { return a * b; }

}  // namespace

extern "C" {

SM_HANDLER(sm_add_float) { return real_op(ctx, add, false); }
SM_HANDLER(sm_sub_float) { return real_op(ctx, sub, false); }
SM_HANDLER(sm_mult_float) { return real_op(ctx, mul, true); }

// A zero divisor raises 20501 and leaves 0.0; else an overflowing quotient
// raises 20525. Both only when neither operand is NULL.
SM_HANDLER(sm_div_float) {
  const Operands o = pop_operands(ctx);
  const double divisor = get_float(o.right);
  if (!o.null && divisor == 0.0) {
    set_float(o.left, 0.0f);
    set_result(o.left, 0x0900u, OT_REAL, false);
    return rt_error(ctx, RT_ERR_DIVIDE_BY_ZERO);
  }
  const double quotient = get_float(o.left) / divisor;
  set_float(o.left, static_cast<float>(quotient));
  set_result(o.left, 0x0900u, OT_REAL, o.null);
  return !o.null && !std::isfinite(static_cast<float>(quotient)) ? rt_error(ctx, RT_ERR_OVERFLOW) : 1;
}

// A negative base needs a whole exponent (20527, the result 0.0); an
// overflowing power raises 20525. Both only when neither operand is NULL.
SM_HANDLER(sm_power_float) {
  const Operands o = pop_operands(ctx);
  const double base = get_float(o.left), exponent = get_float(o.right);
  const bool refused = !o.null && negative_power(base, exponent);
  const double value = refused ? 0.0 : std::pow(base, exponent);
  set_float(o.left, static_cast<float>(value));
  set_result(o.left, 0x0900u, OT_REAL, o.null);
  if (refused) return rt_error(ctx, RT_ERR_NEGATIVE_POWER);
  return !o.null && !std::isfinite(static_cast<float>(value)) ? rt_error(ctx, RT_ERR_OVERFLOW) : 1;
}

SM_HANDLER(sm_negate_float) {
  OT_STACK_NODE* node = rt_stack_node(ctx, 1);
  set_float(node, -get_float(node));
  return 1;
}

SM_HANDLER(sm_add_double) { return double_op(ctx, add); }
SM_HANDLER(sm_sub_double) { return double_op(ctx, sub); }
SM_HANDLER(sm_mult_double) { return double_op(ctx, mul); }

// A stored divisor of 0.0 raises 20501 whatever the NULL flags (the
// result 0.0); otherwise the quotient is checked as a sum is.
SM_HANDLER(sm_div_double) {
  const Operands o = pop_operands(ctx);
  const double divisor = rt_node_get_double(o.right);
  if (divisor == 0.0) {
    rt_node_set_double(o.left, 0.0);
    set_result(o.left, RT_FLAGS_INROOM, OT_DOUBLE, o.null);
    return rt_error(ctx, RT_ERR_DIVIDE_BY_ZERO);
  }
  return finish_double(ctx, o.left, rt_node_get_double(o.left) / divisor, o.null);
}

// A negative stored base with an exponent that is not whole gives 0.0:
// silently when the result is NULL, else with 20527.
SM_HANDLER(sm_power_double) {
  const Operands o = pop_operands(ctx);
  const double base = rt_node_get_double(o.left), exponent = rt_node_get_double(o.right);
  if (base < 0.0 && std::trunc(exponent) != exponent) {
    rt_node_set_double(o.left, 0.0);
    set_result(o.left, RT_FLAGS_INROOM, OT_DOUBLE, o.null);
    return o.null ? 1 : rt_error(ctx, RT_ERR_NEGATIVE_POWER);
  }
  return finish_double(ctx, o.left, std::pow(base, exponent), o.null);
}

SM_HANDLER(sm_negate_double) {
  OT_STACK_NODE* node = rt_stack_node(ctx, 1);
  rt_node_set_double(node, -rt_node_get_double(node));
  return 1;
}

}  // extern "C"
