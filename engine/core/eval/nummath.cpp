// The numeric functions of one or two numbers, RAND and RGB. A null operand
// gives null; every operand is evaluated before the null test (RGB alone
// stops at its first null).
#include <math.h>

#include "eval_local.h"
#include "kvcrt.h"
#include "numfamilies.h"

namespace {

bool is_null(double v) { return v == RZ_NULL_NUMBER; }

// v with `nudge` added to its binary mantissa: one step of the mantissa's
// precision absorbs the representation error of a decimal half.
double nudged(double v, double nudge) {
  int exponent = 0;
  const double mantissa = frexp(v, &exponent);
  return ldexp(mantissa + nudge, exponent);
}

// 1 * 2 * ... * x for a whole x of 1 to 170 (the largest product a double
// holds); anything else is null.
double factorial(double x) {
  const double f = floor(x);
  if (f <= 0 || f != x || f >= 171) return RZ_NULL_NUMBER;
  double product = 1;
  for (int i = 2; i <= static_cast<int>(f); ++i) product *= i;
  return product;
}

// 1 to n from the process's 15-bit generator (0 when it gives 0).
double random_to(double n) {
  if (n <= 0) return RZ_NULL_NUMBER;
  return ceil(crt_rand() / 32768.0 * n);
}

// The low 8 bits of trunc(v); a value beyond the integers is 0.
uint32_t low_byte(double v) {
  if (!(fabs(v) < 9.2e18)) return 0;
  return static_cast<uint32_t>(static_cast<int64_t>(v)) & 0xFF;
}

// RGB(r, g, b): r + 256·g + 65536·b of the low bytes; the first null ends it.
double rgb(const void* node, const RZ_EVAL_CONTEXT* context) {
  double out = 0;
  for (int i = 0; i < 3; ++i) {
    const double v = rzEvalNumber(rzOperand(node, i), context);
    if (is_null(v)) return RZ_NULL_NUMBER;
    out += low_byte(v) * static_cast<double>(1u << (8 * i));
  }
  return out;
}

double unary(uint16_t opcode, double x) {
  switch (opcode) {
    case RZX_ABS:
      return x < 0 ? -x : x;
    case RZX_CEILING:
      return ceil(x);
    case RZX_INT:
      return floor(x);
    case RZX_SIGN:
      return x < 0 ? -1 : x > 0 ? 1 : 0;
    case RZX_SQRT:
      return x < 0 ? RZ_NULL_NUMBER : x == 0 ? 0 : sqrt(x);
    case RZX_EXP:
      return exp(x);
    case RZX_LOG:
      return log(x);
    case RZX_LOGTEN:
      return log10(x);
    case RZX_SIN:
      return sin(x);
    case RZX_COS:
      return cos(x);
    case RZX_TAN:
      return tan(x);
    case RZX_PI:
      return x * 3.141592653589793;
    case RZX_FACT:
      return factorial(x);
    case RZX_RAND:
      return random_to(x);
  }
  return RZ_NULL_NUMBER;
}

}  // namespace

double rzRoundNumber(double x, double n) {
  const double p = pow(10, n);
  const double v = x * p;
  if (v >= 0) return floor(nudged(v + 0.5, 1e-16)) / p;
  return ceil(nudged(v - 0.5, -1e-16)) / p;
}

double rzTruncateNumber(double x, double n) {
  const double p = pow(10, n);
  const double v = x * p;
  if (v >= 0) return floor(v + 5e-15) / p;
  return ceil(v - 5e-15) / p;
}

double rzNumMath(const void* node, const RZ_EVAL_CONTEXT* context) {
  const uint16_t opcode = rzOpcodeOf(node);
  if (opcode == RZX_RGB) return rgb(node, context);
  const double x = rzEvalNumber(rzOperand(node, 0), context);
  if (opcode == RZX_MOD || opcode == RZX_ROUND || opcode == RZX_TRUNCATE) {
    const double y = rzEvalNumber(rzOperand(node, 1), context);
    if (is_null(x) || is_null(y)) return RZ_NULL_NUMBER;
    if (opcode == RZX_MOD) return fmod(x, y);
    return opcode == RZX_ROUND ? rzRoundNumber(x, y) : rzTruncateNumber(x, y);
  }
  return is_null(x) ? RZ_NULL_NUMBER : unary(opcode, x);
}
