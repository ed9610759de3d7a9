// Exact decimal arithmetic with one rounding at the end (deccore.h).
#include "deccore.h"

namespace kvdec {

namespace {

// Decimal digits of 2^bits.
int limit_digits(int bits) { return ((bits * 1233) >> 12) + 1; }

// a * 10^k as a new wide integer.
Wide scaled(const Wide& a, int k) {
  Wide r = a;
  mul_pow10(r, k);
  return r;
}

// Remainder rem of a division by d is at least half of d.
bool at_least_half(const Wide& rem, const Wide& d) {
  if (is_zero(rem)) return false;
  Wide rest = d;
  subtract(rest, rem);
  return compare(rem, rest) >= 0;
}

// The largest 64-bit values that can be multiplied by 10^d.
struct Room {
  uint64_t v[20];
};
constexpr Room make_room() {
  Room r{};
  uint64_t p = 1;
  for (int d = 0; d < 20; ++d, p *= 10) r.v[d] = UINT64_MAX / p;
  return r;
}
constexpr Room kRoom = make_room();

// r = a + b (b with the sign bneg) at scale s when both operands stay within
// 64 bits at that scale; false otherwise.
bool add_narrow(const Num& a, const Num& b, bool bneg, int s, Num& r) {
  if (!fits_u64(a.mag) || !fits_u64(b.mag)) return false;
  uint64_t x = low_u64(a.mag), y = low_u64(b.mag), sum;
  // Only the operand with fewer places is scaled.
  const int d = s - (a.scale < b.scale ? a.scale : b.scale);
  uint64_t& fewer = a.scale < b.scale ? x : y;
  if (d >= 20 || fewer > kRoom.v[d]) return false;
  fewer *= kPow10[d];
  bool neg = a.neg;
  if (a.neg == bneg) {
    if (__builtin_add_overflow(x, y, &sum)) return false;
  } else if (x >= y) {
    sum = x - y;
  } else {
    sum = y - x;
    neg = bneg;
  }
  set_u64(r.mag, sum);
  r.scale = s;
  r.neg = neg;
  return true;
}

}  // namespace

void load(const SH_DEC& d, Num& x) {
  x.mag.w[0] = d.mag[0] | static_cast<uint32_t>(d.mag[1]) << 16;
  x.mag.w[1] = d.mag[2] | static_cast<uint32_t>(d.mag[3]) << 16;
  x.mag.w[2] = d.mag[4];
  x.mag.n = 3;
  trim(x.mag);
  x.scale = d.scale;
  x.neg = d.flags & SHDEC_NEGATIVE;
}

void store(const Num& x, SH_DEC* d) {
  uint32_t w[3] = {0, 0, 0};
  for (int i = 0; i < x.mag.n && i < 3; ++i) w[i] = x.mag.w[i];
  d->flags = x.neg ? SHDEC_NEGATIVE : 0;
  d->scale = static_cast<int16_t>(x.scale);
  d->mag[0] = static_cast<uint16_t>(w[0]);
  d->mag[1] = static_cast<uint16_t>(w[0] >> 16);
  d->mag[2] = static_cast<uint16_t>(w[1]);
  d->mag[3] = static_cast<uint16_t>(w[1] >> 16);
  d->mag[4] = static_cast<uint16_t>(w[2]);
  d->fill = 0;
}

void set_int(Num& x, int64_t v) {
  x.neg = v < 0;
  set_u64(x.mag, x.neg ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
  x.scale = 0;
}

void set_zero2(Num& x) {
  x.mag.n = 0;
  x.scale = 2;
  x.neg = false;
}

void drop_digits(Wide& m, int d, bool half_below, Round mode, bool* inexact) {
  if (d == 0) {
    if (inexact && half_below) *inexact = true;
    if (mode == Round::HalfUp && half_below) add_small(m, 1);
    return;
  }
  if (fits_u64(m)) {
    uint64_t v = low_u64(m);
    if (d >= 20) {
      // v < 2^64 < 10^20 / 2: nothing is kept and nothing rounds up.
      if (inexact && v) *inexact = true;
      m.n = 0;
      return;
    }
    uint64_t p = kPow10[d], q = v / p, r = v - q * p;
    if (inexact && r) *inexact = true;
    set_u64(m, q + (mode == Round::HalfUp && r >= p / 2));
    return;
  }
  // Nine digits at a time; the last division holds the leading dropped
  // digits, and its remainder alone decides the rounding.
  while (d > 9) {
    uint32_t r = div_small(m, 1000000000u);
    if (inexact && r) *inexact = true;
    d -= 9;
  }
  uint32_t p = static_cast<uint32_t>(kPow10[d]);
  uint32_t r = div_small(m, p);
  if (inexact && r) *inexact = true;
  if (mode == Round::HalfUp && r >= p / 2) add_small(m, 1);
}

int fit(Num& x, bool half_below, Limits lim) {
  if (!half_below && x.scale <= lim.places && bit_length(x.mag) <= lim.bits) return 0;
  const bool was_zero = is_zero(x.mag) && !half_below;
  int d = x.scale > lim.places ? x.scale - lim.places : 0;
  int need = digit_count(x.mag) - limit_digits(lim.bits);
  if (need > d) d = need;
  Wide q = x.mag;
  drop_digits(q, d, half_below, Round::HalfUp);
  if (bit_length(q) > lim.bits) {
    // Only a value rounded up to 2^bits or a leading digit above that of
    // 2^bits gets here; one more digit always suffices.
    ++d;
    q = x.mag;
    drop_digits(q, d, half_below, Round::HalfUp);
  }
  if (x.scale - d < 0) return SHDEC_OVERFLOW;
  x.mag = q;
  x.scale -= d;
  return !was_zero && is_zero(q) ? SHDEC_ZERO_RESULT : 0;
}

int add(const Num& a, const Num& b, bool negate_b, Num& r, Limits lim) {
  const bool bneg = b.neg != negate_b;
  const int s = a.scale > b.scale ? a.scale : b.scale;
  if (add_narrow(a, b, bneg, s, r)) return fit(r, false, lim);
  Wide x = scaled(a.mag, s - a.scale), y = scaled(b.mag, s - b.scale);
  bool neg = a.neg;
  if (a.neg == bneg) {
    kvdec::add(x, y);
  } else if (kvdec::compare(x, y) >= 0) {
    subtract(x, y);
  } else {
    subtract(y, x);
    x = y;
    neg = bneg;
  }
  r.mag = x;
  r.scale = s;
  r.neg = neg;
  return fit(r, false, lim);
}

void exact_product(const Num& a, const Num& b, Num& r) {
  Wide p;
  kvdec::multiply(a.mag, b.mag, p);
  const bool neg = a.neg != b.neg;
  const int s = a.scale + b.scale;
  r.mag = p;
  r.scale = s;
  r.neg = neg;
}

int multiply(const Num& a, const Num& b, Num& r, Limits lim) {
  if (is_zero(a) || is_zero(b)) {
    int s = a.scale + b.scale;
    r.mag.n = 0;
    r.scale = s < lim.places ? s : lim.places;
    r.neg = false;
    return 0;
  }
  exact_product(a, b, r);
  return fit(r, false, lim);
}

int divide(const Num& a, const Num& b, Num& r, Limits lim) {
  if (is_zero(b)) return SHDEC_DIVIDE_BY_ZERO;
  if (is_zero(a)) {
    r = a;
    return 0;
  }
  // The quotient with lim.places places, then as many fewer as the
  // magnitude needs; only its first rounding uses the remainder.
  const int e = lim.places + b.scale - a.scale;
  Wide n = e >= 0 ? scaled(a.mag, e) : a.mag, d = e < 0 ? scaled(b.mag, -e) : b.mag;
  Wide q, rem;
  kvdec::divide(n, d, q, rem);
  const bool neg = a.neg != b.neg;
  r.mag = q;
  r.scale = lim.places;
  r.neg = neg;
  int code = fit(r, at_least_half(rem, d), lim);
  if (code == 0 && is_zero(r)) code = SHDEC_ZERO_RESULT;
  return code;
}

int divide_to(const Num& a, const Num& b, int t, Round mode, Num& r, int bits) {
  if (is_zero(b)) return SHDEC_DIVIDE_BY_ZERO;
  if (is_zero(a)) {
    r.mag.n = 0;
    r.scale = t;
    r.neg = false;
    return 0;
  }
  const int e = t + b.scale - a.scale;
  Wide n = e >= 0 ? scaled(a.mag, e) : a.mag, d = e < 0 ? scaled(b.mag, -e) : b.mag;
  Wide q, rem;
  kvdec::divide(n, d, q, rem);
  if (mode == Round::HalfUp && at_least_half(rem, d)) add_small(q, 1);
  if (bit_length(q) > bits) return SHDEC_OVERFLOW;
  r.neg = a.neg != b.neg;
  r.mag = q;
  r.scale = t;
  return is_zero(q) ? SHDEC_ZERO_RESULT : 0;
}

int rescale(const Num& a, int t, Round mode, Num& r, int bits) {
  const bool was_zero = is_zero(a);
  Wide m = a.mag;
  if (t < a.scale)
    drop_digits(m, a.scale - t, false, mode);
  else
    mul_pow10(m, t - a.scale);
  if (bit_length(m) > bits) return SHDEC_OVERFLOW;
  r.neg = a.neg;
  r.mag = m;
  r.scale = t;
  return !was_zero && is_zero(m) ? SHDEC_ZERO_RESULT : 0;
}

int compare(const Num& a, const Num& b) {
  const int sa = sign(a), sb = sign(b);
  if (sa != sb || sa == 0) return sa < sb ? -1 : sa > sb ? 1 : 0;
  int c;
  if (a.scale == b.scale)
    c = kvdec::compare(a.mag, b.mag);
  else if (a.scale < b.scale)
    c = kvdec::compare(scaled(a.mag, b.scale - a.scale), b.mag);
  else
    c = kvdec::compare(a.mag, scaled(b.mag, a.scale - b.scale));
  return a.neg ? -c : c;
}

}  // namespace kvdec
