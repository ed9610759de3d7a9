// Decimals to and from binary floating point. A decimal becomes the nearest
// double or float (the C library's correctly rounded reading of its digits
// with a decimal exponent, which needs no locale's decimal point). A double
// becomes a decimal through its shortest decimal form, the fewest digits that
// read back as the same double, so that a short double such as 0.1 keeps
// zeros in its later places and a large one keeps all its digits.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <charconv>

#include "decerror.h"
#include "dectext.h"

// Double precision throughout (not the x87 extended precision).
#pragma GCC target("sse2", "fpmath=sse")

using namespace kvdec;

namespace {

constexpr double kTwo63 = 9223372036854775808.0;

const double kPow10d[19] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                            1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// The shortest decimal form of a positive finite double: digits * 10^exp10.
struct Shortest {
  uint64_t digits;
  int exp10;
};

Shortest shortest_form(double y) {
  char text[32];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, y, std::chars_format::scientific);
  *r.ptr = 0;
  Shortest f = {0, 0};
  const char* p = text;
  for (; *p != 'e'; ++p)
    if (*p != '.') {
      f.digits = f.digits * 10 + static_cast<uint64_t>(*p - '0');
      if (p != text) --f.exp10;
    }
  f.exp10 += atoi(p + 1);
  return f;
}

// The form held with exactly the places, rounded half up; false when the
// magnitude would reach 2^63.
bool at_places(const Shortest& f, int places, uint64_t* mag) {
  const uint64_t limit = static_cast<uint64_t>(kTwo63);
  int k = f.exp10 + places;
  uint64_t m = f.digits;
  for (; k > 0; --k) {
    if (m > (limit - 1) / 10) return false;
    m *= 10;
  }
  if (k < 0) {
    // At most 17 digits: dropping 18 or more leaves less than a half.
    if (k < -17) {
      m = 0;
    } else {
      uint64_t unit = 1;
      for (; k < 0; ++k) unit *= 10;
      const uint64_t rest = m % unit;
      m = m / unit + (rest >= unit - rest ? 1 : 0);
    }
  }
  if (m >= limit) return false;
  *mag = m;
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
  while (s > 0 && kPow10d[s] > room) --s;
  const Shortest f = shortest_form(y);
  uint64_t m = 0;
  // Rounding may carry the magnitude to 2^63 (never with no places left).
  if (!at_places(f, s, &m)) at_places(f, --s, &m);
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
  if (!(y < kTwo63) || !at_places(shortest_form(y), n, &m) || m == 0) return fail<SH_DEC>(SHDEC_OUT_OF_RANGE);
  return store_positive(result, m, n, x < 0);
}
