// The rules of the numeric operations shared by the built-in instructions
// and the system functions.
#include <cmath>
#include <cstdint>

#include "core/api/rtmath.h"

namespace rtmath {

// The product is formed exactly in 32-bit limbs and rounded to a double
// once (to nearest, ties to even), so that every factorial is the double
// nearest to it.
bool factorial(int n, double* out) {
  if (n > kLargestFactorial) return false;
  uint32_t limbs[40] = {1};  // 170! takes 1030 bits
  int count = 1;
  for (int k = 2; k <= n; ++k) {
    uint64_t carry = 0;
    for (int i = 0; i < count; ++i) {
      const uint64_t v = (uint64_t)limbs[i] * (uint32_t)k + carry;
      limbs[i] = (uint32_t)v;
      carry = v >> 32;
    }
    if (carry) limbs[count++] = (uint32_t)carry;
  }
  // The top 64 bits, and whether any bit below them is set.
  const int top_bits = 32 - __builtin_clz(limbs[count - 1]);
  const int bits = 32 * (count - 1) + top_bits;
  uint64_t top = 0;
  bool sticky = false;
  for (int b = bits - 1, taken = 0; b >= 0; --b) {
    const bool bit = limbs[b / 32] >> (b % 32) & 1;
    if (taken < 64) {
      top = top << 1 | (bit ? 1 : 0);
      ++taken;
    } else if (bit) {
      sticky = true;
      break;
    }
  }
  const int width = bits < 64 ? bits : 64;
  if (width <= 53) {
    *out = (double)top;
    return true;
  }
  const int drop = width - 53;
  uint64_t mantissa = top >> drop;
  const uint64_t rest = top & ((1ull << drop) - 1), half = 1ull << (drop - 1);
  if (rest > half || (rest == half && (sticky || (mantissa & 1)))) ++mantissa;
  *out = std::ldexp((double)mantissa, bits - 53);
  return true;
}

int16_t floor_to_int(double x, bool wrap) {
  if (!std::isfinite(x)) return 0;
  const double f = std::floor(x);
  if (!wrap) return f >= -32768.0 && f <= 32767.0 ? static_cast<int16_t>(f) : 0;
  // Beyond 64 bits the low 16 bits are those of a multiple of 2^16: 0.
  if (!(std::fabs(f) < 9.2e18)) return 0;
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(static_cast<int64_t>(f))));
}

bool in_domain(Domain d, double x, double* out) {
  switch (d) {
    case Domain::log:
      if (!(x > 0.0)) return false;
      *out = std::log(x);
      return true;
    case Domain::logten:
      if (x < 0.0) return false;
      *out = x > 0.0 ? std::log10(x) : x;
      return true;
    case Domain::sqrt:
      if (!(x >= 0.0)) return false;
      *out = std::sqrt(x);
      return true;
  }
  return false;
}

// e formed as 2 raised to log2(e).
double exp_e(double x) { return std::pow(std::exp2(M_LOG2E), x); }

bool double_remainder(double a, double b, bool truncated, double* out) {
  if (!(b != 0.0) || std::isnan(b)) return false;
  *out = truncated ? a - b * std::trunc(a / b) : std::fmod(a, b);
  return true;
}

}  // namespace rtmath
