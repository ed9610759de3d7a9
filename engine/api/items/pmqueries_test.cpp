// The control's private messages that answer the current cell, counts,
// the row selection, a column's border style and the windows it holds.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "core/api/rzattrs.h"
#include "core/api/rzeval.h"
#include "core/api/rzexpr.h"
#include "core/api/rzobjects.h"
#include "core/api/rzparser.h"
#include "core/api/rzservices.h"
#include "kvrzentries.h"
#include "present/codetable/lookup_fixture.h"
#include "rows/api/rzrow.h"

namespace {

using lookuptest::Control;
using lookuptest::Source;

// The numbers are written out here, so a renumbered message makes these tests fail instead of
// following the change.
enum : UINT {
  kGetRow = 1313,
  kGetColumn = 1314,
  kModifiedCount = 1323,
  kSelectRow = 1333,
  kSelectedRow = 1334,
  kIsSelected = 1337,
  kGetBorder = 1343,
  kSetBorder = 1344,
  kTransReleased = 1350,
  kEditWindow = 1353,
  kGetChild = 1355,
};

// Column c has no display object; b's object has no name of its own.
const std::string kSource = Source(
    "table(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\") "
    "column=(type=char(10) name=c dbname=\"c\"))\r\n"
    "data(\"one\", \"x\", \"p\", \"two\", \"y\", \"q\", \"three\", \"z\", \"r\", \"four\", \"w\", \"s\")\r\n",
    "column(band=detail id=1 name=a tabsequence=10 border=\"2\" x=\"0\" y=\"0\" height=\"20\" width=\"60\")\r\n"
    "column(band=detail id=2 tabsequence=20 x=\"70\" y=\"0\" height=\"20\" width=\"60\")\r\n");

LRESULT Send(const Control& c, UINT message, WPARAM w = 0, LPARAM l = 0) {
  return SendMessageA(c.window(), message, w, l);
}

TEST(PrivateQueries, TheCurrentRowAndColumn) {
  Control c(kSource);
  ASSERT_NE(c.in(), nullptr) << c.error();
  // Row and column count from 1 here, whereas the store's currentRow counts from 0 and its
  // currentColumn is an index into the tab order.
  ASSERT_EQ(rzSetCurrentRowCol(c.window(), 3, 2), 0);
  EXPECT_EQ(Send(c, kGetRow), 3);
  EXPECT_EQ(Send(c, kGetColumn, 0), 2);
  const auto* name = reinterpret_cast<const char*>(Send(c, kGetColumn, 1));
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "b") << "the table column's name for an object without one";
  ASSERT_EQ(rzSetCurrentRowCol(c.window(), 3, 1), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(Send(c, kGetColumn, 7)), "a");
  // Written straight into the store to get a control that has rows but no current column; both
  // forms of the column query must then answer 0.
  c.in()->row_store->currentColumn = -1;
  EXPECT_EQ(Send(c, kGetColumn, 0), 0);
  EXPECT_EQ(Send(c, kGetColumn, 1), 0);
  EXPECT_EQ(Send(c, kEditWindow), 0) << "no current column, no edit";

  // This source has no data, so the early exits for a store without rows are taken although the
  // column has a tab stop.
  Control empty(Source("table(column=(type=char(10) name=a dbname=\"a\"))\r\n",
                       "column(band=detail id=1 name=a tabsequence=10 x=\"0\" y=\"0\" height=\"20\" width=\"60\")\r\n"));
  ASSERT_NE(empty.in(), nullptr) << empty.error();
  EXPECT_EQ(Send(empty, kGetRow), 0);
  EXPECT_EQ(Send(empty, kGetColumn, 0), 0);
  EXPECT_EQ(Send(empty, kEditWindow), 0);
}

// With several rows in a detail line the current row is the line's first
// row plus the current column's place in the line.
TEST(PrivateQueries, TheCurrentRowOfALineOfSeveralRows) {
  Control c(kSource);
  ASSERT_NE(c.in(), nullptr) << c.error();
  ASSERT_EQ(rzSetCurrentRowCol(c.window(), 3, 2), 0);
  RZ_ROW_STORE* store = c.in()->row_store;
  // currentColumn indexes tabOrder, so the object is fetched through the list and its column
  // number checked before it is changed.
  auto* b = reinterpret_cast<RZ_COLUMN_OBJ*>(store->tabOrder[store->currentColumn]);
  ASSERT_EQ(b->column, 2);
  b->row_in_detail = 1;
  // The current row stays 3 throughout. One row per line adds nothing, giving 3; two rows per line
  // add b's row_in_detail of 1, giving 4; with no current column there is no place to add, so
  // three rows per line give 3 again.
  const struct {
    int32_t rows_per_detail;
    int16_t current_column;
    LRESULT row;
  } cases[] = {{1, store->currentColumn, 3}, {2, store->currentColumn, 4}, {3, -1, 3}};
  // CURRENTROW() answers the same row.
  RZ_STATEMENT* current_row = rzParseExpr(c.in(), "currentrow()", RZX_STMT_NUM);
  ASSERT_NE(current_row, nullptr);
  for (const auto& k : cases) {
    c.in()->rows_per_detail = k.rows_per_detail;
    store->currentColumn = k.current_column;
    EXPECT_EQ(Send(c, kGetRow), k.row) << k.rows_per_detail;
    EXPECT_EQ(rzEvalAttrDouble(c.in(), current_row), static_cast<double>(k.row)) << k.rows_per_detail;
  }
  // A nested child shows no current row: 1313 answers 0, CURRENTROW() is
  // null.
  c.in()->state2 |= RZ_SF2_NESTED;
  EXPECT_EQ(rzGetCurrentRow(c.in()), 0);
  // The expression needs a context of its own here, because its answer is the null number while
  // the function above answers 0.
  RZ_EVAL_CONTEXT context{c.in(), 0, store};
  EXPECT_EQ(rzEvalNumber(current_row, &context), RZ_NULL_NUMBER);
  c.in()->state2 &= ~RZ_SF2_NESTED;
  // Freed while the control still lives, since the call needs the instance the expression was
  // parsed for.
  rzExprFree(c.in(), current_row);
  c.in()->rows_per_detail = 1;
  b->row_in_detail = 0;
}

TEST(PrivateQueries, ModifiedRowsOfThePrimaryAndFilterBuffers) {
  for (const char* storage : {"memory", "disk"}) {
    SCOPED_TRACE(storage);
    std::string source = kSource;
    // The search finds the parenthesis that closes the table, so the storage option lands inside
    // the table's own list.
    source.insert(source.find(")\r\ndata("), std::string(" data.storage=") + storage);
    Control c(source);
    ASSERT_NE(c.in(), nullptr) << c.error();
    // Proves that the option took effect; otherwise both rounds could run on the same storage and
    // still pass.
    ASSERT_EQ(c.in()->row_store->storageMode, strcmp(storage, "disk") == 0 ? RZ_STORAGE_DISK : RZ_STORAGE_MEMORY);
    EXPECT_EQ(Send(c, kModifiedCount), 0);
    // Three writes touch two rows, row 4 twice. The count is of rows and not of cells, so 2 is
    // expected.
    ASSERT_EQ(rzSetItemString(c.window(), 2, 1, "new"), 0);
    ASSERT_EQ(rzSetItemString(c.window(), 4, 2, "v"), 0);
    ASSERT_EQ(rzSetItemString(c.window(), 4, 1, "again"), 0);
    EXPECT_EQ(Send(c, kModifiedCount), 2);
    // Rows filtered out still count.
    RZ_ROW_STORE* store = c.in()->row_store;
    // The first message carries the filter text. After the second, row 2, whose a is now 'new',
    // has left the primary buffer, while row 4 with 'again' stays: one modified row in each
    // buffer, still 2 in all.
    ASSERT_GE(rzSendMessage(c.window(), 1311, 0, reinterpret_cast<LPARAM>("a <> 'new'")), 0);
    ASSERT_GE(rzSendMessage(c.window(), 1310, 0, 0), 0);
    ASSERT_EQ(store->filtered.count, 1);
    EXPECT_EQ(Send(c, kModifiedCount), 2);
  }
}

TEST(PrivateQueries, RowSelection) {
  Control c(kSource);
  ASSERT_NE(c.in(), nullptr) << c.error();
  // The steps share one control, so their order matters. For a select message w is the on or off
  // flag and l the row, with 0 or -1 meaning every row. Once rows 2 and 3 are deselected, rows 1
  // and 4 remain: the search after row 1 gives 4, and the one from -5 gives 1.
  const struct {
    UINT message;
    WPARAM w;
    LPARAM l;
    LRESULT answer;
  } steps[] = {
      {kSelectedRow, 0, 0, 0},
      {kSelectRow, 1, 0, 0},  // every row
      {kIsSelected, 0, 1, 1},
      {kIsSelected, 0, 4, 1},
      {kSelectRow, 1, 0, 0},  // the same again changes nothing
      {kSelectRow, 0, 2, 0},
      {kSelectRow, 0, 3, 0},
      {kIsSelected, 0, 2, 0},
      {kSelectedRow, 0, 1, 4},
      {kSelectedRow, 0, -5, 1},  // from the first row
      {kSelectedRow, 0, 4, 0},   // after the last row
      {kSelectedRow, 0, 5, 0},   // beyond the rows
      {kIsSelected, 0, 0, -1},
      {kIsSelected, 0, 5, -1},
      {kSelectRow, 1, 5, -1},  // the row count + 1
      {kSelectRow, 0, -1, 0},  // every row deselected
      {kSelectedRow, 0, 0, 0},
  };
  int n = 0;
  for (const auto& s : steps) {
    EXPECT_EQ(Send(c, s.message, s.w, s.l), s.answer) << "step " << n;
    ++n;
  }
}

TEST(PrivateQueries, BorderStyles) {
  Control c(kSource);
  ASSERT_NE(c.in(), nullptr) << c.error();
  // The steps build on each other. Column 1 starts with border 2 and column 2 with none, read as
  // 0. Styles 7 and -1 lie outside 0 to 6 and answer -5, and the read after them shows that the 0
  // set before is kept. Column 3 has no display object, and 0 and 4 are outside the table, so all
  // three answer -2.
  const struct {
    UINT message;
    WPARAM column;
    LPARAM style;
    int16_t answer;
  } steps[] = {
      {kGetBorder, 1, 0, 2}, {kGetBorder, 2, 0, 0},  {kSetBorder, 2, 5, 0},  {kGetBorder, 2, 0, 5},
      {kSetBorder, 1, 0, 0}, {kGetBorder, 1, 0, 0},  {kSetBorder, 1, 7, -5}, {kSetBorder, 1, -1, -5},
      {kGetBorder, 1, 0, 0}, {kSetBorder, 3, 3, -2}, {kGetBorder, 3, 0, -2}, {kGetBorder, 0, 0, -2},
      {kSetBorder, 4, 3, -2}, {kSetBorder, 1, 6, 0}, {kGetBorder, 1, 0, 6},
  };
  int n = 0;
  for (const auto& s : steps) {
    EXPECT_EQ(static_cast<int16_t>(Send(c, s.message, s.column, s.style)), s.answer) << "step " << n;
    ++n;
  }
}

TEST(PrivateQueries, AReleasedTransactionIsDetachedWhenItIsTheControls) {
  Control c(kSource);
  ASSERT_NE(c.in(), nullptr) << c.error();
  // An invented address serves because the release handler finds the holder by comparing pointer
  // values.
  auto* mine = reinterpret_cast<DBI_TRANSACTION*>(0x1000);
  ASSERT_EQ(rzSetTrans(c.window(), mine), 0);
  // This address differs from the attached one, so nothing may be detached; the matching release
  // follows.
  EXPECT_EQ(Send(c, kTransReleased, 0, 0x2000), 0);
  EXPECT_EQ(c.in()->row_store->transaction, mine) << "another transaction leaves it attached";
  EXPECT_EQ(Send(c, kTransReleased, 0, 0x1000), 0);
  EXPECT_EQ(c.in()->row_store->transaction, nullptr);
}

// Names are compared whole: a column with the edit style has no child
// control, and a name longer than any kept one names nothing.
TEST(PrivateQueries, ChildControlsByWholeName) {
  Control c(kSource);
  ASSERT_NE(c.in(), nullptr) << c.error();
  // An a followed by 60 spaces would match column a if the name were trimmed or cut short before
  // the comparison.
  const std::string longer = "a" + std::string(60, ' ');
  for (const char* name : {"a", "A", "nothing", longer.c_str(), static_cast<const char*>(nullptr)})
    EXPECT_EQ(Send(c, kGetChild, 0, reinterpret_cast<LPARAM>(name)), 0) << (name ? name : "(null)");
}

}  // namespace
