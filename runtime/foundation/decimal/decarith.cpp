// The exported arithmetic: sums, products, quotients and remainders, and
// rounding to a number of places. Each computes the exact result and rounds
// it once, half away from zero (or truncates), to the places its rule gives.
#include "decerror.h"

using namespace kvdec;

namespace {

// Places of the target-scale variants: max(scale a, scale b), at most 18.
int target_places(const Num& x, const Num& y) { return x.scale > y.scale ? x.scale : y.scale; }

SH_DEC* add_or_subtract(SH_DEC* result, const SH_DEC* a, const SH_DEC* b, bool subtract) {
  Num x, y, r;
  if (load_operands(result, a, b, x, y)) return nullptr;
  // add fills r while the arguments are evaluated, so deliver gets the number together with its
  // code and must take r by reference.
  return deliver(result, r, add(x, y, subtract, r, kResult));
}

SH_DEC* multiply_to(SH_DEC* result, const SH_DEC* a, const SH_DEC* b, Round mode) {
  Num x, y, r;
  if (load_operands(result, a, b, x, y)) return nullptr;
  const int t = target_places(x, y);
  // This comes before the zero test, so a scale that is too large fails even when the product
  // would be zero.
  if (t > SHDEC_MAX_PLACES) return fail<SH_DEC>(SHDEC_BAD_PLACES);
  // A zero product gets the same scale as any other, and no sign: 0 * 1.25 gives 0.00.
  if (is_zero(x) || is_zero(y)) {
    r.mag.n = 0;
    r.scale = t;
    r.neg = false;
    return deliver(result, r, 0);
  }
  Num p;
  // The product is kept whole until the single rounding: 1.25 * 0.5 is 0.625, which at two places
  // becomes 0.63 with HalfUp and 0.62 with Down.
  exact_product(x, y, p);
  return deliver(result, r, rescale(p, t, mode, r, kResult.bits));
}

// The quotient takes the larger operand scale: 2.00 / 3 gives 0.67 with HalfUp and 0.66 with Down.
// A zero divisor is not tested here; the code of divide_to goes to deliver.
SH_DEC* divide_to_places(SH_DEC* result, const SH_DEC* a, const SH_DEC* b, Round mode) {
  Num x, y, r;
  if (load_operands(result, a, b, x, y)) return nullptr;
  const int t = target_places(x, y);
  if (t > SHDEC_MAX_PLACES) return fail<SH_DEC>(SHDEC_BAD_PLACES);
  return deliver(result, r, divide_to(x, y, t, mode, r, kResult.bits));
}

SH_DEC* round_to_places(SH_DEC* result, const SH_DEC* a, int16_t n, Round mode) {
  if (check_operand(a)) return nullptr;
  if (!result) return fail<SH_DEC>(SHDEC_NULL_ARGUMENT);
  if (n < 0 || n > SHDEC_MAX_PLACES) return fail<SH_DEC>(SHDEC_BAD_PLACES);
  Num x, r;
  load(*a, x);
  // Zero takes the requested places as its scale: 0 at three places is 0.000.
  if (is_zero(x)) {
    r.mag.n = 0;
    r.scale = n;
    r.neg = false;
    return deliver(result, r, 0);
  }
  return deliver(result, r, rescale(x, n, mode, r, kResult.bits));
}

}  // namespace

KVEXPORT SH_DEC* KVAPI AddDecimal(SH_DEC* result, const SH_DEC* a, const SH_DEC* b) {
  return add_or_subtract(result, a, b, false);
}

KVEXPORT SH_DEC* KVAPI SubtractDecimal(SH_DEC* result, const SH_DEC* a, const SH_DEC* b) {
  return add_or_subtract(result, a, b, true);
}

KVEXPORT SH_DEC* KVAPI MultiplyDecimal(SH_DEC* result, const SH_DEC* a, const SH_DEC* b) {
  Num x, y, r;
  if (load_operands(result, a, b, x, y)) return nullptr;
  return deliver(result, r, multiply(x, y, r, kResult));
}

KVEXPORT SH_DEC* KVAPI MultiplyDecimalAndRound(SH_DEC* result, const SH_DEC* a, const SH_DEC* b) {
  return multiply_to(result, a, b, Round::HalfUp);
}

KVEXPORT SH_DEC* KVAPI MultiplyDecimalAndTruncate(SH_DEC* result, const SH_DEC* a, const SH_DEC* b) {
  return multiply_to(result, a, b, Round::Down);
}

KVEXPORT SH_DEC* KVAPI DivideDecimal(SH_DEC* result, const SH_DEC* a, const SH_DEC* b) {
  Num x, y, r;
  if (load_operands(result, a, b, x, y)) return nullptr;
  // A zero dividend must be answered before the division, as a zero quotient counts as a failure
  // below. The result is a copy of a and keeps its scale: 0.00 / 5 gives 0.00. With a zero divisor
  // the call goes on to divide.
  if (is_zero(x) && !is_zero(y)) {
    *result = *a;
    return result;
  }
  int code = divide(x, y, r, kResult);
  // Here a zero quotient is a failure.
  if (code == SHDEC_ZERO_RESULT) return fail<SH_DEC>(code);
  return deliver(result, r, code);
}

KVEXPORT SH_DEC* KVAPI DivideDecimalAndRound(SH_DEC* result, const SH_DEC* a, const SH_DEC* b) {
  return divide_to_places(result, a, b, Round::HalfUp);
}

KVEXPORT SH_DEC* KVAPI DivideDecimalAndTruncate(SH_DEC* result, const SH_DEC* a, const SH_DEC* b) {
  return divide_to_places(result, a, b, Round::Down);
}

KVEXPORT SH_DEC* KVAPI ModuloDecimal(SH_DEC* result, const SH_DEC* a, const SH_DEC* b) {
  Num x, y;
  if (load_operands(result, a, b, x, y)) return nullptr;
  if (is_zero(y)) return fail<SH_DEC>(SHDEC_DIVIDE_BY_ZERO);
  // The remainder of the truncating division at the common scale is exact.
  Num r;
  r.scale = x.scale > y.scale ? x.scale : y.scale;
  // The sign is the dividend's: -7.5 mod 2 is -1.5, and 7.5 mod -2 is 1.5.
  r.neg = x.neg;
  Wide n = x.mag, d = y.mag, q;
  // Both magnitudes are brought to the larger scale, so neither power is negative. 7.5 and 2
  // become 75 and 20 at scale 1; the remainder 15 then stands for 1.5, and the quotient q is not
  // used.
  mul_pow10(n, r.scale - x.scale);
  mul_pow10(d, r.scale - y.scale);
  divide(n, d, q, r.mag);
  return deliver(result, r, fit(r, false, kResult));
}

KVEXPORT SH_DEC* KVAPI RoundDecimal(SH_DEC* result, const SH_DEC* a, int16_t n) {
  return round_to_places(result, a, n, Round::HalfUp);
}

// Cuts toward zero: -2.345 at two places gives -2.34, where RoundDecimal gives -2.35.
KVEXPORT SH_DEC* KVAPI TruncateDecimal(SH_DEC* result, const SH_DEC* a, int16_t n) {
  return round_to_places(result, a, n, Round::Down);
}
