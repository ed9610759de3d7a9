// Negation, the four arithmetic operators and ^, with null propagation:
// both operands are evaluated, left first, before any null test.
#include <math.h>

#include "eval_local.h"
#include "numfamilies.h"

namespace {

bool is_null(double v) { return v == RZ_NULL_NUMBER; }

// x^y; a negative x with 0 < y < 1 is a root: its odd roots are real, its
// even and fractional roots null.
double power(double x, double y) {
  if (x < 0 && y > 0 && y < 1) {
    const double r = 1 / y;
    if (r != trunc(r) || trunc(r / 2) == r / 2) return RZ_NULL_NUMBER;
    return -pow(-x, y);
  }
  return pow(x, y);
}

}  // namespace

double rzNumArith(const void* node, const RZ_EVAL_CONTEXT* context) {
  const uint16_t opcode = rzOpcodeOf(node);
  const double x = rzEvalNumber(rzOperand(node, 0), context);
  if (opcode == RZX_NEG) return is_null(x) ? RZ_NULL_NUMBER : -x;
  const double y = rzEvalNumber(rzOperand(node, 1), context);
  if (opcode == RZX_DIV && y == 0) return RZ_NULL_NUMBER;
  if (is_null(x) || is_null(y)) return RZ_NULL_NUMBER;
  switch (opcode) {
    case RZX_MUL:
      return x * y;
    case RZX_ADD:
      return x + y;
    case RZX_SUB:
      return x - y;
    case RZX_DIV:
      return x / y;
    case RZX_POW:
      return power(x, y);
  }
  return RZ_NULL_NUMBER;
}
