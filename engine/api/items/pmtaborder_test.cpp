// A column's tab value set through the control's message, with the current
// cell kept on a column in the tab order.
#include <gtest/gtest.h>

#include <string>

#include "kvrzentries.h"
#include "present/codetable/lookup_fixture.h"

namespace {

using lookuptest::Control;
using lookuptest::Source;

constexpr UINT kSetTabOrder = 1330;

// a (10) and b (20) in the tab order, c out of it, d without an object.
const std::string kTable =
    "table(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\") "
    "column=(type=char(10) name=c dbname=\"c\") column=(type=char(10) name=d dbname=\"d\"))\r\n"
    "data(\"one\", \"x\", \"p\", \"1\", \"two\", \"y\", \"q\", \"2\")\r\n";

const std::string kObjects =
    "column(band=detail id=1 name=a tabsequence=10 x=\"0\" y=\"0\" height=\"20\" width=\"60\")\r\n"
    "column(band=detail id=2 name=b tabsequence=20 x=\"70\" y=\"0\" height=\"20\" width=\"60\")\r\n"
    "column(band=detail id=3 name=c x=\"140\" y=\"0\" height=\"20\" width=\"60\")\r\n";

LRESULT SetTab(const Control& c, WPARAM column, LPARAM value) {
  return SendMessageA(c.window(), kSetTabOrder, column, value);
}

int32_t CurrentColumn(const Control& c) {
  int32_t row = 0;
  uint16_t column = 0;
  if (rzGetCurrentRowCol(c.window(), &row, &column) != 0) return -99;
  return column;
}

TEST(TabOrder, AnswersAndRefusals) {
  Control c(Source(kTable, kObjects));
  ASSERT_NE(c.in(), nullptr) << c.error();
  const struct {
    WPARAM column;
    LPARAM value;
    LRESULT answer;
  } steps[] = {
      {1, 30, 10},   // a behind b, the old value
      {1, 30, 30},   // the same again
      {3, 5, 0},     // c joins: it was out of the tab order
      {3, 0, 5},     // and leaves again
      {3, 0, 0},
      {4, 5, 0},     // no display object
      {1, -1, -5},   // a negative value
      {5, 5, -2},    // outside the table
      {0, 5, -2},
  };
  int n = 0;
  for (const auto& s : steps) {
    EXPECT_EQ(SetTab(c, s.column, s.value), s.answer) << "step " << n++;
    EXPECT_EQ(c.in()->recovery_armed, 0) << "the recovery point is left as it was found";
  }
  EXPECT_EQ(c.in()->row_store->tabOrderCount, 2);
  EXPECT_EQ(SetTab(c, 1, 0), 30);
  EXPECT_EQ(c.in()->row_store->tabOrderCount, 1);
}

TEST(TabOrder, TheCurrentColumnLeavingMovesTheCellToTheFirstTabColumn) {
  Control c(Source(kTable, kObjects));
  ASSERT_NE(c.in(), nullptr) << c.error();
  ASSERT_EQ(rzSetCurrentRowCol(c.window(), 2, 1), 0);
  ASSERT_EQ(CurrentColumn(c), 1);
  EXPECT_EQ(SetTab(c, 1, 0), 10);
  EXPECT_EQ(CurrentColumn(c), 2) << "b is now first in the tab order";
  EXPECT_EQ(c.in()->row_store->currentRow, 1) << "on the same row";
  // Another column's change keeps the current cell on its column.
  EXPECT_EQ(SetTab(c, 1, 40), 0);
  EXPECT_EQ(CurrentColumn(c), 2);
  EXPECT_EQ(SetTab(c, 1, 5), 40);
  EXPECT_EQ(CurrentColumn(c), 2) << "the current column's entry moved with the sort";
}

TEST(TabOrder, TheOnlyTabColumnLeavingLeavesNoCurrentColumn) {
  Control c(Source(kTable, "column(band=detail id=1 name=a tabsequence=10 x=\"0\" y=\"0\" height=\"20\" width=\"60\")\r\n"));
  ASSERT_NE(c.in(), nullptr) << c.error();
  ASSERT_EQ(rzSetCurrentRowCol(c.window(), 1, 1), 0);
  ASSERT_EQ(CurrentColumn(c), 1);
  EXPECT_EQ(SetTab(c, 1, 0), 10);
  EXPECT_EQ(c.in()->row_store->currentColumn, -1);
  EXPECT_EQ(c.in()->row_store->tabOrderCount, 0);
  EXPECT_TRUE(!c.in()->edit_window || !IsWindowVisible(c.in()->edit_window)) << "the edit is taken down";
  // Joining again makes row 1 and the column current.
  EXPECT_EQ(SetTab(c, 1, 10), 0);
  EXPECT_EQ(CurrentColumn(c), 1);
}

}  // namespace
