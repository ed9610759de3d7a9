// Shared helpers of the arithmetic handlers: the binary shape (the left
// operand below, the right on top, the result in the left node, one node
// popped), the nodes' inline room, the result flag words.
#pragma once

#include <cstring>

#include "core/api/rtloop.h"
#include "shdec.h"
#include "core/api/smopcode.h"

namespace arith {

inline bool either_null(const OT_STACK_NODE* left, const OT_STACK_NODE* right) {
  return ((left->item.flags | right->item.flags) & OT_FLAG_NULL) != 0;
}
inline bool is_null(const OT_STACK_NODE* node) { return (node->item.flags & OT_FLAG_NULL) != 0; }
inline uint16_t null_bit(bool null) { return null ? OT_FLAG_NULL : 0; }

// Pops the right operand; the left node, which takes the result.
struct Operands {
  OT_STACK_NODE* left;
  OT_STACK_NODE* right;
  bool null;
};
inline Operands pop_operands(obThis* ctx) {
  OT_STACK_NODE* right = rt_stack_pop(ctx);
  OT_STACK_NODE* left = rt_stack_node(ctx, 1);
  return Operands{left, right, either_null(left, right)};
}

inline void set_result(OT_STACK_NODE* node, uint16_t flags, uint16_t type, bool null) {
  node->item.flags = static_cast<uint16_t>(flags | null_bit(null));
  node->item.type = type;
}

// A real in the value word.
inline float get_float(const OT_STACK_NODE* node) {
  float value;
  std::memcpy(&value, &node->item.value, sizeof value);
  return value;
}
inline void set_float(OT_STACK_NODE* node, float value) { std::memcpy(&node->item.value, &value, sizeof value); }

// A decimal in the inline room; the value word points at the room.
inline SH_DEC get_decimal(const OT_STACK_NODE* node) {
  SH_DEC value;
  std::memcpy(&value, node->room, sizeof value);
  return value;
}
inline void set_decimal(OT_STACK_NODE* node, const SH_DEC& value) {
  std::memcpy(node->room, &value, sizeof value);
  node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(node->room));
}

// The processor's conversion of a double to a 32-bit integer (out of
// range or not a number: the lowest value), which tells whether an
// exponent is whole.
inline int32_t to_int32(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(value);
}
inline bool negative_power(double base, double exponent) {
  return base < 0.0 && static_cast<double>(to_int32(exponent)) != exponent;
}

}  // namespace arith
