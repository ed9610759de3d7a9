// Arithmetic on the limb arrays of wideint.h: schoolbook multiplication and
// long division (normalised divisor, two-limb quotient estimates corrected
// downwards), scaling by powers of ten and counting of decimal digits.
#include "wideint.h"

namespace kvdec {

// The index is the exponent. The table ends at 10^19, the largest power of ten that fits in 64
// bits.
const uint64_t kPow10[20] = {1ull,
                             10ull,
                             100ull,
                             1000ull,
                             10000ull,
                             100000ull,
                             1000000ull,
                             10000000ull,
                             100000000ull,
                             1000000000ull,
                             10000000000ull,
                             100000000000ull,
                             1000000000000ull,
                             10000000000000ull,
                             100000000000000ull,
                             1000000000000000ull,
                             10000000000000000ull,
                             100000000000000000ull,
                             1000000000000000000ull,
                             10000000000000000000ull};

namespace {

// 10^0 to 10^96: enough to count the digits of any value of kLimbs limbs.
constexpr int kPowTable = 97;

struct PowerTable {
  Wide p[kPowTable];
};

// Each entry is the one before times ten, carried limb by limb from the lowest. The loop leaves
// before multiplying the last entry, because 10^97 no longer fits in 320 bits.
constexpr PowerTable make_powers() {
  PowerTable t{};
  Wide v{};
  v.w[0] = 1;
  v.n = 1;
  for (int k = 0;; ++k) {
    t.p[k] = v;
    if (k + 1 == kPowTable) break;
    uint32_t carry = 0;
    for (int i = 0; i < v.n; ++i) {
      uint64_t x = static_cast<uint64_t>(v.w[i]) * 10 + carry;
      v.w[i] = static_cast<uint32_t>(x);
      carry = static_cast<uint32_t>(x >> 32);
    }
    if (carry) v.w[v.n++] = carry;
  }
  return t;
}

constexpr PowerTable kPowers = make_powers();

}  // namespace

// Multiplies in steps of 10^9, the largest power of ten that fits one 32-bit limb: k = 20 takes
// two such steps and then a factor of 100.
void mul_pow10(Wide& a, int k) {
  if (a.n == 0) return;
  while (k >= 9) {
    mul_add_small(a, 1000000000u, 0);
    k -= 9;
  }
  if (k > 0) mul_add_small(a, static_cast<uint32_t>(kPow10[k]), 0);
}

// Drops the low k bits, so the value is rounded down. Working upwards in place is sound because
// each limb is read before it is overwritten.
void shift_right(Wide& a, int k) {
  const int limbs = k / 32, bits = k % 32;
  if (limbs >= a.n) {
    a.n = 0;
    return;
  }
  for (int i = 0; i + limbs < a.n; ++i) {
    uint32_t lo = a.w[i + limbs] >> bits;
    // With bits == 0 a shift by 32 would be undefined, hence the test.
    uint32_t hi = (bits && i + limbs + 1 < a.n) ? a.w[i + limbs + 1] << (32 - bits) : 0;
    a.w[i] = lo | hi;
  }
  a.n -= limbs;
  trim(a);
}

// Comparing the limb counts first is valid only for trimmed values, whose top limb is not zero.
int compare(const Wide& a, const Wide& b) {
  if (a.n != b.n) return a.n < b.n ? -1 : 1;
  for (int i = a.n - 1; i >= 0; --i)
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
  return 0;
}

void add(Wide& a, const Wide& b) {
  int n = a.n > b.n ? a.n : b.n;
  uint32_t carry = 0;
  for (int i = 0; i < n; ++i) {
    uint64_t s = static_cast<uint64_t>(i < a.n ? a.w[i] : 0) + (i < b.n ? b.w[i] : 0) + carry;
    a.w[i] = static_cast<uint32_t>(s);
    carry = static_cast<uint32_t>(s >> 32);
  }
  a.n = n;
  if (carry) a.w[a.n++] = carry;
}

// Needs a >= b: the loop covers only the limbs of a, and a final borrow would be lost.
void subtract(Wide& a, const Wide& b) {
  uint32_t borrow = 0;
  for (int i = 0; i < a.n; ++i) {
    uint64_t d = static_cast<uint64_t>(a.w[i]) - (i < b.n ? b.w[i] : 0) - borrow;
    a.w[i] = static_cast<uint32_t>(d);
    borrow = static_cast<uint32_t>(d >> 63);
  }
  trim(a);
}

// r must be a different object from a and b, since its limbs are cleared before the operands are
// read.
void multiply(const Wide& a, const Wide& b, Wide& r) {
  if (a.n == 0 || b.n == 0) {
    r.n = 0;
    return;
  }
  r.n = a.n + b.n;
  for (int i = 0; i < r.n; ++i) r.w[i] = 0;
  for (int i = 0; i < a.n; ++i) {
    uint32_t carry = 0;
    uint64_t ai = a.w[i];
    for (int j = 0; j < b.n; ++j) {
      // The sum cannot overflow: (2^32 - 1)^2 + 2 (2^32 - 1) is exactly 2^64 - 1.
      uint64_t p = ai * b.w[j] + r.w[i + j] + carry;
      r.w[i + j] = static_cast<uint32_t>(p);
      carry = static_cast<uint32_t>(p >> 32);
    }
    r.w[i + b.n] = carry;
  }
  trim(r);
}

// b must not be zero. q must be a different object from a and b, because the short paths write q
// before they have finished reading the operands.
void divide(const Wide& a, const Wide& b, Wide& q, Wide& r) {
  if (compare(a, b) < 0) {
    q.n = 0;
    r = a;
    return;
  }
  if (b.n == 1) {
    q = a;
    uint32_t rem = div_small(q, b.w[0]);
    set_u64(r, rem);
    return;
  }
  const int n = b.n, m = a.n - b.n;
  // Shifting both operands by s sets the top bit of the divisor, which keeps the estimates close.
  // The quotient is unchanged and the remainder is shifted back at the end.
  const int s = __builtin_clz(b.w[n - 1]);
  uint32_t v[kLimbs], u[kLimbs + 1];
  for (int i = n - 1; i > 0; --i) v[i] = (b.w[i] << s) | (s ? b.w[i - 1] >> (32 - s) : 0);
  v[0] = b.w[0] << s;
  u[a.n] = s ? a.w[a.n - 1] >> (32 - s) : 0;
  for (int i = a.n - 1; i > 0; --i) u[i] = (a.w[i] << s) | (s ? a.w[i - 1] >> (32 - s) : 0);
  u[0] = a.w[0] << s;

  const uint32_t vtop = v[n - 1], vnext = v[n - 2];
  for (int j = m; j >= 0; --j) {
    // Estimate from the top two limbs of the partial remainder; it is at
    // most two too large and is corrected with the next divisor limb.
    uint32_t qhat, rhat;
    bool rhat_big = false;
    // Here the quotient of the top two limbs would not fit in 32 bits, so the largest limb is
    // taken and its remainder computed directly.
    if (u[j + n] >= vtop) {
      qhat = 0xFFFFFFFFu;
      uint64_t rh = static_cast<uint64_t>(u[j + n - 1]) + vtop;
      rhat_big = rh >> 32;
      rhat = static_cast<uint32_t>(rh);
    } else {
      qhat = div_64_32(u[j + n], u[j + n - 1], vtop, &rhat);
    }
    // Once rhat reaches 2^32 the right side exceeds any 64-bit product, so the correction ends.
    while (!rhat_big && static_cast<uint64_t>(qhat) * vnext > ((static_cast<uint64_t>(rhat) << 32) | u[j + n - 2])) {
      --qhat;
      uint64_t rh = static_cast<uint64_t>(rhat) + vtop;
      rhat_big = rh >> 32;
      rhat = static_cast<uint32_t>(rh);
    }
    // u[j .. j+n] -= qhat * v
    uint32_t carry = 0, borrow = 0;
    for (int i = 0; i < n; ++i) {
      uint64_t p = static_cast<uint64_t>(qhat) * v[i] + carry;
      carry = static_cast<uint32_t>(p >> 32);
      uint64_t d = static_cast<uint64_t>(u[i + j]) - static_cast<uint32_t>(p) - borrow;
      u[i + j] = static_cast<uint32_t>(d);
      borrow = static_cast<uint32_t>(d >> 63);
    }
    uint64_t d = static_cast<uint64_t>(u[j + n]) - carry - borrow;
    u[j + n] = static_cast<uint32_t>(d);
    if (d >> 63) {
      // The estimate was one too large: add the divisor back.
      --qhat;
      uint32_t c = 0;
      for (int i = 0; i < n; ++i) {
        uint64_t t = static_cast<uint64_t>(u[i + j]) + v[i] + c;
        u[i + j] = static_cast<uint32_t>(t);
        c = static_cast<uint32_t>(t >> 32);
      }
      // The carry cancels the borrow left in the top limb.
      u[j + n] += c;
    }
    q.w[j] = qhat;
  }
  q.n = m + 1;
  trim(q);
  for (int i = 0; i < n; ++i) r.w[i] = (u[i] >> s) | (s ? u[i + 1] << (32 - s) : 0);
  r.n = n;
  trim(r);
}

// Zero has no digits here, so the result is 0, not 1.
int digit_count(const Wide& a) {
  if (a.n == 0) return 0;
  if (a.n <= 2) {
    uint64_t v = low_u64(a);
    int d = 1;
    while (d < 20 && v >= kPow10[d]) ++d;
    return d;
  }
  // floor(log10 a) is t or t + 1 with t = floor((bits - 1) * log10 2).
  // Beyond the table, a is below 2^320 < 10^97 and has t + 1 digits.
  int t = ((bit_length(a) - 1) * 1233) >> 12;
  // Only values of 320 bits get here: 319 * 1233 >> 12 is 96, and entry 97 would lie past the
  // table.
  if (t + 1 >= kPowTable) return t + 1;
  // For 10^20, with 67 bits, t is 19; the value reaches entry 20, so the count is 21. For 2^64 t
  // is also 19, but the value is below entry 20 and has 20 digits.
  return compare(a, kPowers.p[t + 1]) >= 0 ? t + 2 : t + 1;
}

}  // namespace kvdec
