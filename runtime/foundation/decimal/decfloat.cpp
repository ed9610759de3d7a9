// Decimals to and from binary floating point. A decimal becomes the nearest
// double or float (the C library's correctly rounded reading of its digits
// with a decimal exponent, which needs no locale's decimal point). A double
// becomes a decimal through the value it holds: its mantissa and binary
// exponent scaled by a power of ten exactly and rounded half up once, so that
// whole numbers the double holds keep all their digits.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "decerror.h"
#include "dectext.h"

using namespace kvdec;

namespace {

constexpr double kTwo63 = 9223372036854775808.0;

// The powers of ten a double holds exactly.
constexpr int kExactPowers = 22;
const double kExactPow10d[kExactPowers + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// y * 10^places rounded half up, computed exactly from the mantissa and the
// binary exponent of the finite, positive y; false when it reaches 2^63.
bool scaled_exact(double y, int places, uint64_t* mag) {
  uint64_t bits;
  memcpy(&bits, &y, sizeof bits);
  const int field = static_cast<int>(bits >> 52) & 0x7FF;
  uint64_t mantissa = bits & ((1ull << 52) - 1);
  int e = -1074;  // a subnormal: no hidden bit
  if (field) {
    mantissa |= 1ull << 52;
    e = field - 1075;
  }
  Wide w;
  set_u64(w, mantissa);
  mul_pow10(w, places);
  if (e > 0) {
    // Below 2^63 a 53-bit mantissa has an exponent of at most 10.
    if (e > 31) return false;
    mul_add_small(w, 1u << e, 0);
  } else if (e < 0) {
    const int k = -e;
    const int limb = (k - 1) / 32;
    const bool half = limb < w.n && ((w.w[limb] >> ((k - 1) % 32)) & 1);
    shift_right(w, k);
    if (half) add_small(w, 1);
  }
  if (reaches_bits(w, 63)) return false;
  *mag = low_u64(w);
  return true;
}

// Writes a as "[-]digits e-scale" into text: the exact value in a form the C
// library reads without regard to the locale. 0 or the reported code.
int exact_text(const SH_DEC* a, char* text) {
  if (int code = check_operand(a)) return code;
  Num x;
  load(*a, x);
  char* p = text;
  if (x.neg && !is_zero(x)) *p++ = '-';
  p += write_digits(x.mag, p);
  snprintf(p, 8, "e-%d", x.scale);
  return 0;
}

// The shared routine of ConvDecToDouble and ConvDecToFloat.
template <class T, class Read>
T* to_binary(T* out, const SH_DEC* a, Read read) {
  char text[SHDEC_TEXT_SIZE + 8];
  if (exact_text(a, text)) {
    if (out) *out = 0;
    return nullptr;
  }
  if (!out) return fail<T>(SHDEC_NULL_ARGUMENT);
  *out = read(text);
  return out;
}

SH_DEC* store_positive(SH_DEC* result, uint64_t mag, int scale, bool neg) {
  Num x;
  set_u64(x.mag, mag);
  x.scale = scale;
  x.neg = neg;
  store(x, result);
  return result;
}

SH_DEC* store_zero2(SH_DEC* result) {
  Num z;
  set_zero2(z);
  store(z, result);
  return result;
}

}  // namespace

KVEXPORT double* KVAPI ConvDecToDouble(double* out, const SH_DEC* a) {
  // A magnitude below 2^53 with at most 22 places: the magnitude and the
  // power of ten are both doubles exactly, so their quotient, rounded once,
  // is the nearest double, as reading the digits gives it.
  if (out && a && a->scale >= 0 && a->scale <= kExactPowers && a->mag[4] == 0 && a->mag[3] < 0x20) {
    const uint64_t mag = static_cast<uint64_t>(a->mag[0]) | static_cast<uint64_t>(a->mag[1]) << 16 |
                         static_cast<uint64_t>(a->mag[2]) << 32 | static_cast<uint64_t>(a->mag[3]) << 48;
    const double q = static_cast<double>(mag) / kExactPow10d[a->scale];
    // A negative zero reads as zero.
    *out = (a->flags & SHDEC_NEGATIVE) && mag ? -q : q;
    return out;
  }
  return to_binary(out, a, [](const char* t) { return strtod(t, nullptr); });
}

KVEXPORT float* KVAPI ConvDecToFloat(float* out, const SH_DEC* a) {
  return to_binary(out, a, [](const char* t) { return strtof(t, nullptr); });
}

KVEXPORT SH_DEC* KVAPI ConvDoubleToDecimal(SH_DEC* result, const double* x) {
  if (!result || !x) return fail<SH_DEC>(SHDEC_NULL_ARGUMENT);
  const double v = *x;
  if (v == 0) return store_zero2(result);
  const double y = fabs(v);
  // Not a number fails both tests.
  if (!(y < kTwo63) || !(y >= 5e-19)) {
    store_zero2(result);
    return fail<SH_DEC>(SHDEC_OUT_OF_RANGE);
  }
  // The most places (at most 18) with y * 10^s not above 2^63.
  const double room = kTwo63 / y;
  int s = 18;
  while (s > 0 && kExactPow10d[s] > room) --s;
  uint64_t m = 0;
  // Rounding may carry the magnitude to 2^63 (never with no places left).
  if (!scaled_exact(y, s, &m)) scaled_exact(y, --s, &m);
  return store_positive(result, m, s, v < 0);
}

KVEXPORT SH_DEC* KVAPI ConvFloatToDecimal(SH_DEC* result, const float* x) {
  if (!result || !x) return fail<SH_DEC>(SHDEC_NULL_ARGUMENT);
  const double v = *x;
  return ConvDoubleToDecimal(result, &v);
}

KVEXPORT SH_DEC* KVAPI ConvDoubleToDecimalRound(SH_DEC* result, double x, int16_t n) {
  if (n < 0 || n > SHDEC_MAX_PLACES) return fail<SH_DEC>(SHDEC_BAD_PLACES);
  if (!result) return fail<SH_DEC>(SHDEC_NULL_ARGUMENT);
  store_zero2(result);
  if (x == 0) return result;
  const double y = fabs(x);
  uint64_t m = 0;
  // Not a number and the infinities fail the first test.
  if (!(y < kTwo63) || !scaled_exact(y, n, &m) || m == 0) return fail<SH_DEC>(SHDEC_OUT_OF_RANGE);
  return store_positive(result, m, n, x < 0);
}
