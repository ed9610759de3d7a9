// Built-in numeric functions of one argument, computed in place on the top
// node: integer part, absolute value, ceiling, the trigonometric,
// exponential and logarithmic functions, pi, factorial, high and low word,
// random numbers.
#include <cmath>

#include "builtins_local.h"
#include "shdbg.h"
#include "osfile.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "core/api/rtmath.h"

namespace {

using namespace builtin;

OT_STACK_NODE* top(obThis* ctx) { return rt_stack_node(ctx, 1); }

// Replaces the inline double by fn of it; a NULL argument is computed on
// as well unless skip_null.
template <typename Fn>
int32_t map_double(obThis* ctx, Fn fn, bool skip_null = false) {
  OT_STACK_NODE* node = top(ctx);
  if (!(skip_null && is_null(node))) rt_node_set_double(node, fn(rt_node_get_double(node)));
  return 1;
}

// The logarithms and the square root refuse a value outside their domain
// with 20505, leaving the argument; a NULL argument is left alone.
int32_t checked_double(obThis* ctx, rtmath::Domain domain) {
  OT_STACK_NODE* node = top(ctx);
  if (is_null(node)) return 1;
  double result;
  if (!rtmath::in_domain(domain, rt_node_get_double(node), &result)) return rt_error(ctx, RT_ERR_NEGATIVE_VALUE);
  rt_node_set_double(node, result);
  return 1;
}

// A 16-bit integer result in the low half of the value word.
void set_integer(OT_STACK_NODE* node, int32_t value, bool null) {
  node->item.value = static_cast<uint16_t>(value);
  set_result(node, RT_FLAGS_WORD16, OT_INTEGER, null);
}

// The high or low half of the 32-bit value; -1 for a NULL argument.
int32_t half_word(obThis* ctx, int shift) {
  OT_STACK_NODE* node = top(ctx);
  const bool null = is_null(node);
  set_integer(node, null ? -1 : rtmath::half_word(node->item.value, shift), null);
  return 1;
}

}  // namespace

extern "C" {

// The floor when it fits an integer, otherwise 0.
SM_HANDLER(sm_int) {
  OT_STACK_NODE* node = top(ctx);
  set_integer(node, rtmath::floor_to_int(rt_node_get_double(node), false), is_null(node));
  return 1;
}

// The lowest long has no positive counterpart and stays as it is.
SM_HANDLER(sm_abs_long) {
  OT_STACK_NODE* node = top(ctx);
  const int32_t value = static_cast<int32_t>(node->item.value);
  if (value < 0) node->item.value = 0u - node->item.value;
  set_result(node, RT_FLAGS_WORD32, OT_LONG, is_null(node));
  return 1;
}

SM_HANDLER(sm_abs_double) {
  return map_double(ctx, [](double x) { return std::fabs(x); });
}

SM_HANDLER(sm_abs_dec) {
  OT_STACK_NODE* node = top(ctx);
  const SH_DEC value = get_decimal(node);
  SH_DEC absolute;
  AbsoluteDecimal(&absolute, &value);
  set_decimal(node, absolute);
  return 1;
}

SM_HANDLER(sm_ceiling) {
  return map_double(ctx, [](double x) { return std::ceil(x); });
}

SM_HANDLER(sm_cos) {
  return map_double(ctx, [](double x) { return std::cos(x); });
}
SM_HANDLER(sm_sin) {
  return map_double(ctx, [](double x) { return std::sin(x); });
}
SM_HANDLER(sm_tan) {
  return map_double(ctx, [](double x) { return std::tan(x); }, true);
}

// e raised to the argument through the general power function, e formed
// as 2 raised to log2(e); no overflow check.
SM_HANDLER(sm_exp) {
  return map_double(ctx, rtmath::exp_e);
}

SM_HANDLER(sm_pi) {
  return map_double(ctx, rtmath::pi_times);
}

// n! of the integer argument as a double; NULL 0.0 for a NULL argument and
// for n beyond the double range; 1.0 for n of 1 or less.
SM_HANDLER(sm_fact) {
  OT_STACK_NODE* node = top(ctx);
  double product = 0.0;
  const bool null = is_null(node) || !rtmath::factorial(static_cast<int16_t>(node->item.value), &product);
  rt_node_set_double(node, null ? 0.0 : product);
  set_result(node, kHeapFlags, OT_DOUBLE, null);
  return 1;
}

SM_HANDLER(sm_inthigh) { return half_word(ctx, 16); }
SM_HANDLER(sm_intlow) { return half_word(ctx, 0); }

SM_HANDLER(sm_log) {
  return checked_double(ctx, rtmath::Domain::log);
}

// 0 and a value that is not a number are left as they are.
SM_HANDLER(sm_logten) {
  return checked_double(ctx, rtmath::Domain::logten);
}

SM_HANDLER(sm_sqrt) {
  return checked_double(ctx, rtmath::Domain::sqrt);
}

// A number from 1 to the argument from the process-wide generator, 0 for
// an argument below 1.
SM_HANDLER(sm_rand_long) {
  OT_STACK_NODE* node = top(ctx);
  node->item.value = static_cast<uint32_t>(ot_rand(ctx, static_cast<int32_t>(node->item.value)));
  return 1;
}

// The compiler never emits it: reported as an internal error, the stack
// left as it is.
SM_HANDLER(sm_rand_double) {
  static const char kText[] = "RAND_DOUBLE should not be generated";
  _sh_dbg_out(0, "Internal Error: %s\n", kText);
  osAssert(kText, "sfintfun", __LINE__);
  return 1;
}

}  // extern "C"
