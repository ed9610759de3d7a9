// Unsigned integers of up to 320 bits held as 32-bit limbs, least significant
// limb first: the exact intermediates of the decimal operations (aligned sums,
// products, scaled dividends). Everything lives in fixed local buffers.
#ifndef KV_DECIMAL_WIDEINT_H
#define KV_DECIMAL_WIDEINT_H

#include <stdint.h>

namespace kvdec {

constexpr int kLimbs = 10;

// The value is the sum of w[i] * 2^(32 i) for i < n; w[n - 1] is not zero
// (n is 0 for zero). Limbs at and above n are undefined.
struct Wide {
  uint32_t w[kLimbs];
  int n;
};

// 10^k for k = 0 to 19.
extern const uint64_t kPow10[20];

inline void set_u64(Wide& a, uint64_t v) {
  a.w[0] = static_cast<uint32_t>(v);
  a.w[1] = static_cast<uint32_t>(v >> 32);
  a.n = a.w[1] ? 2 : a.w[0] ? 1 : 0;
}

inline bool is_zero(const Wide& a) { return a.n == 0; }

// True when a fits in 64 bits; then low_u64 is its value.
inline bool fits_u64(const Wide& a) { return a.n <= 2; }
inline uint64_t low_u64(const Wide& a) {
  if (a.n == 0) return 0;
  if (a.n == 1) return a.w[0];
  return (static_cast<uint64_t>(a.w[1]) << 32) | a.w[0];
}

inline void trim(Wide& a) {
  while (a.n > 0 && a.w[a.n - 1] == 0) --a.n;
}

// Number of significant bits (0 for zero).
inline int bit_length(const Wide& a) { return a.n ? 32 * a.n - __builtin_clz(a.w[a.n - 1]) : 0; }

// (hi * 2^32 + lo) / d with hi < d; the remainder goes to *rem.
inline uint32_t div_64_32(uint32_t hi, uint32_t lo, uint32_t d, uint32_t* rem) {
#if defined(__i386__) || defined(__x86_64__)
  uint32_t q, r;
  __asm__("divl %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d) : "cc");
  *rem = r;
  return q;
#else
  uint64_t v = (static_cast<uint64_t>(hi) << 32) | lo;
  *rem = static_cast<uint32_t>(v % d);
  return static_cast<uint32_t>(v / d);
#endif
}

// a = a * m + add.
inline void mul_add_small(Wide& a, uint32_t m, uint32_t add) {
  uint32_t carry = add;
  for (int i = 0; i < a.n; ++i) {
    uint64_t p = static_cast<uint64_t>(a.w[i]) * m + carry;
    a.w[i] = static_cast<uint32_t>(p);
    carry = static_cast<uint32_t>(p >> 32);
  }
  if (carry) a.w[a.n++] = carry;
}

inline void add_small(Wide& a, uint32_t v) {
  for (int i = 0; v && i < a.n; ++i) {
    uint32_t s = a.w[i] + v;
    v = s < v;
    a.w[i] = s;
  }
  if (v) a.w[a.n++] = v;
}

// a = a / d (d not zero); returns the remainder.
inline uint32_t div_small(Wide& a, uint32_t d) {
  uint32_t r = 0;
  for (int i = a.n - 1; i >= 0; --i) a.w[i] = div_64_32(r, a.w[i], d, &r);
  trim(a);
  return r;
}

// a = a * 10^k.
void mul_pow10(Wide& a, int k);

// a = a / 2^k (the bits shifted out are dropped).
void shift_right(Wide& a, int k);

// -1, 0 or 1 as a is less than, equal to or greater than b.
int compare(const Wide& a, const Wide& b);

// a = a + b.
void add(Wide& a, const Wide& b);
// a = a - b; a must not be less than b.
void subtract(Wide& a, const Wide& b);
// r = a * b (r may not be a or b).
void multiply(const Wide& a, const Wide& b, Wide& r);
// q = a / b, r = a % b (b not zero; q and r distinct from a and b).
void divide(const Wide& a, const Wide& b, Wide& q, Wide& r);

// Number of decimal digits (0 for zero).
int digit_count(const Wide& a);

// a is at least 2^bits.
inline bool reaches_bits(const Wide& a, int bits) { return bit_length(a) > bits; }

}  // namespace kvdec

#endif
