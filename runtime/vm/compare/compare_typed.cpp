// Comparisons of two values of one compiled type: the left operand below,
// the right operand on top. The boolean result replaces the left operand
// and one node is popped; it is NULL, and nothing compared, when either
// operand is NULL.
#include "rtloop.h"
#include "smopcode.h"

namespace {

// Pops the right operand and writes the boolean of the ordering value
// (negative: left smaller, 0 equal, positive: left greater) tested by rel.
template <typename Order, typename Rel>
int32_t compare(obThis* ctx, Order order, Rel rel) {
  const OT_STACK_NODE* right = rt_stack_pop(ctx);
  OT_STACK_NODE* left = rt_stack_node(ctx, 1);
  const uint16_t null = (left->item.flags | right->item.flags) & OT_FLAG_NULL;
  const bool truth = !null && rel(order(left, right));
  left->item.value = truth ? 1u : 0u;
  left->item.flags = static_cast<uint16_t>(RT_FLAGS_WORD16 | null);
  left->item.type = OT_BOOLEAN;
  return 1;
}

// Signed 32-bit ordering of the value words.
int order_long(const OT_STACK_NODE* left, const OT_STACK_NODE* right) {
  const int32_t a = static_cast<int32_t>(left->item.value);
  const int32_t b = static_cast<int32_t>(right->item.value);
  return (a > b) - (a < b);
}

}  // namespace

extern "C" {

SM_HANDLER(sm_eq_long) {
  return compare(ctx, order_long, [](int d) { return d == 0; });
}

SM_HANDLER(sm_gt_long) {
  return compare(ctx, order_long, [](int d) { return d > 0; });
}

SM_HANDLER(sm_lt_long) {
  return compare(ctx, order_long, [](int d) { return d < 0; });
}

SM_HANDLER(sm_le_long) {
  return compare(ctx, order_long, [](int d) { return d <= 0; });
}

}  // extern "C"
