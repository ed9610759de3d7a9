// The logical operators and the any-typed arithmetic instructions on
// prepared stacks.
#include "arith_fixture.h"
#include "core/api/obfield.h"
#include "core/api/rtvmstate.h"

namespace {

using namespace arithtest;

// Runs one logical or any-typed instruction at a time on hand-pushed operands and compares the
// node it leaves, as text, with a table. Plain logical cases go through result_of, which pushes
// the operands in order and expects a return of 1 and a single node. Cases that fail, or whose
// result owns a block, push and exec by hand so that they can look at the error state or free the
// block.
class Logic : public ArithTest {};

// AND is NULL as soon as one operand is, even beside a plain false, and a NULL result still
// carries a truth value: true AND NULL true reads "NULL boolean true". OR is NULL only when both
// operands are, and a NULL operand counts as false, so NULL true OR false is a plain false.
TEST_F(Logic, AndOrNotFollowTheNullRules) {
  const struct {
    uint16_t op;
    Operand left, right;
    const char* result;
  } cases[] = {
      {SM_AND, B("1"), B("1"), "boolean true"},
      {SM_AND, B("1"), B("0"), "boolean false"},
      {SM_AND, Null(B("0")), B("0"), "NULL boolean false"},
      {SM_AND, B("1"), Null(B("1")), "NULL boolean true"},
      {SM_OR, B("0"), B("0"), "boolean false"},
      {SM_OR, B("0"), B("1"), "boolean true"},
      {SM_OR, Null(B("0")), B("0"), "boolean false"},
      {SM_OR, Null(B("1")), B("0"), "boolean false"},  // a NULL operand's raw value does not count
      {SM_OR, B("1"), Null(B("0")), "boolean true"},
      {SM_OR, Null(B("1")), Null(B("1")), "NULL boolean false"},
      {SM_AND_ANY, Null(B("0")), B("0"), "NULL boolean false"},
      {SM_OR_ANY, Null(B("0")), B("0"), "boolean false"},
      {SM_OR_ANY, B("0"), Null(B("1")), "boolean false"},
      {SM_OR_ANY, Null(B("1")), Null(B("0")), "NULL boolean false"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(result_of(c.op, {c.left, c.right}), c.result)
        << rt_pcode_name_index(c.op) << " " << c.left.value << (c.left.null ? "N" : "") << " " << c.right.value
        << (c.right.null ? "N" : "");
  }
  // NOT flips the raw value and keeps the NULL bit, so NULL true becomes NULL false.
  const struct {
    uint16_t op;
    Operand operand;
    const char* result;
  } negations[] = {
      {SM_NOT, B("0"), "boolean true"},
      {SM_NOT, B("1"), "boolean false"},
      {SM_NOT, Null(B("1")), "NULL boolean false"},
      {SM_NOT_ANY, Null(B("0")), "NULL boolean true"},
      {SM_NOT_ANY, B("1"), "boolean false"},
  };
  for (const auto& c : negations) EXPECT_EQ(result_of(c.op, {c.operand}), c.result) << rt_pcode_name_index(c.op);
}

TEST_F(Logic, AnyLogicRefusesOtherTypes) {
  const struct {
    uint16_t op;
    Operand left, right;
    int error;
    const char* text;
  } cases[] = {
      {SM_AND_ANY, B("1"), L("1"), RT_ERR_ANY_MISMATCH, "式の中の Any データ型の不一致 : boolean と long"},
      {SM_OR_ANY, I("1"), B("1"), RT_ERR_ANY_UNSUITABLE, "式の中の Any データ型が不適切です : integer"},
  };
  for (const auto& c : cases) {
    // Each case ends in an error, so the stop mark is cleared before the next instruction runs.
    ctx_->stop = 0;
    push_operand(c.left);
    push_operand(c.right);
    EXPECT_EQ(exec({c.op}), 0);
    EXPECT_EQ(+ctx_->rt_error_id, c.error);
    // The literals here are UTF-8 and the runtime's text is in code page 932, so the expected text
    // is converted before comparing.
    EXPECT_EQ(std::string(rt_vm_state(ctx_)->rt_error_text), cp932(c.text));
    // A failed instruction can leave an operand behind; resetting the top gives the next case an
    // empty stack.
    ctx_->expr_top = ctx_->expr_base;
  }
}

// The result type follows from the operator and both operands: two integers add up to a long but
// divide to a double, and a decimal minus a long stays a decimal.
TEST_F(Logic, AnyArithmeticLeavesTheResultInTheLeftNode) {
  const struct {
    uint16_t op;
    Operand left, right;
    const char* result;
  } cases[] = {
      {SM_ADD_ANY, I("2"), I("3"), "long 5"},
      {SM_DIV_ANY, I("2"), I("3"), "double 0.6666666666666666"},
      {SM_SUB_ANY, X("1.5"), L("2"), "decimal -0.5"},
      {SM_MULT_ANY, F("1.5"), D("2"), "double 3"},
      {SM_POWER_ANY, L("-2"), L("3"), "long -8"},
  };
  for (const auto& c : cases) {
    push_operand(c.left);
    push_operand(c.right);
    EXPECT_EQ(exec({c.op}), 1);
    ASSERT_EQ(rt_stack_depth(ctx_), 1u);
    OT_STACK_NODE* node = rt_stack_pop(ctx_);
    EXPECT_EQ(show(node), c.result) << rt_pcode_name_index(c.op);
    // A double or decimal result is a block of its own, copied into the room.
    if (node->item.type == OT_DOUBLE || node->item.type == OT_DECIMAL) {
      const size_t size = node->item.type == OT_DOUBLE ? 8 : 16;
      EXPECT_EQ(+node->item.flags, OT_FLAGS_ANY_HEAP);
      EXPECT_NE(+node->item.value, address_of(node->room));
      EXPECT_EQ(std::memcmp(node->room, reinterpret_cast<void*>(static_cast<uintptr_t>(node->item.value)), size), 0);
      // show and the comparison above read through the value word, so the block is freed only
      // after them.
      ot_free_val_ptr(ctx_, &node->item);
    }
  }
  // NEGATE_ANY works on the top node.
  push_operand(D("2.5"));
  EXPECT_EQ(exec({SM_NEGATE_ANY}), 1);
  ASSERT_EQ(rt_stack_depth(ctx_), 1u);
  OT_STACK_NODE* node = rt_stack_pop(ctx_);
  EXPECT_EQ(show(node), "double -2.5");
  ot_free_val_ptr(ctx_, &node->item);
}

TEST_F(Logic, AnyTypeErrorStopsTheLoop) {
  OT_DATA_NODE text{address_of(ob_dup_string(ctx_, "a")), OT_FLAGS_ANY_HEAP, OT_STRING};
  push(text);
  push_operand(L("1"));
  EXPECT_EQ(exec({SM_ADD_ANY}), 0);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_ANY_MISMATCH);
  EXPECT_EQ(std::string(rt_vm_state(ctx_)->rt_error_text), cp932("式の中の Any データ型の不一致 : string と long"));
  // Two nodes were pushed and one remains: the failed instruction has still taken one operand off
  // the stack.
  EXPECT_EQ(rt_stack_depth(ctx_), 1u);
}

}  // namespace
