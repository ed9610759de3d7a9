// Long comparisons on prepared stacks: signed ordering, boolean result,
// NULL operands.
#include "../loop/loop_fixture.h"

namespace {

using looptest::long_item;

using Compare = looptest::HandlerTest;

// Runs each row of operands through the four long comparisons, so one pair of values fixes the
// answers of all four relations at once. A comparison pops the right operand and overwrites the
// left one, which is why a single node remains to be checked for value, flags and type.
TEST_F(Compare, LongRelationsGiveABooleanAndNullWhenAnOperandIsNull) {
  const uint16_t ops[] = {SM_EQ_LONG, SM_LT_LONG, SM_LE_LONG, SM_GT_LONG};
  const struct {
    int32_t left, right;
    uint16_t null_left, null_right;
    bool eq, lt, le, gt;
  } cases[] = {
      {5, 5, 0, 0, true, false, true, false},
      {-1, 1, 0, 0, false, true, true, false},  // signed: -1 is below 1
      {1, -1, 0, 0, false, false, false, true},
      {INT32_MIN, INT32_MAX, 0, 0, false, true, true, false},
      {5, 5, OT_FLAG_NULL, 0, false, false, false, false},
      {5, 5, 0, OT_FLAG_NULL, false, false, false, false},
      {5, 5, OT_FLAG_NULL, OT_FLAG_NULL, false, false, false, false},
  };
  for (const auto& c : cases) {
    // Same order as ops, since one index picks both the opcode and its expected answer.
    const bool expected[] = {c.eq, c.lt, c.le, c.gt};
    for (size_t i = 0; i < 4; ++i) {
      OT_DATA_NODE left = long_item(c.left);
      OT_DATA_NODE right = long_item(c.right);
      left.flags |= c.null_left;
      right.flags |= c.null_right;
      push(left);
      push(right);
      EXPECT_EQ(exec({ops[i]}), 1);
      ASSERT_EQ(rt_stack_depth(ctx_), 1u);
      const OT_STACK_NODE* r = rt_stack_pop(ctx_);
      // One NULL operand is enough for a NULL result, whose value word is then 0 even for 5 <= 5.
      const uint16_t null = (c.null_left | c.null_right) ? OT_FLAG_NULL : 0;
      EXPECT_EQ(+r->item.value, expected[i] ? 1u : 0u) << rt_pcode_name_index(ops[i]) << " " << c.left << " " << c.right;
      EXPECT_EQ(+r->item.flags, RT_FLAGS_WORD16 | null);
      EXPECT_EQ(+r->item.type, OT_BOOLEAN);
    }
  }
}

}  // namespace
