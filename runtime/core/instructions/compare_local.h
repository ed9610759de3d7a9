// Shared shape of the comparison handlers: the left operand below, the
// right on top; one node is popped and the boolean replaces the left one.
// Every relation is read from one signed ordering value of left against
// right (negative: left smaller, 0 equal, positive: left greater).
#pragma once

#include "arith_local.h"

namespace cmp {

enum class Rel { eq, ne, gt, lt, ge, le };

constexpr bool holds(Rel rel, int order) {
  switch (rel) {
    case Rel::eq: return order == 0;
    case Rel::ne: return order != 0;
    case Rel::gt: return order > 0;
    case Rel::lt: return order < 0;
    case Rel::ge: return order >= 0;
    case Rel::le: return order <= 0;
  }
  return false;
}

template <typename T>
constexpr int order_of(T a, T b) {
  return (a > b) - (a < b);
}

// The boolean result: value 1 or 0 in the low half, NULL when asked.
inline void set_boolean(OT_STACK_NODE* node, bool truth, bool null) {
  node->item.value = truth && !null ? 1u : 0u;
  node->item.flags = static_cast<uint16_t>(RT_FLAGS_WORD16 | (null ? OT_FLAG_NULL : 0u));
  node->item.type = OT_BOOLEAN;
}

// Pops the right operand; the left node stays and takes the result.
using arith::Operands;
using arith::pop_operands;

}  // namespace cmp

// The handlers of one type, each calling the compare<relation, order>
// template of the file that expands the macro.
#define CMP_EQUALITY(type, order)                                                       \
  SM_HANDLER(sm_eq_##type) { return compare<cmp::Rel::eq, order>(ctx, instruction); }  \
  SM_HANDLER(sm_ne_##type) { return compare<cmp::Rel::ne, order>(ctx, instruction); }
#define CMP_ORDERING(type, order)                                                       \
  SM_HANDLER(sm_gt_##type) { return compare<cmp::Rel::gt, order>(ctx, instruction); }  \
  SM_HANDLER(sm_lt_##type) { return compare<cmp::Rel::lt, order>(ctx, instruction); }  \
  SM_HANDLER(sm_ge_##type) { return compare<cmp::Rel::ge, order>(ctx, instruction); }  \
  SM_HANDLER(sm_le_##type) { return compare<cmp::Rel::le, order>(ctx, instruction); }
