// Remainder, minimum and maximum of any-typed values, for the built-in
// functions. A non-numeric operand answers 1 without a result; a NULL
// operand gives a NULL result of the result type holding zero.
#include <cmath>

#include "any_numbers.h"
#include "core/api/rterror.h"

using namespace anyops;

namespace {

// A zero of the result type.
void set_zero(obThis* ctx, OT_DATA_NODE* result, uint16_t type, bool null) {
  SH_DEC zero;
  switch (type) {
    case OT_REAL:
      set_real(result, 0.0f, null);
      break;
    case OT_DOUBLE:
      set_double(ctx, result, 0.0, null);
      break;
    case OT_DECIMAL:
      set_decimal(ctx, result, *ZeroDecimal(&zero), null);
      break;
    default:
      set_integer(result, type, 0, null);
      break;
  }
}

// Arrays raise 20529; other non-numeric operands make the operator write
// nothing. true when the operands are numeric.
bool numeric_operands(obThis* ctx, const OT_DATA_NODE* left, const OT_DATA_NODE* right, int* answer) {
  *answer = 1;
  if (is_array(left) || is_array(right)) {
    *answer = array_error(ctx);
    return false;
  }
  return is_numeric(left) && is_numeric(right);
}

// Reads two numeric operands that are not NULL. false when the operator is
// done: a non-numeric operand (nothing written), an array (20529) or a NULL
// operand (a NULL zero of the result type); *answer is then its answer.
bool read_non_null(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right, NumericPair* p,
                   int* answer) {
  if (!numeric_operands(ctx, left, right, answer)) return false;
  *p = read_pair(ctx, left, right);
  if (!p->null) return true;
  set_zero(ctx, result, p->type, true);
  return false;
}

// left - right * trunc(left / right) in the precision of T.
template <typename T>
T remainder_of(T left, T right) {
  return left - right * std::trunc(left / right);
}

enum class Pick { kMin, kMax };

// The smaller (larger) of the two; the right one when they are equal or
// unordered.
template <typename T>
T pick(Pick which, T left, T right) {
  return (which == Pick::kMin ? left < right : left > right) ? left : right;
}

int extreme(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right, Pick which) {
  NumericPair p;
  int answer;
  if (!read_non_null(ctx, result, left, right, &p, &answer)) return answer;
  switch (p.type) {
    case OT_REAL:
      set_real(result, static_cast<float>(pick(which, p.lf, p.rf)), false);
      break;
    case OT_DOUBLE:
      set_double(ctx, result, pick(which, p.lf, p.rf), false);
      break;
    case OT_DECIMAL: {
      // Minimum takes its first operand and Maximum its second on equality.
      SH_DEC value;
      if (which == Pick::kMin)
        MinimumDecimal(&value, &p.rx, &p.lx);
      else
        MaximumDecimal(&value, &p.lx, &p.rx);
      set_decimal(ctx, result, value, false);
      break;
    }
    default:
      set_integer(result, p.type, pick(which, p.li, p.ri), false);
      break;
  }
  return 1;
}

}  // namespace

extern "C" {

// The remainder of the truncating division, with the left operand's sign;
// a zero divisor raises 20501 and gives a NULL zero (decimals have no zero
// test here).
OBEXPORT int OBAPI ot_mod_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right) {
  NumericPair p;
  int answer;
  if (!read_non_null(ctx, result, left, right, &p, &answer)) return answer;
  switch (p.type) {
    case OT_REAL:
    case OT_DOUBLE:
      if (p.rf == 0.0 || std::isnan(p.rf)) {
        set_zero(ctx, result, p.type, true);
        return rt_error(ctx, RT_ERR_DIVIDE_BY_ZERO);
      }
      if (p.type == OT_REAL)
        set_real(result, remainder_of(static_cast<float>(p.lf), static_cast<float>(p.rf)), false);
      else
        set_double(ctx, result, remainder_of(p.lf, p.rf), false);
      return 1;
    case OT_DECIMAL: {
      SH_DEC value;
      ZeroDecimal(&value);
      ModuloDecimal(&value, &p.lx, &p.rx);
      set_decimal(ctx, result, value, false);
      return 1;
    }
    default:
      if (p.ri == 0) {
        set_zero(ctx, result, p.type, true);
        return rt_error(ctx, RT_ERR_DIVIDE_BY_ZERO);
      }
      // In 64 bits the lowest long divided by -1 cannot trap: the remainder is 0.
      set_integer(result, p.type, p.li % p.ri, false);
      return 1;
  }
}

OBEXPORT int OBAPI ot_min_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right) {
  return extreme(ctx, result, left, right, Pick::kMin);
}

OBEXPORT int OBAPI ot_max_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right) {
  return extreme(ctx, result, left, right, Pick::kMax);
}

}  // extern "C"
