// lowerbound and upperbound of arrays of every shape, of values that are
// no array, and of NULL.
#include "arrays_fixture.h"
#include "core/api/rtvmstate.h"

namespace {

using namespace arraytest;

using Bounds = ArrayTest;

TEST_F(Bounds, ByShapeAndDimension) {
  OB_NARRAY* unbound = unbounded(OT_LONG, 4);
  OB_NARRAY* minus = bounded(OT_LONG, {{-2, 2}});
  OB_NARRAY* two = bounded(OT_LONG, {{1, 3}, {0, 5}});
  // The array flag is set but the value word is null, so this still counts as an array.
  const OT_DATA_NODE no_descriptor = array_item(nullptr);
  const OT_DATA_NODE five = looptest::long_item(5);
  // The descriptor stays valid, so a NULL result can only come from the flag.
  const OT_DATA_NODE null_array = {address_of(minus), static_cast<uint16_t>(array_item(minus).flags | OT_FLAG_NULL),
                                   OT_LONG};
  // Serves as a marker in the dimension column too, where it pushes a NULL argument.
  constexpr int32_t kNull = INT32_MIN;  // a NULL result
  const struct {
    OT_DATA_NODE value;
    // Because 0 means that nothing is pushed, a row cannot pass a dimension of 0.
    int32_t dimension;  // 0: no dimension argument
    int32_t lower, upper;
  } cases[] = {
      {array_item(unbound), 0, 1, 4},
      {array_item(unbound), 1, 1, 4},
      {array_item(unbound), 2, -1, -1},
      {array_item(minus), 0, -2, 2},
      {array_item(minus), 0x10001, -2, 2},  // the dimension is a 16-bit value
      {array_item(two), 1, 1, 3},
      {array_item(two), 2, 0, 5},
      {array_item(two), 3, -1, -1},
      {array_item(two), 0, 1, 3},
      {array_item(two), -1, -1, -1},
      {no_descriptor, 1, 1, 0},  // an array without descriptor has no elements
      {null_array, 1, kNull, kNull},
      {array_item(two), kNull, kNull, kNull},
  };
  for (const auto& c : cases) {
    for (uint16_t op : {SM_LOWERBOUND, SM_UPPERBOUND}) {
      push(c.value);
      // The dimension goes on top of the array, since the handler pops it first. It is read as 16
      // bits: 0x10001 becomes 1, and so finds the bounds -2 and 2.
      if (c.dimension == kNull)
        push(OT_DATA_NODE{0, RT_FLAGS_WORD16 | OT_FLAG_NULL, OT_INTEGER});
      else if (c.dimension)
        push(OT_DATA_NODE{static_cast<uint32_t>(c.dimension), RT_FLAGS_WORD16, OT_INTEGER});
      // The operand is 2 when a dimension was pushed, a NULL one included. A missing dimension or
      // a NULL is no error, so the handler returns 1 for every row.
      EXPECT_EQ(exec({op, static_cast<uint16_t>(c.dimension ? 2 : 1)}), 1);
      ASSERT_EQ(rt_stack_depth(ctx_), 1u);
      const OT_STACK_NODE* r = rt_stack_pop(ctx_);
      const int32_t expected = op == SM_LOWERBOUND ? c.lower : c.upper;
      EXPECT_EQ(+r->item.type, OT_LONG);
      if (expected == kNull) {
        // The whole flag word is compared, which also shows that the array bit of the replaced
        // node is gone.
        EXPECT_EQ(+r->item.flags, RT_FLAGS_WORD32 | OT_FLAG_NULL) << rt_pcode_name_index(op);
      } else {
        EXPECT_EQ(+r->item.flags, RT_FLAGS_WORD32);
        EXPECT_EQ(static_cast<int32_t>(+r->item.value), expected)
            << rt_pcode_name_index(op) << " dimension " << c.dimension;
      }
    }
  }
  // A value that is no array: upperbound -1 without an error.
  push(five);
  // Kept out of the table because lowerbound raises an error for the same value.
  EXPECT_EQ(exec({SM_UPPERBOUND, 1}), 1);
  EXPECT_EQ(static_cast<int32_t>(+rt_stack_pop(ctx_)->item.value), -1);
  EXPECT_EQ(+ctx_->rt_error_id, 0);
}

TEST_F(Bounds, LowerboundOfNoArrayRaises20579) {
  // The handler returns what the error call answers: 1 to go on when absorbed, 0 to stop the loop.
  for (int absorbed : {1, 0}) {
    rt_vm_state(ctx_)->errors_absorbed = absorbed;
    ctx_->rt_error_id = 0;
    push(looptest::long_item(5));
    EXPECT_EQ(exec({SM_LOWERBOUND, 1}), absorbed);
    EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_ARG_NOT_ARRAY);
    ASSERT_TRUE(rt_vm_state(ctx_)->rt_error_text != nullptr);
    // A search limited to position 0 tests that the text starts with the function's name.
    EXPECT_EQ(std::string(rt_vm_state(ctx_)->rt_error_text).rfind("lowerbound ", 0), 0u) << rt_vm_state(ctx_)->rt_error_text;
    // Absorbed or not, the operand has been replaced by a NULL long.
    ASSERT_EQ(rt_stack_depth(ctx_), 1u);
    const OT_STACK_NODE* r = rt_stack_pop(ctx_);
    EXPECT_EQ(+r->item.flags, RT_FLAGS_WORD32 | OT_FLAG_NULL);
    EXPECT_EQ(+r->item.type, OT_LONG);
    // Clears the stop left by the pass whose error is not absorbed.
    ctx_->stop = 0;
  }
}

}  // namespace
