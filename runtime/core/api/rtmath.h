/* The rules of the numeric operations that the built-in instructions and
 * the system functions share. Where the two follow different rules for one
 * operation, the rule is a parameter here. */
#ifndef KV_RTMATH_H
#define KV_RTMATH_H

#include <stdint.h>

#include <type_traits>

namespace rtmath {

/* The largest n whose factorial a double holds. */
constexpr int kLargestFactorial = 170;

/* n! as a double (1 for n of 1 or less); false beyond the double range. */
bool factorial(int n, double* out);

/* The floor of x as a 16-bit integer: with wrap its low 16 bits (taken
 * through 64-bit arithmetic), else 0 when it does not fit. A value that is
 * not a number, or an infinite one, gives 0. */
int16_t floor_to_int(double x, bool wrap);

/* The functions with a domain: the natural logarithm (above 0), the base-10
 * logarithm (0 or above, 0 giving 0) and the square root (0 or above). False
 * for a value outside the domain (and one that is not a number); *out is
 * then left alone. */
enum class Domain { log, logten, sqrt };
bool in_domain(Domain d, double x, double* out);

/* e raised to x through the general power function. */
double exp_e(double x);
inline double pi_times(double x) { return x * 3.141592653589793; }

/* Bits 16 to 31 (shift 16) or 0 to 15 (shift 0) as a 16-bit integer. */
inline int16_t half_word(uint32_t v, int shift) { return (int16_t)(uint16_t)(v >> shift); }

/* The remainder of integers with the left operand's sign; false for a zero
 * divisor. The lowest signed value divided by -1 has the remainder 0. */
template <typename T>
bool remainder_of(T a, T b, T* out) {
  if (b == 0) return false;
  if constexpr (std::is_signed_v<T>) {
    if (b == -1) return *out = 0, true;
  }
  *out = static_cast<T>(a % b);
  return true;
}
/* The smaller and the greater: the right operand unless the left one is
 * strictly smaller or greater. */
template <typename T>
T minimum_of(T a, T b) {
  return a < b ? a : b;
}
template <typename T>
T maximum_of(T a, T b) {
  return a > b ? a : b;
}

/* The remainder of doubles, false for a zero or not-a-number divisor: with
 * truncated the left operand less the divisor times the truncated
 * quotient, else the library's fmod. */
bool double_remainder(double a, double b, bool truncated, double* out);

}  // namespace rtmath

#endif
