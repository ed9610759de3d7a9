// Add, subtract, multiply, divide and raise to a power on any-typed
// values. Integer types wrap; double results are checked for overflow;
// decimals go through the decimal module. Add also joins two strings or two
// blobs.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "any_numbers.h"
#include "core/api/obfield.h"
#include "core/api/rterror.h"

using namespace anyops;

namespace {

// A double result with the overflow check: a NULL result that overflows is
// 0.0 without an error; a non-NULL one keeps the value and raises 20525.
int store_checked_double(obThis* ctx, OT_DATA_NODE* result, double value, bool null) {
  const bool overflow = double_overflows(value);
  set_double(ctx, result, overflow && null ? 0.0 : value, null);
  return overflow && !null ? rt_error(ctx, RT_ERR_OVERFLOW) : 1;
}

// A real result with the single-precision overflow check; after 20525 the
// result is the overflowed (infinite) real.
int store_checked_real(obThis* ctx, OT_DATA_NODE* result, double value, bool null) {
  const bool overflow = real_overflows(value);
  set_real(result, overflow && null ? 0.0f : static_cast<float>(value), null);
  return overflow && !null ? rt_error(ctx, RT_ERR_OVERFLOW) : 1;
}

// The decimal operation's result; whatever it leaves (the zero decimal when
// it failed at once) is the result.
template <typename DecOp>
void store_decimal(obThis* ctx, OT_DATA_NODE* result, const NumericPair& p, DecOp op) {
  SH_DEC value;
  ZeroDecimal(&value);
  op(&value, &p.lx, &p.rx);
  set_decimal(ctx, result, value, p.null);
}

enum class Ring { kAdd, kSub, kMul };

template <typename T>
T apply(Ring op, T a, T b) {
  switch (op) {
    case Ring::kAdd:
      return a + b;
    case Ring::kSub:
      return a - b;
    default:
      return a * b;
  }
}

// Add, subtract or multiply two numeric operands in the result type. Only
// a real product is checked for overflow among the reals.
int ring(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right, Ring op) {
  const NumericPair p = read_pair(ctx, left, right);
  switch (p.type) {
    case OT_REAL:
      if (op == Ring::kMul) return store_checked_real(ctx, result, p.lf * p.rf, p.null);
      set_real(result, static_cast<float>(apply(op, p.lf, p.rf)), p.null);
      return 1;
    case OT_DOUBLE:
      return store_checked_double(ctx, result, apply(op, p.lf, p.rf), p.null);
    case OT_DECIMAL:
      store_decimal(ctx, result, p, op == Ring::kAdd   ? AddDecimal
                                    : op == Ring::kSub ? SubtractDecimal
                                                       : MultiplyDecimal);
      return 1;
    default:
      // Modulo 2^64 then cut to the width: the same bits as the narrow
      // wrap-around.
      set_integer(result, p.type,
                  static_cast<int64_t>(apply(op, static_cast<uint64_t>(p.li), static_cast<uint64_t>(p.ri))), p.null);
      return 1;
  }
}

const char* text_of(obThis* ctx, const OT_DATA_NODE* item) {
  return is_null(item) || !item->value ? nullptr : static_cast<const char*>(ot_get_valptr(ctx, item));
}

// Frees a string operand's text and marks the operand NULL.
void release_text(obThis* ctx, OT_DATA_NODE* item) {
  if (is_null(item)) return;
  consume(ctx, item);
  item->flags |= OT_FLAG_NULL;
}

// Two strings joined in a new text; a NULL operand gives a NULL result.
int join_strings(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right) {
  const bool null = is_null(left) || is_null(right);
  const char* a = text_of(ctx, left);
  const char* b = text_of(ctx, right);
  const uint32_t la = a ? static_cast<uint32_t>(std::strlen(a)) : 0;
  const uint32_t lb = b ? static_cast<uint32_t>(std::strlen(b)) : 0;
  const bool too_long = static_cast<uint32_t>(la + lb + 1u) >= 0xFFFFFFFFu || la + lb + 1u < la;
  char* text = null || too_long ? nullptr : ot_string_cat(ctx, a ? a : "", b ? b : "");
  release_text(ctx, left);
  release_text(ctx, right);
  result->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text));
  result->flags = static_cast<uint16_t>(OT_FLAGS_ANY_HEAP | null_bit(null));
  result->type = OT_STRING;
  return too_long && !null ? rt_error(ctx, RT_ERR_STRING_TOO_LONG) : 1;
}

// Two blobs joined in a new body; the operands' bodies are freed, their
// flags kept.
int join_blobs(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right) {
  const bool null = is_null(left) || is_null(right);
  void* body = null ? nullptr : ot_binary_cat(ctx, ot_get_valptr(ctx, left), ot_get_valptr(ctx, right));
  for (OT_DATA_NODE* operand : {left, right}) {
    if (is_null(operand)) continue;
    const uint16_t flags = operand->flags;
    consume(ctx, operand);
    operand->flags = flags;
  }
  result->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(body));
  result->flags = static_cast<uint16_t>(OT_FLAGS_ANY_HEAP | null_bit(null));
  result->type = OT_BLOB;
  return 1;
}

// The errors common to the numeric operators: arrays, then operands that
// are not both numeric. 1 when both are numeric, else the error's answer
// with *failed set.
int numeric_operands(obThis* ctx, const OT_DATA_NODE* left, const OT_DATA_NODE* right, bool* failed) {
  *failed = true;
  if (is_array(left) || is_array(right)) return array_error(ctx);
  if (!is_numeric(left) || !is_numeric(right)) return mismatch(ctx, left, right);
  *failed = false;
  return 1;
}

// A negative base with an exponent that is not whole.
bool negative_power(double base, double exponent) { return base < 0.0 && std::trunc(exponent) != exponent; }

}  // namespace

extern "C" {

OBEXPORT int OBAPI ot_add_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right) {
  if (!is_array(left) && !is_array(right)) {
    if (left->type == OT_STRING && right->type == OT_STRING) return join_strings(ctx, result, left, right);
    if (left->type == OT_BLOB && right->type == OT_BLOB) return join_blobs(ctx, result, left, right);
  }
  bool failed;
  const int answer = numeric_operands(ctx, left, right, &failed);
  return failed ? answer : ring(ctx, result, left, right, Ring::kAdd);
}

OBEXPORT int OBAPI ot_sub_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right) {
  bool failed;
  const int answer = numeric_operands(ctx, left, right, &failed);
  return failed ? answer : ring(ctx, result, left, right, Ring::kSub);
}

OBEXPORT int OBAPI ot_mul_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right) {
  bool failed;
  const int answer = numeric_operands(ctx, left, right, &failed);
  return failed ? answer : ring(ctx, result, left, right, Ring::kMul);
}

// Integer and double operands give a double quotient, a real pair a real
// one; a zero divisor (or one that is not a number) raises 20501 and leaves
// zero. The tests apply when neither operand is NULL.
OBEXPORT int OBAPI ot_div_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right) {
  bool failed;
  const int answer = numeric_operands(ctx, left, right, &failed);
  if (failed) return answer;
  NumericPair p = read_pair(ctx, left, right);
  if (p.type == OT_DECIMAL) {
    SH_DEC zero;
    ZeroDecimal(&zero);
    if (!p.null && CompareDecimal(&p.rx, &zero) == 0) {
      set_decimal(ctx, result, zero, false);
      return rt_error(ctx, RT_ERR_DIVIDE_BY_ZERO);
    }
    store_decimal(ctx, result, p, DivideDecimal);
    return 1;
  }
  if (is_integer_type(p.type)) {
    p.lf = static_cast<double>(p.li);
    p.rf = static_cast<double>(p.ri);
  }
  const bool zero = !p.null && (p.rf == 0.0 || std::isnan(p.rf));
  if (p.type == OT_REAL) {
    if (zero) {
      set_real(result, 0.0f, false);
      return rt_error(ctx, RT_ERR_DIVIDE_BY_ZERO);
    }
    const float quotient = static_cast<float>(p.lf) / static_cast<float>(p.rf);
    return store_checked_real(ctx, result, quotient, p.null);
  }
  if (zero) {
    set_double(ctx, result, 0.0, false);
    return rt_error(ctx, RT_ERR_DIVIDE_BY_ZERO);
  }
  return store_checked_double(ctx, result, p.lf / p.rf, p.null);
}

// Integer types: the power in double precision truncated toward zero and
// cut to the width, without checks. Floating and decimal types: a negative
// base needs a whole exponent (20527, the result then zero).
OBEXPORT int OBAPI ot_pow_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right) {
  bool failed;
  const int answer = numeric_operands(ctx, left, right, &failed);
  if (failed) return answer;
  const NumericPair p = read_pair(ctx, left, right);
  if (is_integer_type(p.type)) {
    const int64_t value =
        p.null ? 0 : truncate_to_int64(std::pow(static_cast<double>(p.li), static_cast<double>(p.ri)));
    set_integer(result, p.type, value, p.null);
    return 1;
  }
  if (p.type == OT_DECIMAL) {
    double base = 0.0, exponent = 0.0;
    ConvDecToDouble(&base, &p.lx);
    ConvDecToDouble(&exponent, &p.rx);
    if (!p.null && negative_power(base, exponent)) {
      SH_DEC zero;
      set_decimal(ctx, result, *ZeroDecimal(&zero), false);
      return rt_error(ctx, RT_ERR_NEGATIVE_POWER);
    }
    store_decimal(ctx, result, p, PowerDecimal);
    return 1;
  }
  const bool refused = !p.null && negative_power(p.lf, p.rf);
  const double value = refused ? 0.0 : std::pow(p.lf, p.rf);
  if (p.type == OT_REAL) {
    // After an overflow the real result is 0.0.
    const bool overflow = !refused && real_overflows(value);
    set_real(result, overflow ? 0.0f : static_cast<float>(value), p.null);
    if (refused) return rt_error(ctx, RT_ERR_NEGATIVE_POWER);
    return overflow && !p.null ? rt_error(ctx, RT_ERR_OVERFLOW) : 1;
  }
  if (refused) {
    set_double(ctx, result, 0.0, false);
    return rt_error(ctx, RT_ERR_NEGATIVE_POWER);
  }
  return store_checked_double(ctx, result, value, p.null);
}

}  // extern "C"
