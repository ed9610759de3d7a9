// Arithmetic handlers on prepared stacks: 32-bit wrap-around, NULL
// propagation, double overflow, the increment's target.
#include <cfloat>
#include <cmath>

#include "../loop/loop_fixture.h"
#include "rterror.h"

namespace {

using looptest::long_item;

// Runs each arithmetic opcode through exec on operands pushed by hand, then inspects the node left
// on the stack or the item whose address was pushed. Tables of cases drive the tests; the long and
// double ones check value, flags and type together, since a right sum may still carry a wrong NULL
// bit. The cases of a test share ctx_, so each leaves the stack empty for the next, and the tests
// that expect errors reset the error id before a case.
class Arith : public looptest::HandlerTest {
 protected:
  // Takes the item by value, so the caller's copy stays as it was, and touches only the flag: the
  // value word keeps its number for the handler to compute with.
  OT_DATA_NODE with_null(OT_DATA_NODE item, bool null) {
    if (null) item.flags |= OT_FLAG_NULL;
    return item;
  }
};

TEST_F(Arith, LongOperationsWrapAndPropagateNull) {
  const struct {
    uint16_t op;
    uint32_t left, right;
    bool left_null, right_null;
    // The low 32 bits of the result: 0x10000 * 0x10000 is 2^32 and leaves 0, 3 - 5 leaves
    // 0xFFFFFFFE.
    uint32_t value;
  } cases[] = {
      {SM_ADD_LONG, 2, 3, false, false, 5},
      {SM_ADD_LONG, 0x7FFFFFFF, 1, false, false, 0x80000000u},
      {SM_SUB_LONG, 3, 5, false, false, static_cast<uint32_t>(-2)},
      {SM_SUB_LONG, 0x80000000u, 1, false, false, 0x7FFFFFFF},
      {SM_MULT_LONG, 0x10000, 0x10000, false, false, 0},
      {SM_MULT_LONG, static_cast<uint32_t>(-4), 6, false, false, static_cast<uint32_t>(-24)},
      // The raw values take part; the result is NULL.
      {SM_ADD_LONG, 2, 3, true, false, 5},
      {SM_SUB_LONG, 9, 4, false, true, 5},
      {SM_MULT_LONG, 2, 8, true, true, 16},
  };
  for (const auto& c : cases) {
    // The left operand goes first and ends up below the right one; SM_SUB_LONG would give 2
    // instead of -2 for 3 and 5 if the pushes were swapped.
    push(with_null(long_item(static_cast<int32_t>(c.left)), c.left_null));
    push(with_null(long_item(static_cast<int32_t>(c.right)), c.right_null));
    EXPECT_EQ(exec({c.op}), 1);
    ASSERT_EQ(rt_stack_depth(ctx_), 1u);
    const OT_STACK_NODE* r = rt_stack_pop(ctx_);
    // The unary plus hands the macro a copy of the field's value instead of a reference to the
    // field.
    EXPECT_EQ(+r->item.value, c.value) << rt_pcode_name_index(c.op) << " " << c.left << " " << c.right;
    EXPECT_EQ(+r->item.flags, RT_FLAGS_WORD32 | ((c.left_null || c.right_null) ? OT_FLAG_NULL : 0u));
    EXPECT_EQ(+r->item.type, OT_LONG);
  }
}

TEST_F(Arith, AddDoubleComputesInTheRoomAndReportsOverflow) {
  const struct {
    double left, right;
    // Flag bits for the left operand only; the right one is pushed without NULL in every row.
    uint16_t null;
    double value;
    int error;
  } cases[] = {
      {1.5, 2.25, 0, 3.75, 0},
      {1.5, 2.25, OT_FLAG_NULL, 3.75, 0},
      {DBL_MAX, DBL_MAX, OT_FLAG_NULL, 0.0, 0},  // NULL and overflowing: 0.0, no error
      {DBL_MAX, DBL_MAX, 0, HUGE_VAL, RT_ERR_OVERFLOW},
  };
  ctx_->errors_absorbed = 1;  // an absorbed overflow keeps the computed value
  for (const auto& c : cases) {
    ctx_->rt_error_id = 0;
    push_double(c.left, c.null);
    push_double(c.right);
    EXPECT_EQ(exec({SM_ADD_DOUBLE}), 1);
    ASSERT_EQ(rt_stack_depth(ctx_), 1u);
    OT_STACK_NODE* r = rt_stack_pop(ctx_);
    EXPECT_EQ(rt_node_get_double(r), c.value) << c.left << " " << c.right;
    // The value word of a double node is an address, here that of the popped node's own room, so
    // the sum must be read before another push can reuse the node.
    EXPECT_EQ(+r->item.value, address_of(r->room));
    EXPECT_EQ(+r->item.flags, RT_FLAGS_INROOM | c.null);
    EXPECT_EQ(+r->item.type, OT_DOUBLE);
    EXPECT_EQ(+ctx_->rt_error_id, c.error);
  }
  // Not absorbed, the overflow stops the loop.
  ctx_->errors_absorbed = 0;
  push_double(DBL_MAX);
  push_double(DBL_MAX);
  EXPECT_EQ(exec({SM_ADD_DOUBLE}), 0);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_OVERFLOW);
}

TEST_F(Arith, IncrementChangesTheAddressedItemInPlace) {
  const struct {
    OT_DATA_NODE item;
    uint32_t value;
  } cases[] = {
      {long_item(41), 42},
      {long_item(-1), 0},
      {OT_DATA_NODE{0x7FFFFFFF, RT_FLAGS_WORD32, OT_LONG}, 0x80000000u},
      {OT_DATA_NODE{5, RT_FLAGS_WORD32 | OT_FLAG_NULL, OT_LONG}, 6},  // NULL not consulted, stays NULL
  };
  for (const auto& c : cases) {
    // A copy, because the handler writes to it and the row's own flags are needed for the
    // comparison afterwards.
    OT_DATA_NODE target = c.item;
    push(OT_DATA_NODE{address_of(&target), target.flags, target.type});
    EXPECT_EQ(exec({SM_INCR_LONG, RT_ACCESS_ITEM, 0}), 1);
    EXPECT_EQ(+target.value, c.value);
    EXPECT_EQ(+target.flags, +c.item.flags);
    EXPECT_EQ(rt_stack_depth(ctx_), 0u);
  }
}

// Targets reached through reference packets have no writer in this build:
// the internal error stops the loop, the node is popped.
TEST_F(Arith, IncrementThroughAPacketIsAnInternalError) {
  OT_DATA_NODE target = long_item(1);
  for (uint16_t mode : {RT_ACCESS_REFPAK, RT_ACCESS_REFPAK_RELEASE}) {
    ctx_->rt_error_id = 0;
    push(OT_DATA_NODE{address_of(&target), 0, OT_LONG});
    EXPECT_EQ(exec({SM_INCR_LONG, mode, 0}), 0);
    EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_INTERNAL);
    EXPECT_EQ(rt_stack_depth(ctx_), 0u);
    // The refused increment must not have reached the target, which still holds its 1.
    EXPECT_EQ(+target.value, 1u);
    ctx_->stop = 0;
  }
}

}  // namespace
