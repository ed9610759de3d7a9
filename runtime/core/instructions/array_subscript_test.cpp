// Subscripts checked and turned into linear indexes by programs run
// through the loop: one-based, bounded, and several dimensions with their
// own lower bounds.
#include "arrays_fixture.h"
#include "core/api/rtvmstate.h"

namespace {

using namespace arraytest;

using Subscripts = ArrayTest;

TEST_F(Subscripts, IndexesAndBoundsErrors) {
  const Words unbounded = {SM_CALC_UNBOUNDED_ARRAY_BOUND};
  const Words upper3 = Words{SM_CALC_SIMPLE_ARRAY_BOUND} + w32(3);
  // Bounds -2 to 2 of a one-dimensional array: the compiler pushes lower
  // and upper after the subscript.
  const Words minus2to2 = Words{SM_ARRAY_BOUND_INFO} + w32(2) + w32(-2) + Words{SM_CALC_COMPLEX_ARRAY_BOUND} + w32(1) +
                          Words{0};
  const struct {
    const char* what;
    Words subscript, calc;
    uint32_t index;
    uint16_t null;
    int error;
  } cases[] = {
      {"first of unbounded", push_long(1), unbounded, 0, 0, 0},
      {"tenth of unbounded", push_long(10), unbounded, 9, 0, 0},
      {"zero", push_long(0), unbounded, OT_NO_ELEMENT, 0, RT_ERR_ARRAY_BOUNDS},
      {"negative", push_long(-4), unbounded, OT_NO_ELEMENT, 0, RT_ERR_ARRAY_BOUNDS},
      {"NULL", push_null(), unbounded, OT_NO_ELEMENT, OT_FLAG_NULL, RT_ERR_BAD_SUBSCRIPT},
      {"upper bound", push_long(3), upper3, 2, 0, 0},
      {"past upper bound", push_long(4), upper3, OT_NO_ELEMENT, 0, RT_ERR_ARRAY_BOUNDS},
      {"zero of bounded", push_long(0), upper3, OT_NO_ELEMENT, 0, RT_ERR_ARRAY_BOUNDS},
      {"NULL of bounded", push_null(), upper3, OT_NO_ELEMENT, OT_FLAG_NULL, RT_ERR_BAD_SUBSCRIPT},
      {"lowest of -2..2", push_long(-2), minus2to2, 0, 0, 0},
      {"highest of -2..2", push_long(2), minus2to2, 4, 0, 0},
      {"past -2..2", push_long(3), minus2to2, OT_NO_ELEMENT, 0, RT_ERR_ARRAY_BOUNDS},
      {"below -2..2", push_long(-3), minus2to2, OT_NO_ELEMENT, 0, RT_ERR_ARRAY_BOUNDS},
      {"NULL of -2..2", push_null(), minus2to2, OT_NO_ELEMENT, OT_FLAG_NULL, RT_ERR_BAD_SUBSCRIPT},
  };
  for (int absorbed : {1, 0}) {
    rt_vm_state(ctx_)->errors_absorbed = absorbed;
    for (const auto& c : cases) {
      const int32_t answer = run_words(c.subscript + c.calc + ret());
      EXPECT_EQ(+ctx_->rt_error_id, c.error) << c.what;
      if (c.error && !absorbed) {
        EXPECT_EQ(answer, RT_LOOP_STOPPED) << c.what;
        continue;
      }
      EXPECT_EQ(answer, RT_LOOP_DONE) << c.what;
      EXPECT_EQ(+slot_.item.value, c.index) << c.what;
      EXPECT_EQ(+slot_.item.flags, RT_FLAGS_WORD32 | c.null) << c.what;
      EXPECT_EQ(+slot_.item.type, OT_ULONG) << c.what;
    }
  }
}

// Two dimensions [1 to 3, -1 to 2], first subscript fastest: stride 1 for
// the first, 3 for the second. The accumulated index of the first
// dimension lies below the second's subscript and bounds.
TEST_F(Subscripts, SeveralDimensionsAccumulateAndPassOnAMissingIndex) {
  auto index_of = [](Words s1, Words s2) {
    return s1 + Words{SM_ARRAY_BOUND_INFO} + w32(3) + w32(1) + Words{SM_CALC_COMPLEX_ARRAY_BOUND} + w32(1) + Words{0} +
           s2 + Words{SM_ARRAY_BOUND_INFO} + w32(2) + w32(-1) + Words{SM_CALC_COMPLEX_ARRAY_BOUND} + w32(3) +
           Words{1} + ret();
  };
  const struct {
    Words s1, s2;
    uint32_t index;
    uint16_t null;
    int error;
  } cases[] = {
      {push_long(1), push_long(-1), 0, 0, 0},
      {push_long(3), push_long(-1), 2, 0, 0},
      {push_long(1), push_long(0), 3, 0, 0},
      {push_long(3), push_long(2), 11, 0, 0},
      {push_long(2), push_long(3), OT_NO_ELEMENT, 0, RT_ERR_ARRAY_BOUNDS},
      {push_long(2), push_null(), OT_NO_ELEMENT, OT_FLAG_NULL, RT_ERR_BAD_SUBSCRIPT},
      // A rejected first subscript: the second one is not looked at.
      {push_long(4), push_long(9), OT_NO_ELEMENT, 0, RT_ERR_ARRAY_BOUNDS},
      {push_null(), push_long(0), OT_NO_ELEMENT, OT_FLAG_NULL, RT_ERR_BAD_SUBSCRIPT},
  };
  rt_vm_state(ctx_)->errors_absorbed = 1;
  for (const auto& c : cases) {
    ASSERT_EQ(run_words(index_of(c.s1, c.s2)), RT_LOOP_DONE);
    EXPECT_EQ(+slot_.item.value, c.index);
    EXPECT_EQ(+slot_.item.flags, RT_FLAGS_WORD32 | c.null);
    EXPECT_EQ(+ctx_->rt_error_id, c.error);
  }
}

TEST_F(Subscripts, BoundInfoPushesLowerThenUpperAsLongs) {
  const Words words = Words{SM_ARRAY_BOUND_INFO} + w32(70000) + w32(-5);
  ASSERT_EQ(exec({words.begin()[0], words[1], words[2], words[3], words[4]}), 1);
  ASSERT_EQ(rt_stack_depth(ctx_), 2u);
  const OT_STACK_NODE upper = *rt_stack_pop(ctx_);
  const OT_STACK_NODE lower = *rt_stack_pop(ctx_);
  EXPECT_EQ(static_cast<int32_t>(+lower.item.value), -5);
  EXPECT_EQ(static_cast<int32_t>(+upper.item.value), 70000);
  for (const OT_STACK_NODE& n : {lower, upper}) {
    EXPECT_EQ(+n.item.flags, RT_FLAGS_WORD32);
    EXPECT_EQ(+n.item.type, OT_LONG);
  }
}

}  // namespace
