// Pushes of constants, NULL and local variables on prepared stacks.
#include "../loop/loop_fixture.h"

namespace {

using looptest::Locals;
using looptest::long_item;

// Runs the push handlers through exec and checks the node each leaves on the expression stack. The
// tests read results by popping, so the last value pushed is examined first. SetUp fills run_group
// with 6, so a node whose group was copied from the running group can be recognised.
class Push : public looptest::HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    ctx_->run_group = 6;
  }
};

TEST_F(Push, ConstantsAndNull) {
  const struct {
    std::initializer_list<uint16_t> instruction;
    uint32_t value;
    uint16_t flags, type;
  } cases[] = {
      {{SM_PUSH_CONST_INT, 0xFFFF}, 0xFFFF, RT_FLAGS_WORD16, OT_INTEGER},  // zero-extended
      {{SM_PUSH_CONST_INT, 12}, 12, RT_FLAGS_WORD16, OT_INTEGER},
      {{SM_PUSH_CONST_LONG, 0x1170, 0x0001}, 70000, RT_FLAGS_WORD32, OT_LONG},  // low word first
      {{SM_PUSH_CONST_LONG, 0xFFFF, 0xFFFF}, 0xFFFFFFFF, RT_FLAGS_WORD32, OT_LONG},
      {{SM_PUSH_NULL, OT_STRING}, 0, OT_FLAG_NULL, OT_STRING},
  };
  for (const auto& c : cases) {
    // Index 0 is the slot the next push will take. Filling it with junk exposes a handler that
    // leaves the value, flags or type word unwritten.
    OT_STACK_NODE* stale = rt_stack_node(ctx_, 0);
    stale->item = OT_DATA_NODE{0xDEAD, 0xFFFF, 0xFFFF};
    EXPECT_EQ(exec(c.instruction), 1);
    ASSERT_EQ(rt_stack_depth(ctx_), 1u);
    const OT_STACK_NODE* node = rt_stack_pop(ctx_);
    EXPECT_EQ(+node->item.value, c.value) << rt_pcode_name_index(*c.instruction.begin());
    EXPECT_EQ(+node->item.flags, c.flags);
    EXPECT_EQ(+node->item.type, c.type);
  }
  // Checked apart from the table, whose rows carry no group: only the NULL push stores one.
  exec({SM_PUSH_NULL, OT_LONG});
  EXPECT_EQ(+rt_stack_pop(ctx_)->group, 6u);
}

TEST_F(Push, LocalVariableValueAndAddress) {
  Locals locals(ctx_, {long_item(3), OT_DATA_NODE{0x1234, 0x0D01, OT_STRING}});
  EXPECT_EQ(exec({SM_PUSH_LOCAL_VAR, 1}), 1);
  EXPECT_EQ(exec({SM_PUSH_LOCAL_VAR_LV, 1}), 1);
  ASSERT_EQ(rt_stack_depth(ctx_), 2u);
  // The address was pushed last, so it comes off first.
  const OT_STACK_NODE* lvalue = rt_stack_pop(ctx_);
  const OT_STACK_NODE* value = rt_stack_pop(ctx_);
  // The value shares the variable's data, NULL flag and storage included.
  EXPECT_EQ(+value->item.value, 0x1234u);
  EXPECT_EQ(+value->item.flags, 0x0D01u);
  EXPECT_EQ(+value->item.type, OT_STRING);
  EXPECT_EQ(+value->group, 6u);
  // The lvalue holds the item's address with its flag and type words.
  EXPECT_EQ(+lvalue->item.value, address_of(&locals[1]));
  EXPECT_EQ(+lvalue->item.flags, 0x0D01u);
  EXPECT_EQ(+lvalue->item.type, OT_STRING);
  EXPECT_EQ(+lvalue->group, 6u);
}

// With one local, index 1 is the first past the end; both handlers return 0 before they touch the
// stack.
TEST_F(Push, MissingLocalPushesNothingAndStops) {
  Locals locals(ctx_, {long_item(3)});
  EXPECT_EQ(exec({SM_PUSH_LOCAL_VAR, 1}), 0);
  EXPECT_EQ(exec({SM_PUSH_LOCAL_VAR_LV, 9}), 0);
  EXPECT_EQ(rt_stack_depth(ctx_), 0u);
}

}  // namespace
