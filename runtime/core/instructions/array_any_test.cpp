// Any-typed values converted to arrays: element types checked and
// converted, strings made character arrays, values that hold no array
// refused; the source array goes with the conversion.
#include "arrays_fixture.h"
#include "core/api/rtvmstate.h"

namespace {

using namespace arraytest;

// Builds any-typed sources by hand. A long or integer sits in the value word itself, while doubles
// and strings live in a block whose address is the value word.
class AnyToArray : public ArrayTest {
 protected:
  // An unbounded any-typed array of these elements (released: the
  // conversion frees it).
  OB_NARRAY* any_array(std::initializer_list<OT_DATA_NODE> elements) {
    OB_NARRAY* array = unbounded(OT_ANY, 0);
    uint32_t i = 0;
    // The array starts with no elements; indexing one past its end makes an unbounded array grow,
    // so i must run upwards from 0. The nodes are stored as they are, without copying their
    // blocks.
    for (const OT_DATA_NODE& e : elements) *ot_array_index(ctx_, array, i++) = e;
    release(array);
    return array;
  }
  // A double is wider than the 32-bit value word, so the node carries the address of a block
  // holding it.
  OT_DATA_NODE heap_double(double v) {
    void* block = alloc(sizeof v);
    std::memcpy(block, &v, sizeof v);
    return OT_DATA_NODE{address_of(block), 0x0D00, OT_DOUBLE};
  }
  OT_DATA_NODE heap_string(const char* text) {
    char* copy = static_cast<char*>(alloc(static_cast<uint32_t>(std::strlen(text) + 1)));
    std::strcpy(copy, text);
    return OT_DATA_NODE{address_of(copy), 0x0D00, OT_STRING};
  }
};

TEST_F(AnyToArray, ElementsAreConvertedToTheElementType) {
  const OB_ARRAY_DIM three[] = {{1, 3}};
  const struct {
    uint16_t type;
    bool bounded;
    std::vector<double> expected;
  } cases[] = {
      {OT_DOUBLE, false, {5, 7, 2.5}},
      {OT_LONG, false, {5, 7, 2}},
      {OT_DOUBLE, true, {5, 7, 2.5}},
  };
  for (const auto& c : cases) {
    // Three element types in one source, so each row converts at least one value: for OT_LONG the
    // double 2.5 arrives as 2.
    OB_NARRAY* source = any_array({looptest::long_item(5), OT_DATA_NODE{7, RT_FLAGS_WORD16, OT_INTEGER}, heap_double(2.5)});
    OT_DATA_NODE value = array_item(source, OT_ANY);
    OB_NARRAY* made = keep(c.bounded ? ot_convert_any_to_bounded(ctx_, &value, c.type, 3, 1, three)
                                     : ot_convert_any_to_unbounded(ctx_, &value, c.type));
    ASSERT_NE(made, nullptr);
    // convert() passes the address of this word to ot_free_array, which clears it, because the
    // node owns its array and was not lent one.
    EXPECT_EQ(+value.value, 0u);  // the source array is gone
    EXPECT_EQ(made->kind == OB_NARRAY_BOUNDED, c.bounded);
    ASSERT_EQ(ot_array_num_items(ctx_, made), c.expected.size());
    for (uint32_t i = 0; i < c.expected.size(); ++i) {
      const OT_DATA_NODE* e = ot_array_index(ctx_, made, i);
      EXPECT_EQ(+e->type, c.type);
      EXPECT_EQ(c.type == OT_DOUBLE ? double_at(made, i) : static_cast<int32_t>(e->value), c.expected[i]) << i;
    }
  }
}

TEST_F(AnyToArray, ShortSourcesLeaveDefaultsInABoundedTarget) {
  const OB_ARRAY_DIM four[] = {{0, 3}};
  // One element for four places: fill() binds min(1, 4) = 1 of them and leaves the others as the
  // array's creation set them.
  OT_DATA_NODE value = array_item(any_array({looptest::long_item(9)}), OT_ANY);
  OB_NARRAY* made = keep(ot_convert_any_to_bounded(ctx_, &value, OT_LONG, 4, 1, four));
  ASSERT_NE(made, nullptr);
  // The lower bound is the caller's 0, not a default of 1.
  EXPECT_EQ(OB_NARRAY_DIMS(made)[0].lower, 0);
  const int32_t expected[] = {9, 0, 0, 0};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(long_at(made, i), expected[i]) << i;
}

TEST_F(AnyToArray, RefusesValuesWithoutArrayAndUnacceptableElements) {
  rt_vm_state(ctx_)->errors_absorbed = 1;
  // Without the array flag convert() returns before it makes or frees anything, so the same node
  // can serve both calls.
  OT_DATA_NODE number = looptest::long_item(3);
  EXPECT_EQ(ot_convert_any_to_unbounded(ctx_, &number, OT_LONG), nullptr);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_ANY_NOT_ARRAY);
  const OB_ARRAY_DIM one[] = {{1, 1}};
  EXPECT_EQ(ot_convert_any_to_bounded(ctx_, &number, OT_LONG, 1, 1, one), nullptr);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_ANY_NOT_ARRAY);

  ctx_->rt_error_id = 0;
  // The long is acceptable and the string is not. elements_fit() looks at the whole source before
  // a target is made, so the good first element is never copied.
  OT_DATA_NODE value = array_item(any_array({looptest::long_item(1), heap_string("a")}), OT_ANY);
  EXPECT_EQ(ot_convert_any_to_unbounded(ctx_, &value, OT_LONG), nullptr);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_ANY_MISMATCH);
  ASSERT_TRUE(rt_vm_state(ctx_)->rt_error_text != nullptr);
  const std::string text = rt_vm_state(ctx_)->rt_error_text;
  // The message names the wanted type and the refused element's type; only these names are
  // checked, not the wording around them.
  EXPECT_NE(text.find("long"), std::string::npos) << text;
  EXPECT_NE(text.find("string"), std::string::npos) << text;
  EXPECT_EQ(+value.value, 0u);  // freed also when refused
}

TEST_F(AnyToArray, AStringBecomesABoundedCharacterArray) {
  const OB_ARRAY_DIM five[] = {{1, 5}};
  OT_DATA_NODE value = heap_string("abc");
  // A string with element type OT_CHARACTER takes its own branch ahead of convert(), which would
  // refuse it as no array. The three characters fill elements 0 to 2 and the remaining two are
  // zero.
  OB_NARRAY* made = keep(ot_convert_any_to_bounded(ctx_, &value, OT_CHARACTER, 5, 1, five));
  ASSERT_NE(made, nullptr);
  const char expected[] = {'a', 'b', 'c', 0, 0};
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(+ot_array_index(ctx_, made, i)->type, OT_CHARACTER);
    EXPECT_EQ(static_cast<char>(ot_array_index(ctx_, made, i)->value), expected[i]) << i;
  }
  EXPECT_EQ(+value.value, 0u);
}

TEST_F(AnyToArray, InstructionsReplaceTheValueByTheArray) {
  OB_NARRAY* source = any_array({looptest::long_item(4), looptest::long_item(6)});
  looptest::Locals locals(ctx_, {array_item(source, OT_ANY)});
  // The operands are the element type, 0 and the length 2 as a 32-bit value; no bounds are pushed
  // for it.
  const Words program = local(0) + Words{SM_TRANSFORM_ANY_TO_BOUNDED, OT_DOUBLE, 0} + w32(2) + ret();
  ASSERT_EQ(run_words(program), RT_LOOP_DONE);
  // The node now describes the new array: array flag set, and the type word changed from any to
  // the element type.
  EXPECT_NE(slot_.item.flags & OT_FLAG_ARRAY, 0);
  EXPECT_EQ(+slot_.item.type, OT_DOUBLE);
  OB_NARRAY* made = keep(reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(slot_.item.value)));
  ASSERT_EQ(ot_array_num_items(ctx_, made), 2u);
  EXPECT_EQ(double_at(made, 1), 6.0);
  // A value that holds no array stops the program.
  rt_vm_state(ctx_)->errors_absorbed = 1;
  // The loop stops even though errors are absorbed: the conversion gives null, so there is no
  // array to put in the node.
  EXPECT_EQ(run_words(push_long(1) + Words{SM_TRANSFORM_ANY_TO_UNBOUNDED, OT_LONG} + ret()), RT_LOOP_STOPPED);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_ANY_NOT_ARRAY);
}

}  // namespace
