// Array lists and shape conversions run through the loop: the values of a
// list converted to the element type, cut or padded to a declared length;
// arrays converted to other shapes and element types.
#include "arrays_fixture.h"

namespace {

using namespace arraytest;

class Build : public ArrayTest {
 protected:
  // The array the program returned; freed with the test.
  OB_NARRAY* returned() {
    EXPECT_NE(slot_.item.flags & OT_FLAG_ARRAY, 0);
    return keep(descriptor(slot_.item));
  }
  static OB_NARRAY* descriptor(const OT_DATA_NODE& item) {
    return reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(item.value));
  }
};

TEST_F(Build, ListsStoreTheValuesConvertedToTheElementType) {
  const Words values = push_long(7) + push_long(-3) + push_null() + push_long(70000) + push_long(5);
  const struct {
    Words program;
    uint16_t type;
    uint32_t count;
    std::vector<int32_t> expected;  // INT32_MIN: NULL
    bool bounded;
  } cases[] = {
      {values + Words{SM_BUILD_UNBOUNDED_ARRAYLIST, OT_LONG, RT_FLAGS_WORD32, 5}, OT_LONG, 5,
       {7, -3, INT32_MIN, 70000, 5}, false},
      // Converted to 16-bit integers: 70000 wraps.
      {values + Words{SM_BUILD_UNBOUNDED_ARRAYLIST, OT_INTEGER, RT_FLAGS_WORD16, 5}, OT_INTEGER, 5,
       {7, -3, INT32_MIN, 70000 - 65536, 5}, false},
      // More values than the declared length: the first three are kept.
      {values + Words{SM_BUILD_BOUNDED_ARRAYLIST, OT_LONG, RT_FLAGS_WORD32, 5} + w32(3), OT_LONG, 3, {7, -3, INT32_MIN},
       true},
      // Fewer: the rest hold the type's default.
      {push_long(7) + push_long(-3) + Words{SM_BUILD_BOUNDED_ARRAYLIST, OT_LONG, RT_FLAGS_WORD32, 2} + w32(3), OT_LONG, 3,
       {7, -3, 0}, true},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(run_words(c.program + ret()), RT_LOOP_DONE);
    EXPECT_EQ(+slot_.item.flags, array_flags(c.type == OT_LONG ? RT_FLAGS_WORD32 : RT_FLAGS_WORD16));
    EXPECT_EQ(+slot_.item.type, c.type);
    OB_NARRAY* array = returned();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->kind == OB_NARRAY_UNBOUNDED, !c.bounded);
    ASSERT_EQ(ot_array_num_items(ctx_, array), c.count);
    if (c.bounded) {
      EXPECT_EQ(OB_NARRAY_DIMS(array)[0].lower, 1);
      EXPECT_EQ(OB_NARRAY_DIMS(array)[0].upper, static_cast<int32_t>(c.count));
    }
    for (uint32_t i = 0; i < c.count; ++i) {
      const OT_DATA_NODE* e = ot_array_index(ctx_, array, i);
      EXPECT_EQ(+e->type, c.type);
      if (c.expected[i] == INT32_MIN) {
        EXPECT_NE(e->flags & OT_FLAG_NULL, 0) << i;
      } else {
        EXPECT_EQ(e->flags & OT_FLAG_NULL, 0) << i;
        const int32_t v = c.type == OT_INTEGER ? static_cast<int16_t>(e->value) : static_cast<int32_t>(e->value);
        EXPECT_EQ(v, c.expected[i]) << i;
      }
    }
  }
}

TEST_F(Build, DoubleListsOwnTheirValues) {
  const Words program = push_long(2) + push_long(3) +
                        Words{SM_BUILD_BOUNDED_ARRAYLIST, OT_DOUBLE, 0x0D00, 2} + w32(3) + ret();
  ASSERT_EQ(run_words(program), RT_LOOP_DONE);
  OB_NARRAY* array = returned();
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(double_at(array, 0), 2.0);
  EXPECT_EQ(double_at(array, 1), 3.0);
  EXPECT_EQ(double_at(array, 2), 0.0);  // a default 0.0 of its own
  EXPECT_NE(ot_array_index(ctx_, array, 0)->value, ot_array_index(ctx_, array, 2)->value);
}

TEST_F(Build, BoundedToBoundedCutsOrPadsAndConverts) {
  OB_NARRAY* ints = bounded(OT_LONG, {{-1, 3}});
  set_longs(ints, {1, 2, 3, 4, 5});
  looptest::Locals locals(ctx_, {array_item(ints)});
  const struct {
    uint32_t length;
    std::vector<double> expected;
    OB_ARRAY_DIM bounds;
  } cases[] = {
      {3, {1, 2, 3}, {1, 3}},
      {7, {1, 2, 3, 4, 5, 0, 0}, {1, 7}},
      {5, {1, 2, 3, 4, 5}, {-1, 3}},  // same count and dimensions: the source's bounds
  };
  for (const auto& c : cases) {
    const Words program =
        local(0) + Words{SM_TRANSFORM_BOUNDED_TO_BOUNDED, OT_DOUBLE, 0} + w32(static_cast<int32_t>(c.length)) + Words{0} + ret();
    ASSERT_EQ(run_words(program), RT_LOOP_DONE);
    // The node keeps the flag and type words of the source value.
    EXPECT_EQ(+slot_.item.flags, +array_item(ints).flags);
    OB_NARRAY* result = returned();
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result, ints);
    EXPECT_EQ(+result->kind, OB_NARRAY_BOUNDED);
    ASSERT_EQ(ot_array_num_items(ctx_, result), c.length);
    EXPECT_EQ(OB_NARRAY_DIMS(result)[0].lower, c.bounds.lower);
    EXPECT_EQ(OB_NARRAY_DIMS(result)[0].upper, c.bounds.upper);
    for (uint32_t i = 0; i < c.length; ++i) {
      EXPECT_EQ(+ot_array_index(ctx_, result, i)->type, OT_DOUBLE);
      EXPECT_EQ(ot_array_index(ctx_, result, i)->flags & OT_FLAG_NULL, 0) << i;
      EXPECT_EQ(double_at(result, i), c.expected[i]) << c.length << " " << i;
    }
  }
  EXPECT_EQ(long_at(ints, 4), 5);  // the source is kept without the free flag
}

// The free flag frees a source the stack owns (the copying push's copy, as
// an expression's result is); a variable's array that the plain push lent
// stays the variable's.
TEST_F(Build, BoundsArePoppedAndTheSourceFreedOnRequest) {
  OB_NARRAY* ints = bounded(OT_LONG, {{1, 6}});
  set_longs(ints, {1, 2, 3, 4, 5, 6});
  looptest::Locals locals(ctx_, {array_item(ints)});
  const struct {
    const char* what;
    Words push;
  } cases[] = {
      {"a copy of its own", Words{SM_PUSH_LOCAL_VAR_ANY, 0}},
      {"the variable's array, lent", local(0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Target [0 to 1, 1 to 3]: pushed so that the node popped first is the
    // first lower bound.
    const Words program = c.push + push_long(3) + push_long(1) + push_long(1) + push_long(0) +
                          Words{SM_TRANSFORM_BOUNDED_TO_BOUNDED, OT_LONG, 2} + w32(6) + Words{1} + ret();
    const uint32_t with_source = bytes_in_use();
    ASSERT_EQ(run_words(program), RT_LOOP_DONE);
    OB_NARRAY* result = returned();
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result, ints);
    ASSERT_EQ(+result->dim_count, 2u);
    const OB_ARRAY_DIM* dims = OB_NARRAY_DIMS(result);
    EXPECT_EQ(dims[0].lower, 0);
    EXPECT_EQ(dims[0].upper, 1);
    EXPECT_EQ(dims[1].lower, 1);
    EXPECT_EQ(dims[1].upper, 3);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(long_at(result, i), static_cast<int32_t>(i + 1));
    EXPECT_EQ(slot_.item.flags & OT_FLAG_REFMASK, 0) << "the new array is the node's own";
    // Once the result goes, what is left is what was there before: the
    // copy went, the variable's array stayed.
    uint32_t word = address_of(result);
    release(result);
    ot_free_array(ctx_, &word);
    EXPECT_EQ(bytes_in_use(), with_source);
    EXPECT_EQ(long_at(ints, 5), 6);
  }
}

TEST_F(Build, ToAndFromUnbounded) {
  OB_NARRAY* ints = bounded(OT_LONG, {{-1, 1}});
  set_longs(ints, {4, 5, 6});
  OB_NARRAY* open = unbounded(OT_LONG, 2);
  set_longs(open, {8, 9});
  looptest::Locals locals(ctx_, {array_item(ints), array_item(open)});
  const struct {
    Words program;
    bool bounded;
    std::vector<double> expected;
  } cases[] = {
      {local(0) + Words{SM_TRANSFORM_BOUNDED_TO_UNBOUNDED, OT_DOUBLE}, false, {4, 5, 6}},
      {local(1) + Words{SM_TRANSFORM_UNBOUNDED_TO_UNBOUNDED, OT_DOUBLE}, false, {8, 9}},
      {local(1) + Words{SM_TRANSFORM_UNBOUNDED_TO_BOUNDED, OT_DOUBLE, 0} + w32(4), true, {8, 9, 0, 0}},
      {local(1) + Words{SM_TRANSFORM_UNBOUNDED_TO_BOUNDED, OT_DOUBLE, 0} + w32(1), true, {8}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(run_words(c.program + ret()), RT_LOOP_DONE);
    OB_NARRAY* result = returned();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->kind == OB_NARRAY_BOUNDED, c.bounded);
    ASSERT_EQ(ot_array_num_items(ctx_, result), c.expected.size());
    for (uint32_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(double_at(result, i), c.expected[i]) << i;
  }
  // The sources are kept.
  EXPECT_EQ(long_at(ints, 2), 6);
  EXPECT_EQ(long_at(open, 1), 9);
}

}  // namespace
