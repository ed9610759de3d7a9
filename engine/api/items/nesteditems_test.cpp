// Items of a nested child written through the child's window land in the
// rows its parent row keeps; a failed write leaves the child as found.
#include <gtest/gtest.h>

#include "kvrzentries.h"
#include "nested_fixture.h"

namespace {

using namespace nestedtest;

using NestedItems = NestedTest;

TEST_F(NestedItems, AChildsItemWriteLandsInItsParentRow) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source()));
  RZ_INSTANCE* child = record(0)->head.child;
  ASSERT_NE(child, nullptr);
  const HWND window = child->window;
  constexpr int16_t kQty = 3;
  double qty = 0;
  ASSERT_EQ(rzGetItemDouble(window, 1, kQty, &qty, 0, 0), 0);
  EXPECT_EQ(qty, 11) << "order 1, line 1";
  const int32_t written = 999;
  EXPECT_EQ(rzSetItemLong(window, 1, kQty, &written), 0);
  EXPECT_EQ(child->nested_child->enter_count, 0) << "the context is left";
  EXPECT_EQ(child->row_store->primaryCount, 0) << "the child's views are empty again";
  auto** kept = static_cast<RZ_ROW**>(record(0)->primary_rows);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(*reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(kept[0][kQty])), 999)
      << "parent row 0's record holds the new value";
  ASSERT_EQ(rzGetItemDouble(window, 1, kQty, &qty, 0, 1), 0);
  EXPECT_EQ(qty, 11) << "the retrieved value is kept as the original";
  ASSERT_EQ(rzGetItemDouble(window, 1, kQty, &qty, 0, 0), 0);
  EXPECT_EQ(qty, 999);
  char text[8];
  EXPECT_EQ(rzSetItemString(window, 1, 2, "new item"), 0);
  EXPECT_EQ(rzGetItemString(window, 1, 2, text, sizeof text, 0, 0), 0);
  EXPECT_EQ(std::string(text, 7), "new ite");
  // Refused writes leave the context as they found it.
  EXPECT_EQ(rzSetItemLong(window, 99, kQty, &written), -1);
  EXPECT_EQ(rzSetItemLong(window, 1, 9, &written), -2);
  EXPECT_EQ(child->nested_child->enter_count, 0);
  EXPECT_EQ(child->row_store->primaryCount, 0);
}

}  // namespace
