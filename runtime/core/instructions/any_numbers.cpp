// Reading the numeric operands of a binary any-typed operator.
#include "any_numbers.h"

namespace anyops {

int64_t truncate_to_int64(double value) {
  const double limit = 9223372036854775808.0;  // 2^63
  // Written as a negated range test because NaN fails both comparisons and so lands here too. The
  // cast below would be undefined for it and for values from 2^63 up.
  if (!(value > -limit && value < limit)) return INT64_MIN;
  return static_cast<int64_t>(value);
}

// The type is the one wanted, which in read_pair may differ from the item's own; the default case
// serves OT_ULONG.
int64_t read_integer(obThis* ctx, const OT_DATA_NODE* item, uint16_t type) {
  switch (type) {
    case OT_INTEGER:
      return ot_get_int_value(ctx, item);
    case OT_UINT:
      return ot_get_uint_value(ctx, item);
    case OT_LONG:
      return ot_get_long_value(ctx, item);
    default:
      return ot_get_ulong_value(ctx, item);
  }
}

double read_floating(obThis* ctx, const OT_DATA_NODE* item, uint16_t type) {
  return type == OT_REAL ? ot_get_float_value(ctx, item) : ot_get_double_value(ctx, item);
}

NumericPair read_pair(obThis* ctx, OT_DATA_NODE* left, OT_DATA_NODE* right) {
  NumericPair p{};
  p.type = ot_math_type_convert(left->type, right->type);
  p.null = is_null(left) || is_null(right);
  ZeroDecimal(&p.lx);
  ZeroDecimal(&p.rx);
  if (is_integer_type(p.type)) {
    p.li = read_integer(ctx, left, p.type);
    p.ri = read_integer(ctx, right, p.type);
  } else if (p.type == OT_REAL || p.type == OT_DOUBLE) {
    p.lf = read_floating(ctx, left, p.type);
    p.rf = read_floating(ctx, right, p.type);
  } else {
    p.lx = read_decimal(ctx, left);
    p.rx = read_decimal(ctx, right);
  }
  // Consumed only after both values are copied into the pair, since freeing ends the life of heap
  // data. Callers can then write the result over the left operand.
  consume(ctx, left);
  consume(ctx, right);
  return p;
}

}  // namespace anyops
