// Items of a nested child written through the child's window land in the
// rows its parent row keeps; a failed write leaves the child as found.
#include <gtest/gtest.h>

#include <functional>

#include "kvrzentries.h"
#include "kvrzmsgs.h"
#include "nested_fixture.h"
#include "rows/api/rzupdate.h"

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

// Every way out of an entry on a child's window leaves the child's context
// as it was found, the refusals too: not entered, its views empty.
TEST_F(NestedItems, RefusedEntriesLeaveTheChildsContextAsFound) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source()));
  RZ_INSTANCE* child = record(0)->head.child;
  ASSERT_NE(child, nullptr);
  const HWND window = child->window;
  double v = 0;
  char text[8];
  const struct {
    const char* what;
    std::function<int32_t()> call;
    int32_t answer;
  } cases[] = {
      {"double, buffer 3", [&] { return rzGetItemDouble(window, 1, 3, &v, 3, 0); }, -5},
      {"double, row 99", [&] { return rzGetItemDouble(window, 99, 3, &v, 0, 0); }, -1},
      {"double, column 99", [&] { return rzGetItemDouble(window, 1, 99, &v, 0, 0); }, -2},
      {"double of a text", [&] { return rzGetItemDouble(window, 1, 2, &v, 0, 0); }, -4},
      {"string, buffer 3", [&] { return rzGetItemString(window, 1, 2, text, sizeof text, 3, 0); }, -5},
      {"set double, column 99", [&] { return rzSetItemDouble(window, 1, 99, &v); }, -2},
      {"set status, buffer 3", [&] { return rzSetItemStatus(window, 1, 0, 3, 0); }, -5},
      {"no such column", [&] { return static_cast<int32_t>(rzGetColumnNumber(window, "nothing")); }, 0},
      {"host answer", [&] { return static_cast<int32_t>(rzSetRC(window, 7)); }, 0},
      {"originals cleared", [&] { return rzClearOriginalValues(window); }, 0},
      {"row count message", [&] { return static_cast<int32_t>(SendMessageA(window, RZ_PM_ROWCOUNT, 0, 0)); }, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.call(), c.answer) << c.what;
    EXPECT_EQ(child->nested_child->enter_count, 0) << c.what;
    EXPECT_EQ(child->row_store->primaryCount, 0) << c.what << ": the child's views are empty again";
  }
}

// A transaction the host releases is let go of by the control and by every
// nested child holding it; another one's release changes nothing.
TEST_F(NestedItems, AReleasedTransactionIsLetGoOfByTheChildrenHoldingIt) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source()));
  RZ_INSTANCE* child = record(0)->head.child;
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(rzSetTrans(child->window, t_), 0);
  ASSERT_EQ(child->row_store->transaction, t_);
  DBI_TRANSACTION other{};
  EXPECT_EQ(SendMessageA(control_, RZ_PM_TRANSRELEASED, 0, reinterpret_cast<LPARAM>(&other)), 0);
  EXPECT_EQ(in_->row_store->transaction, t_);
  EXPECT_EQ(child->row_store->transaction, t_);
  EXPECT_EQ(SendMessageA(control_, RZ_PM_TRANSRELEASED, 0, reinterpret_cast<LPARAM>(t_)), 0);
  EXPECT_EQ(in_->row_store->transaction, nullptr);
  EXPECT_EQ(child->row_store->transaction, nullptr) << "the child holds no released transaction";
  EXPECT_EQ(child->nested_child->enter_count, 0);
}

}  // namespace
