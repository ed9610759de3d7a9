// Modify on a nested report's child: the commands work on the rows of the
// parent row the child is bound to, which take them back afterwards and
// lay the parent out again; a child that cannot be entered is left alone.
#include <gtest/gtest.h>

#include "core/api/rzservices.h"
#include "kvrzentries.h"
#include "nested_fixture.h"

namespace {

using nestedtest::NestedTest;
using nestedtest::lines_of;
using nestedtest::orders_source;

class ModifyNested : public NestedTest {};

TEST_F(ModifyNested, AChildsCommandsWorkOnItsParentRowAndAreStoredBack) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source()));
  RZ_INSTANCE* child = record(0)->head.child;
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(child->nested_child->enter_count, 0);
  const int32_t first_height = level(0)->height;
  const int32_t line = child->detail_band->height;
  // Taller detail lines in the child: the parent's first row grows by the
  // difference for each of its lines once the child's rows went back.
  EXPECT_EQ(rzModify(child->window, "rowscriber.detail.height=20"), nullptr);
  EXPECT_EQ(child->detail_band->height, 20);
  EXPECT_EQ(child->nested_child->enter_count, 0) << "left again";
  EXPECT_EQ(child->row_store->primaryCount, 0);
  EXPECT_EQ(record(0)->primary_count, lines_of(1)) << "parent row 0 keeps its rows";
  EXPECT_EQ(level(0)->height, first_height + lines_of(1) * (20 - line)) << "the parent was laid out again";
  // A failing command is left the same way.
  char* error = rzModify(child->window, "rowscriber.detail.height=-1");
  ASSERT_NE(error, nullptr);
  rzStgFree(child->window, error);
  EXPECT_EQ(child->nested_child->enter_count, 0);
  EXPECT_EQ(child->detail_band->height, 20);
}

TEST_F(ModifyNested, AChildThatCannotBeEnteredChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source()));
  RZ_INSTANCE* child = record(0)->head.child;
  ASSERT_NE(child, nullptr);
  const int32_t height = child->detail_band->height;
  // With its rows reset the parent has no row 0 to bind the child to.
  rzResetAll(in_, 0);
  EXPECT_EQ(rzModify(child->window, "rowscriber.detail.height=30"), nullptr);
  EXPECT_EQ(child->detail_band->height, height);
  EXPECT_EQ(child->nested_child->enter_count, 0);
}

// A new print margin of the parent hands every child the parent's preview
// state again.
TEST_F(ModifyNested, ANewMarginHandsTheChildrenTheParentsPreview) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source()));
  RZ_INSTANCE* child = record(0)->head.child;
  ASSERT_NE(child, nullptr);
  ASSERT_FALSE(in_->state1 & RZ_SF1_PRINT_PREVIEW);
  child->state1 |= RZ_SF1_PRINT_PREVIEW;
  EXPECT_EQ(rzModify(control_, "rowscriber.print.copies=2"), nullptr);
  EXPECT_TRUE(child->state1 & RZ_SF1_PRINT_PREVIEW) << "another print setting leaves the children";
  EXPECT_EQ(rzModify(control_, "rowscriber.print.margin.left=20"), nullptr);
  EXPECT_FALSE(child->state1 & RZ_SF1_PRINT_PREVIEW);
  EXPECT_EQ(child->nested_child->enter_count, 0);
}

}  // namespace
