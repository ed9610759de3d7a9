// PowerDecimal: a whole exponent below 2^15 in size goes through repeated
// squaring, any other exponent through e^(b ln |a|).
#include "decerror.h"
#include "decseries.h"

using namespace kvdec;

namespace {

// The whole number b is, when it is one: w receives |b| and odd its parity.
bool whole_value(const Num& b, Wide& w, bool& odd) {
  w = b.mag;
  bool inexact = false;
  drop_digits(w, b.scale, false, Round::Down, &inexact);
  if (inexact) return false;
  odd = w.n && (w.w[0] & 1);
  return true;
}

// r = e^(b ln |a|), negated when negate.
int by_logarithm(const Num& a, const Num& b, bool negate, Num& r) {
  Num base = a, ln, product;
  base.neg = false;
  int code = logarithm(base, ln);
  if (code) return code;
  code = multiply(b, ln, product, kSeries);
  if (code == SHDEC_OVERFLOW) {
    // The exponent is too large in size: the power overflows, or it
    // vanishes when the exponent is negative.
    if (!product.neg) return SHDEC_OVERFLOW;
    set_zero2(r);
    return SHDEC_ZERO_RESULT;
  }
  code = exponential(product, r);
  if (negate) r.neg = !r.neg;
  return code;
}

}  // namespace

KVEXPORT SH_DEC* KVAPI PowerDecimal(SH_DEC* result, const SH_DEC* a, const SH_DEC* b) {
  Num x, y, r;
  if (load_operands(result, a, b, x, y)) return nullptr;
  if (is_zero(x)) {
    if (sign(y) <= 0) return fail<SH_DEC>(SHDEC_BAD_EXPONENT);
    set_zero2(r);
    return deliver(result, r, 0);
  }
  Wide w;
  bool odd = false;
  const bool whole = whole_value(y, w, odd);
  int code;
  if (whole && bit_length(w) <= 15) {
    const int n = static_cast<int>(low_u64(w));
    if (n == 0) {
      if (x.neg) return fail<SH_DEC>(SHDEC_BAD_EXPONENT);
      set_int(r, 1);
      return deliver(result, r, 0);
    }
    code = whole_power(x, y.neg ? -n : n, r);
  } else {
    if (x.neg && !whole) return fail<SH_DEC>(SHDEC_BAD_LOGARITHM);
    code = by_logarithm(x, y, x.neg && odd, r);
  }
  if (code == 0) code = fit(r, false, kResult);
  if (code == SHDEC_ZERO_RESULT) set_zero2(r);
  return deliver(result, r, code);
}
