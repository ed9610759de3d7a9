// The array operations for system functions: descriptor and count of a
// value, reset to a fresh unbounded array, release and copy with the
// elements' data.
#include "arrays_fixture.h"

namespace {

using namespace arraytest;

class ArrayOps : public ArrayTest {
 protected:
  static const char* text_at(obThis* ctx, OB_NARRAY* array, uint32_t i) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(ot_array_index(ctx, array, i)->value));
  }
};

TEST_F(ArrayOps, ValuesGiveTheDescriptorAndItsCount) {
  OB_NARRAY* two = bounded(OT_LONG, {{1, 2}, {-1, 1}});
  OB_NARRAY* open = unbounded(OT_LONG, 4);
  const struct {
    uint32_t word;
    OB_NARRAY* array;
    uint32_t count;
  } cases[] = {{address_of(two), two, 6}, {address_of(open), open, 4}, {0, nullptr, 0}};
  for (const auto& c : cases) {
    uint32_t word = c.word, count = 99;
    EXPECT_EQ(ot_get_array_values(ctx_, &word, &count), c.array);
    EXPECT_EQ(count, c.count);
  }
}

TEST_F(ArrayOps, FreeReleasesTheElementsData) {
  const uint32_t before = bytes_in_use();
  OB_NARRAY* strings = bounded(OT_STRING, {{1, 3}});
  set_strings(strings, {"one", "two", "three"});
  release(strings);
  uint32_t word = address_of(strings);
  EXPECT_EQ(ot_free_array(ctx_, &word), 1);
  EXPECT_EQ(word, 0u);
  EXPECT_EQ(bytes_in_use(), before);
  EXPECT_EQ(ot_free_array(ctx_, &word), 1);  // nothing left to free
}

TEST_F(ArrayOps, CopyOwnsCopiesOfTheElementsData) {
  OB_NARRAY* strings = bounded(OT_STRING, {{0, 1}});
  set_strings(strings, {"left", "right"});
  OB_NARRAY* copy = keep(ot_copy_array(ctx_, strings));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, strings);
  EXPECT_EQ(OB_NARRAY_DIMS(copy)[0].lower, 0);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_STREQ(text_at(ctx_, copy, i), text_at(ctx_, strings, i));
    EXPECT_NE(text_at(ctx_, copy, i), text_at(ctx_, strings, i));
  }
  EXPECT_EQ(ot_copy_array(ctx_, nullptr), nullptr);
}

TEST_F(ArrayOps, ResetGivesAFreshUnboundedArrayOfTheElementType) {
  OB_NARRAY* old = bounded(OT_DOUBLE, {{1, 2}});
  set_doubles(old, {1.5, 2.5});
  OT_DATA_NODE item = array_item(old, OT_DOUBLE);
  ASSERT_EQ(ot_reset_array(ctx_, &item, 3), 1);
  OB_NARRAY* fresh = keep(reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(item.value)));
  ASSERT_NE(fresh, old);
  EXPECT_EQ(+item.flags, 0x2D00u);
  EXPECT_EQ(+item.type, OT_DOUBLE);
  EXPECT_EQ(+fresh->kind, OB_NARRAY_UNBOUNDED);
  EXPECT_EQ(+fresh->item_type, +old->item_type);
  EXPECT_EQ(+fresh->item_flags, +old->item_flags);
  ASSERT_EQ(ot_array_num_items(ctx_, fresh), 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(+ot_array_index(ctx_, fresh, i)->type, OT_DOUBLE);
  EXPECT_EQ(double_at(old, 1), 2.5);  // the old array is left alone
  OT_DATA_NODE empty{0, 0x2D00, OT_LONG};
  EXPECT_EQ(ot_reset_array(ctx_, &empty, 3), 0);
}

}  // namespace
