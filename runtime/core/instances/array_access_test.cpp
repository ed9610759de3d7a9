// Items of bounded and unbounded arrays by linear index and by subscripts.
#include "core/api/obfield.h"
#include "core/api/obnarray.h"
#include "ob_section_test.h"

namespace {

using ArrayAccess = SessionTest;

// Reads array items two ways: by one-based number through ob_array_index, and by subscripts turned
// into a zero-based linear index. The bounded test compares returned addresses with the item block
// itself and expects null just outside both ends of the range. The unbounded test expects a lookup
// past the end to extend the store, and a repeated lookup to find the same value without further
// growth.
TEST_F(ArrayAccess, BoundedArrayItemsByIndexAndSubscripts) {
  const OB_ARRAY_DIM bounds[2] = {{1, 2}, {0, 2}};  // 2 x 3
  OB_NARRAY* array = ob_narray_create_static(ctx_, nullptr, 6, OT_LONG, sizeof(OT_DATA_NODE), 2, bounds, 0, 0, 0,
                                             nullptr);
  ASSERT_NE(array, nullptr);
  OT_DATA_NODE* items = static_cast<OT_DATA_NODE*>(array->items);
  for (int i = 0; i < 6; ++i) items[i] = OT_DATA_NODE{static_cast<uint32_t>(100 + i), 0, OT_LONG};
  uint16_t type = 0;
  EXPECT_EQ(ob_array_index(ctx_, array, 1, &type), &items[0]);
  EXPECT_EQ(type, OT_LONG);
  EXPECT_EQ(ob_array_index(ctx_, array, 6, nullptr), &items[5]);
  EXPECT_EQ(ob_array_index(ctx_, array, 7, nullptr), nullptr);
  EXPECT_EQ(ob_array_index(ctx_, array, 0, nullptr), nullptr);
  const struct {
    int32_t subs[2];
    int32_t linear;  // the first subscript varies fastest
  } cases[] = {{{1, 0}, 0}, {{2, 0}, 1}, {{1, 1}, 2}, {{2, 2}, 5}};
  for (const auto& c : cases) {
    // The linear index counts from zero and ob_array_index from one, hence the + 1 below. For {1,
    // 1} it is (1 - 1) + (1 - 0) * 2 = 2, so item 3 is read, whose value is 102.
    int32_t linear = ob_array_get_index_from_subs(ctx_, array, c.subs);
    EXPECT_EQ(linear, c.linear);
    EXPECT_EQ(ob_array_index(ctx_, array, static_cast<uint32_t>(linear) + 1, nullptr)->value,
              static_cast<uint32_t>(100 + c.linear));
  }
  ob_narray_free(ctx_, array);
}

TEST_F(ArrayAccess, UnboundedArrayGrowsToReachTheIndex) {
  OB_NARRAY* array = ob_narray_create_dynamic(ctx_, nullptr, OT_LONG, sizeof(OT_DATA_NODE), 0, 0, 0, nullptr);
  ASSERT_NE(array, nullptr);
  OB_DYNARRAY* store = static_cast<OB_DYNARRAY*>(array->items);
  EXPECT_EQ(store->usedSize, 0u);
  OT_DATA_NODE* item = ob_array_index(ctx_, array, 25, nullptr);
  ASSERT_NE(item, nullptr);
  // Item numbers count from one, so reaching item 25 leaves exactly 25 items in use.
  EXPECT_EQ(store->usedSize, 25u);
  item->value = 7;
  EXPECT_EQ(ob_array_index(ctx_, array, 25, nullptr)->value, 7u);
  EXPECT_EQ(store->usedSize, 25u);
  ob_narray_free(ctx_, array);
}

}  // namespace
