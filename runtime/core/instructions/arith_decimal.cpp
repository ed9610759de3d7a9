// Binary arithmetic of the decimal family: results are computed into a
// local decimal and copied into the left node's inline room. A NULL result
// holds the zero decimal. The status of the decimal operation is not
// examined: whatever it leaves is the result.
#include "arith_local.h"
#include "core/api/rterror.h"

using namespace arith;

namespace {

using DecimalOp = SH_DEC*(KVAPI*)(SH_DEC*, const SH_DEC*, const SH_DEC*);

void store(OT_STACK_NODE* node, const SH_DEC& value, bool null) {
  set_decimal(node, value);
  set_result(node, RT_FLAGS_INROOM, OT_DECIMAL, null);
}

bool never(const SH_DEC&, const SH_DEC&) { return false; }

bool zero_divisor(const SH_DEC&, const SH_DEC& divisor) {
  SH_DEC zero;
  return CompareDecimal(&divisor, ZeroDecimal(&zero)) == 0;
}

// A negative base with an exponent that differs from its 32-bit conversion.
bool refused_power(const SH_DEC& a, const SH_DEC& b) {
  double base = 0.0, exponent = 0.0;
  ConvDecToDouble(&base, &a);
  ConvDecToDouble(&exponent, &b);
  return negative_power(base, exponent);
}

// When neither operand is NULL: the operands the operation refuses raise
// the error and leave the zero decimal; otherwise the operation's result.
int32_t decimal_op(obThis* ctx, DecimalOp op, bool (*refuses)(const SH_DEC&, const SH_DEC&), int error) {
  const Operands o = pop_operands(ctx);
  SH_DEC value;
  ZeroDecimal(&value);
  if (!o.null) {
    const SH_DEC a = get_decimal(o.left), b = get_decimal(o.right);
    if (refuses(a, b)) {
      store(o.left, value, false);
      return rt_error(ctx, error);
    }
    op(&value, &a, &b);
  }
  store(o.left, value, o.null);
  return 1;
}

}  // namespace

extern "C" {

SM_HANDLER(sm_add_dec) { return decimal_op(ctx, AddDecimal, never, 0); }
SM_HANDLER(sm_sub_dec) { return decimal_op(ctx, SubtractDecimal, never, 0); }
SM_HANDLER(sm_mult_dec) { return decimal_op(ctx, MultiplyDecimal, never, 0); }
SM_HANDLER(sm_div_dec) { return decimal_op(ctx, DivideDecimal, zero_divisor, RT_ERR_DIVIDE_BY_ZERO); }
SM_HANDLER(sm_power_dec) { return decimal_op(ctx, PowerDecimal, refused_power, RT_ERR_NEGATIVE_POWER); }

// A NULL operand becomes the zero decimal (still NULL).
SM_HANDLER(sm_negate_dec) {
  OT_STACK_NODE* node = rt_stack_node(ctx, 1);
  SH_DEC value;
  ZeroDecimal(&value);
  if (!is_null(node)) {
    const SH_DEC a = get_decimal(node);
    ChangeSignDecimal(&value, &a);
  }
  set_decimal(node, value);
  return 1;
}

}  // extern "C"
