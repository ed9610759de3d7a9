// Negate, absolute value and ceiling of an any-typed value: the result has
// the operand's type and its NULL flag.
#include <algorithm>
#include <cmath>

#include "any_numbers.h"
#include "core/api/rterror.h"

using namespace anyops;

namespace {

// The operand's number in its own type, the operand consumed.
struct Operand {
  uint16_t type;
  bool null;
  int64_t integer;
  double floating;
  SH_DEC decimal;
};

// Arrays raise 20529 and non-numeric operands 20541; true when the operand
// is numeric (it is then read and consumed).
bool read_operand(obThis* ctx, OT_DATA_NODE* item, Operand* out, int* answer) {
  if (is_array(item)) {
    *answer = array_error(ctx);
    return false;
  }
  if (!is_numeric(item)) {
    *answer = unsuitable(ctx, item);
    return false;
  }
  out->type = item->type;
  out->null = is_null(item);
  out->integer = 0;
  out->floating = 0.0;
  ZeroDecimal(&out->decimal);
  if (is_integer_type(item->type))
    out->integer = read_integer(ctx, item, item->type);
  else if (item->type == OT_DECIMAL)
    out->decimal = read_decimal(ctx, item);
  else
    out->floating = read_floating(ctx, item, item->type);
  consume(ctx, item);
  return true;
}

void write(obThis* ctx, OT_DATA_NODE* result, const Operand& v) {
  switch (v.type) {
    case OT_REAL:
      set_real(result, static_cast<float>(v.floating), v.null);
      break;
    case OT_DOUBLE:
      set_double(ctx, result, v.floating, v.null);
      break;
    case OT_DECIMAL:
      set_decimal(ctx, result, v.decimal, v.null);
      break;
    default:
      set_integer(result, v.type, v.integer, v.null);
      break;
  }
}

// Reads the operand, changes it with the function and writes the result.
template <typename Change>
int unary(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* operand, Change change) {
  Operand v;
  int answer = 1;
  if (!read_operand(ctx, operand, &v, &answer)) return answer;
  change(v);
  write(ctx, result, v);
  return 1;
}

}  // namespace

extern "C" {

// Two's complement for the integer types (the most negative value stays).
OBEXPORT int OBAPI ot_neg_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* operand) {
  return unary(ctx, result, operand, [](Operand& v) {
    if (v.type == OT_DECIMAL)
      ChangeSignDecimal(&v.decimal, &v.decimal);
    else if (v.type == OT_REAL || v.type == OT_DOUBLE)
      v.floating = -v.floating;
    else
      v.integer = ot_integer_in_width(v.type, -v.integer);
  });
}

// max(x, -x) for integer and long (the most negative value stays as it
// is); unsigned types unchanged; the sign cleared for reals and doubles.
OBEXPORT int OBAPI ot_abs_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* operand) {
  return unary(ctx, result, operand, [](Operand& v) {
    if (v.type == OT_DECIMAL)
      AbsoluteDecimal(&v.decimal, &v.decimal);
    else if (v.type == OT_REAL || v.type == OT_DOUBLE)
      v.floating = std::fabs(v.floating);
    else if (v.type == OT_INTEGER || v.type == OT_LONG)
      v.integer = std::max(v.integer, ot_integer_in_width(v.type, -v.integer));
  });
}

// Integer types unchanged; a decimal goes through a double, so digits
// beyond double precision are lost.
OBEXPORT int OBAPI ot_ceiling_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* operand) {
  return unary(ctx, result, operand, [](Operand& v) {
    if (v.type == OT_REAL || v.type == OT_DOUBLE) {
      v.floating = std::ceil(v.floating);
    } else if (v.type == OT_DECIMAL && !v.null) {
      double x = 0.0;
      ConvDecToDouble(&x, &v.decimal);
      x = std::ceil(x);
      ConvDoubleToDecimal(&v.decimal, &x);
    }
  });
}

}  // extern "C"
