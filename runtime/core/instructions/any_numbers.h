// The two numeric operands of a binary operator, read in the result type
// of the pair (ot_math_type_convert) and consumed.
#pragma once

#include "any_local.h"

namespace anyops {

struct NumericPair {
  uint16_t type;     // the result type
  bool null;         // either operand NULL
  int64_t li, ri;    // integer types: the values, signed or unsigned by type
  double lf, rf;     // real (widened from single precision) and double
  SH_DEC lx, rx;     // decimal; the zero decimal for a NULL operand
};

// A numeric item read as that integer type (signed or unsigned), or as
// that floating type (a real widened from single precision).
int64_t read_integer(obThis* ctx, const OT_DATA_NODE* item, uint16_t type);
double read_floating(obThis* ctx, const OT_DATA_NODE* item, uint16_t type);

// Both operands must be numeric.
NumericPair read_pair(obThis* ctx, OT_DATA_NODE* left, OT_DATA_NODE* right);

inline bool is_integer_type(uint16_t type) {
  return type == OT_INTEGER || type == OT_UINT || type == OT_LONG || type == OT_ULONG;
}

// Writes an integer result, cut to the width of its type.
inline void set_integer(OT_DATA_NODE* result, uint16_t type, int64_t value, bool null) {
  set_word(result, type, static_cast<uint32_t>(value), null);
}

// The processor's truncating conversion of a double to a 64-bit integer:
// a value outside the range, or not a number, gives the lowest value.
int64_t truncate_to_int64(double value);

}  // namespace anyops
