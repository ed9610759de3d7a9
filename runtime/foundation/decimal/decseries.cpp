// Series of the exponential and the logarithm, and whole-number powers by
// repeated squaring, all within the series limits of the core.
#include "decseries.h"

namespace kvdec {

namespace {

constexpr int kPlaces = kSeries.places;
// Far more terms than either series needs.
constexpr int kMaxTerms = 200;

// The decimal digits as a magnitude with the given scale.
constexpr Num constant(const char* digits, int scale, bool neg = false) {
  Num x{};
  for (const char* p = digits; *p; ++p) {
    uint32_t carry = static_cast<uint32_t>(*p - '0');
    for (int i = 0; i < x.mag.n; ++i) {
      uint64_t v = static_cast<uint64_t>(x.mag.w[i]) * 10 + carry;
      x.mag.w[i] = static_cast<uint32_t>(v);
      carry = static_cast<uint32_t>(v >> 32);
    }
    if (carry) x.mag.w[x.mag.n++] = carry;
  }
  x.scale = scale;
  x.neg = neg;
  return x;
}

constexpr Num kOne = constant("1", 0);
constexpr Num kSevenTenths = constant("7", 1);
constexpr Num kExpMax = constant("43", 0);
constexpr Num kExpMin = constant("42", 0, true);
// log2(e), ln 2 and ln 10 rounded to the places of the series.
static_assert(kPlaces == 32, "the constants carry 32 places");
constexpr Num kLog2E = constant("144269504088896340735992468100189", kPlaces);
constexpr Num kLn2 = constant("69314718055994530941723212145818", kPlaces);
constexpr Num kLn10 = constant("230258509299404568401799145468436", kPlaces);

Num integer(int64_t v) {
  Num x;
  set_int(x, v);
  return x;
}

// The value of a whole number with at most 64 bits (its scale is 0).
int64_t small_value(const Num& x) {
  int64_t v = static_cast<int64_t>(low_u64(x.mag));
  return x.neg ? -v : v;
}

}  // namespace

int exponential(const Num& x, Num& r) {
  if (compare(x, kExpMax) > 0) return SHDEC_OVERFLOW;
  if (compare(x, kExpMin) < 0) {
    set_zero2(r);
    return SHDEC_ZERO_RESULT;
  }
  // e^x = 2^m * e^(x - m ln 2) with m the whole number nearest x log2(e).
  Num t;
  multiply(x, kLog2E, t, kSeries);
  rescale(t, 0, Round::HalfUp, t, kSeries.bits);
  const int m = static_cast<int>(small_value(t));
  Num red = x;
  if (m) {
    Num mln2;
    multiply(integer(m), kLn2, mln2, kSeries);
    add(x, mln2, true, red, kSeries);
  }
  Num sum, term = red;
  add(kOne, red, false, sum, kSeries);
  for (int i = 2; !is_zero(term) && i < kMaxTerms; ++i) {
    multiply(term, red, term, kSeries);
    divide_to(term, integer(i), kPlaces, Round::HalfUp, term, kSeries.bits);
    add(sum, term, false, sum, kSeries);
  }
  if (m > 0) {
    Num p;
    set_u64(p.mag, 1ull << m);
    p.scale = 0;
    p.neg = false;
    multiply(sum, p, sum, kSeries);
  } else if (m < 0) {
    shift_right(sum.mag, -m);
  }
  r = sum;
  return is_zero(r) ? SHDEC_ZERO_RESULT : 0;
}

int logarithm(const Num& x, Num& r) {
  if (is_zero(x) || x.neg) return SHDEC_BAD_LOGARITHM;
  // x = y * 10^d with 0.1 <= y < 1: the digits of x after the point.
  const int digits = digit_count(x.mag);
  const int d = digits - x.scale;
  Num y = x;
  y.scale = digits;
  if (y.scale > kPlaces) rescale(y, kPlaces, Round::HalfUp, y, kSeries.bits);
  Num acc;
  multiply(integer(d), kLn10, acc, kSeries);
  while (compare(y, kSevenTenths) <= 0) {
    add(y, y, false, y, kSeries);
    add(acc, kLn2, true, acc, kSeries);
  }
  // ln y = 2 (z + z^3 / 3 + z^5 / 5 + ...) with z = (y - 1) / (y + 1).
  Num num, den, z, z2, t;
  add(y, kOne, true, num, kSeries);
  add(y, kOne, false, den, kSeries);
  divide_to(num, den, kPlaces, Round::HalfUp, z, kSeries.bits);
  multiply(z, z, z2, kSeries);
  add(z, z, false, t, kSeries);
  add(acc, t, false, acc, kSeries);
  for (int n = 3; n < 2 * kMaxTerms; n += 2) {
    Num q;
    multiply(t, z2, t, kSeries);
    divide_to(t, integer(n), kPlaces, Round::HalfUp, q, kSeries.bits);
    if (is_zero(q)) break;
    add(acc, q, false, acc, kSeries);
  }
  r = acc;
  return 0;
}

int whole_power(const Num& a, int n, Num& r) {
  const bool negative = n < 0;
  unsigned k = negative ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  // A base below 1 in size is inverted first, so that a negative power of
  // it keeps its significant digits; a larger base is raised first and its
  // power inverted at the end.
  Num mag1 = a;
  mag1.neg = false;
  const bool invert_first = negative && compare(mag1, kOne) < 0;
  Num base = a;
  if (invert_first && divide(kOne, a, base, kSeries) == SHDEC_OVERFLOW) return SHDEC_OVERFLOW;
  Num acc = kOne, square = base;
  bool overflow = false;
  for (;;) {
    if ((k & 1) && multiply(acc, square, acc, kSeries) == SHDEC_OVERFLOW) {
      overflow = true;
      break;
    }
    k >>= 1;
    if (!k) break;
    if (multiply(square, square, square, kSeries) == SHDEC_OVERFLOW) {
      overflow = true;
      break;
    }
  }
  if (overflow) {
    if (!negative || invert_first) return SHDEC_OVERFLOW;
    set_zero2(r);
    return SHDEC_ZERO_RESULT;
  }
  if (negative && !invert_first) divide(kOne, acc, acc, kSeries);
  r = acc;
  return is_zero(r) ? SHDEC_ZERO_RESULT : 0;
}

}  // namespace kvdec
