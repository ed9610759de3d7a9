// Row operations on controls compiled from source texts with inline rows:
// discarding, deleting, inserting, moving and copying rows, and the search
// for required values.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>

#include "box_watch.h"
#include "present/api/rzedit.h"
#include "present/api/rzinput.h"
#include "rows/api/rzrowops.h"
#include "rows_fixture.h"

namespace {

using rowstest::Control;
using rowstest::Source;
using rowstest::Texts;

Texts Named(std::initializer_list<int> numbers) {
  Texts out;
  for (int n : numbers)
    out.push_back("r" + std::to_string(n));
  return out;
}

const std::string kTen = Source(rowstest::kTextNumber, rowstest::Numbered(10));

TEST(RowsDiscard, RemovesTheRangeAndShiftsTheCurrentRow) {
  struct Case {
    int32_t first, last;
    int16_t buffer;
    int32_t current;  // 0-based, -1 none
    int16_t result;
    Texts left;
    int32_t currentAfter;
  } cases[] = {
      {3, 5, 0, 3, 0, Named({1, 2, 6, 7, 8, 9, 10}), 1},  // current inside: the row before the range
      {3, 5, 0, 7, 0, Named({1, 2, 6, 7, 8, 9, 10}), 4},  // current after: up by three
      {3, 5, 0, 1, 0, Named({1, 2, 6, 7, 8, 9, 10}), 1},  // current before: stays
      {1, 2, 0, 0, 0, Named({3, 4, 5, 6, 7, 8, 9, 10}), 0},
      {8, 20, 0, -1, 0, Named({1, 2, 3, 4, 5, 6, 7}), -1},  // the last row is clamped
      {1, 10, 0, 4, 0, {}, -1},
      {5, 4, 0, 0, -5, Named({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 0},
      {0, 4, 0, 0, -5, Named({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 0},
      {1, 1, 3, 0, -5, Named({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 0},
      {1, 1, 1, 0, -5, Named({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 0},  // the delete buffer is empty
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.first) + ".." + std::to_string(k.last) + " buffer " + std::to_string(k.buffer));
    Control c(kTen);
    ASSERT_EQ(c.store()->primaryCount, 10);
    c.store()->currentRow = k.current;
    EXPECT_EQ(rzRowsDiscard(c.window, k.first, k.last, k.buffer), k.result);
    EXPECT_EQ(c.Texts(), k.left);
    EXPECT_EQ(c.store()->currentRow, k.currentAfter);
    EXPECT_EQ(c.store()->deleted.count, 0);
  }
  EXPECT_EQ(rzRowsDiscard(nullptr, 1, 1, 0), -5);
}

TEST(DeleteRow, KeepsRetrievedRowsOfAnUpdatableTableOnly) {
  struct Case {
    const char* settings;
    bool newRow;
    int32_t deleted;
  } cases[] = {{"update=\"t\"", false, 1}, {"update=\"t\"", true, 0}, {"", false, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.settings) + (k.newRow ? " new" : " retrieved"));
    Control c(Source(rowstest::kTextNumber, rowstest::Numbered(3), "", k.settings));
    if (k.newRow)
      rzRowTrailer(c.store()->primaryRows[1])->status |= RZ_ROW_NEW;
    rzDeleteRow(c.in(), 1, 0);
    EXPECT_EQ(c.Texts(), Named({1, 3}));
    EXPECT_EQ(c.store()->primaryRows[2], nullptr);
    EXPECT_EQ(c.store()->deleted.count, k.deleted);
    EXPECT_EQ(c.Texts(RZ_DELETE), k.deleted ? Named({2}) : Texts{});
  }
}

TEST(DeleteRow, ARowKeptForTheUpdateLosesItsBlobCellsOnly) {
  Control c(Source(std::string(rowstest::kTextNumber) + " column=(type=blob name=b dbname=\"b\")", "\"r1\", 1",
                   "", "update=\"t\""));
  ASSERT_EQ(c.store()->primaryCount, 1) << c.compiled.error;
  ASSERT_GT(c.store()->blobColumns, 0);
  void* cell = kvstg_alc(c.in()->pool, 32, nullptr);
  memset(cell, 0, 32);
  ASSERT_EQ(rzItemSet(c.store(), c.in()->pool, nullptr, RZ_PRIMARY, 0, 3, cell), 1);
  ASSERT_NE(c.store()->primaryRows[0][3], 0u);
  rzDeleteRow(c.in(), 0, 0);
  ASSERT_EQ(c.store()->deleted.count, 1);
  EXPECT_EQ(c.store()->deleted.rows[0][3], 0u);
  EXPECT_EQ(c.Texts(RZ_DELETE), Texts{"r1"});
  EXPECT_EQ(c.store()->primaryCount, 0);
}

TEST(DeleteRow, KeepSlotLeavesTheSlotEmptyAndTheCount) {
  Control c(Source(rowstest::kTextNumber, rowstest::Numbered(3), "", "update=\"t\""));
  RZ_ROW* row = c.store()->primaryRows[0];
  rzDeleteRow(c.in(), 0, 1);
  EXPECT_EQ(c.store()->primaryCount, 3);
  EXPECT_EQ(c.store()->primaryRows[0], nullptr);
  ASSERT_EQ(c.store()->deleted.count, 1);
  EXPECT_EQ(c.store()->deleted.rows[0], row);
}

TEST(DeleteRow, GrowsTheDeleteBufferPastItsFirstSlots) {
  Control c(Source(rowstest::kTextNumber, rowstest::Numbered(25), "", "update=\"t\""));
  for (int i = 0; i < 25; ++i)
    rzDeleteRow(c.in(), 0, 0);
  EXPECT_EQ(c.store()->primaryCount, 0);
  ASSERT_EQ(c.store()->deleted.count, 25);
  EXPECT_EQ(c.Texts(RZ_DELETE)[24], "r25");
}

TEST(InsertRow, PlacesANewNullRow) {
  struct Case {
    int rows;
    int32_t before;
    int32_t result;
    Texts after;
  } cases[] = {
      {0, 1, 1, {"-"}},
      {0, 0, 1, {"-"}},
      {3, 0, 4, {"r1", "r2", "r3", "-"}},
      {3, 9, 4, {"r1", "r2", "r3", "-"}},
      {3, 1, 1, {"-", "r1", "r2", "r3"}},
      {3, 3, 3, {"r1", "r2", "-", "r3"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.rows) + " rows, before " + std::to_string(k.before));
    Control c(Source(rowstest::kTextNumber, k.rows ? rowstest::Numbered(k.rows) : ""));
    EXPECT_EQ(rzInsertRow(c.in(), k.before), k.result);
    EXPECT_EQ(c.Texts(), k.after);
    EXPECT_EQ(rzRowTrailer(c.store()->primaryRows[k.result - 1])->status & RZ_ROW_NEW, RZ_ROW_NEW);
  }
}

TEST(InsertRow, TheCurrentRowFollowsItsRowAndWithoutAStoreNothingHappens) {
  Control c(Source(rowstest::kTextNumber, rowstest::Numbered(3)));
  c.store()->currentColumn = 0;
  c.store()->currentRow = 1;
  EXPECT_EQ(rzInsertRow(c.in(), 1), 1);
  EXPECT_EQ(c.store()->currentRow, 2);
  EXPECT_EQ(rzInsertRow(c.in(), 4), 4);
  EXPECT_EQ(c.store()->currentRow, 2);

  rztest::Compiled bare("release 7;\r\ndetail(height=20)\r\n");
  ASSERT_NE(bare.instance, nullptr);
  EXPECT_EQ(rzInsertRow(bare.instance, 0), -1);
}

TEST(RowsMove, WithinOneControl) {
  struct Case {
    const char* what;
    int32_t first, last;
    int16_t from;
    int32_t before;
    int16_t to;
    int32_t mode;
    Texts primary, deleted;
  } cases[] = {
      {"inside its own range", 2, 5, 0, 3, 0, 1, Named({1, 2, 3, 4, 5, 6}), {}},
      {"to just after itself", 2, 3, 0, 4, 0, 1, Named({1, 2, 3, 4, 5, 6}), {}},
      {"down", 1, 2, 0, 5, 0, 1, Named({3, 4, 1, 2, 5, 6}), {}},
      {"up", 4, 5, 0, 2, 0, 0, Named({1, 4, 5, 2, 3, 6}), {}},
      {"beyond the count appends", 1, 1, 0, 99, 0, 1, Named({2, 3, 4, 5, 6, 1}), {}},
      {"the last row is clamped", 5, 99, 0, 1, 0, 1, Named({5, 6, 1, 2, 3, 4}), {}},
      {"to the delete buffer", 2, 3, 0, 1, 1, 1, Named({1, 4, 5, 6}), Named({2, 3})},
      {"copied", 1, 2, 0, 3, 0, 2, Named({1, 2, 1, 2, 3, 4, 5, 6}), {}},
      {"copied into its own range", 1, 3, 0, 2, 0, 2, Named({1, 1, 2, 3, 2, 3, 4, 5, 6}), {}},
      {"copied, the source freed", 1, 2, 0, 5, 0, 4, Named({3, 4, 1, 2, 5, 6}), {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Control c(Source(rowstest::kTextNumber, rowstest::Numbered(6)));
    EXPECT_EQ(rzRowsMove(c.window, k.first, k.last, k.from, c.window, k.before, k.to, k.mode), 0);
    EXPECT_EQ(c.Texts(), k.primary);
    EXPECT_EQ(c.Texts(RZ_DELETE), k.deleted);
  }
}

TEST(RowsMove, CopiesAreNewAndModifiedAndTheSourceStaysAsItWas) {
  Control c(Source(rowstest::kTextNumber, rowstest::Numbered(3)));
  ASSERT_EQ(rzRowsMove(c.window, 1, 2, 0, c.window, 4, 0, 2), 0);
  const uint16_t copy = RZ_ROW_NEW | RZ_ROW_MODIFIED;
  EXPECT_EQ(c.Flags(), (std::vector<uint16_t>{0, 0, 0, copy, copy}));
  EXPECT_EQ(c.Texts(), Named({1, 2, 3, 1, 2}));
  ASSERT_EQ(rzRowsMove(c.window, 1, 1, 0, c.window, 1, 1, 2), 0);
  EXPECT_EQ(c.Flags(RZ_DELETE), (std::vector<uint16_t>{copy | RZ_ROW_DELETED}));
}

TEST(RowsMove, ThroughTheDeleteBufferTheRowsAreKeptAndMarked) {
  Control c(Source(rowstest::kTextNumber, rowstest::Numbered(4)));
  RZ_ROW* second = c.store()->primaryRows[1];
  RZ_ITEM_CELL* original = static_cast<RZ_ITEM_CELL*>(kvstg_alc(c.in()->pool, 3 * sizeof(RZ_ITEM_CELL), nullptr));
  memset(original, 0xFF, 3 * sizeof(RZ_ITEM_CELL));
  rzRowTrailer(second)->original = original;
  rzRowTrailer(second)->status = RZ_ROW_MODIFIED;
  ASSERT_EQ(rzRowsMove(c.window, 2, 3, 0, c.window, 1, 1, 1), 0);
  ASSERT_EQ(c.store()->deleted.count, 2);
  EXPECT_EQ(c.store()->deleted.rows[0], second);
  EXPECT_EQ(rzRowTrailer(second)->original, original);
  EXPECT_EQ(c.Flags(RZ_DELETE), (std::vector<uint16_t>{RZ_ROW_MODIFIED | RZ_ROW_DELETED, RZ_ROW_DELETED}));
  ASSERT_EQ(rzRowsMove(c.window, 1, 2, 1, c.window, 2, 0, 1), 0);
  EXPECT_EQ(c.Texts(), Named({1, 2, 3, 4}));
  EXPECT_EQ(c.Flags(), (std::vector<uint16_t>{0, RZ_ROW_MODIFIED, 0, 0}));
  EXPECT_EQ(c.store()->deleted.count, 0);
}

TEST(RowsMove, TheCurrentRowFollowsTheRowsAroundIt) {
  struct Case {
    int32_t first, last, before, current, after;
  } cases[] = {{1, 2, 5, 3, 1}, {4, 5, 1, 0, 2}, {4, 5, 1, 5, 5}, {1, 1, 3, 2, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.first) + ".." + std::to_string(k.last) + " before " + std::to_string(k.before));
    Control c(Source(rowstest::kTextNumber, rowstest::Numbered(6)));
    c.store()->currentRow = k.current;
    RZ_ROW* current = c.store()->primaryRows[k.current];
    ASSERT_EQ(rzRowsMove(c.window, k.first, k.last, 0, c.window, k.before, 0, 1), 0);
    EXPECT_EQ(c.store()->currentRow, k.after);
    EXPECT_EQ(c.store()->primaryRows[k.after], current);
  }
}

TEST(RowsMove, BetweenControls) {
  const std::string dates = Source("column=(type=char(10) name=a dbname=\"a\") column=(type=date name=dd dbname=\"dd\")", "\"x\", 2001-02-03");
  const std::string times =
      Source("column=(type=char(10) name=a dbname=\"a\") column=(type=datetime name=dd dbname=\"dd\")", "\"y\", 2001-02-03 04:05:06");
  struct Case {
    const char* what;
    std::string other;
    int16_t result;
  } cases[] = {
      {"date against datetime", times, 0},
      {"text against number", Source("column=(type=char(10) name=a dbname=\"a\") column=(type=number name=dd dbname=\"dd\")", "\"z\", 1"), -5},
      {"another column count", Source("column=(type=char(10) name=a dbname=\"a\")", "\"z\""), -2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Control a(dates), b(k.other);
    ASSERT_TRUE(a.in()) << a.compiled.error;
    ASSERT_TRUE(b.in()) << b.compiled.error;
    ASSERT_EQ(a.store()->primaryCount, 1) << a.compiled.error;
    ASSERT_EQ(b.store()->primaryCount, 1) << b.compiled.error;
    EXPECT_EQ(rzRowsMove(a.window, 1, 1, 0, b.window, 1, 0, 1), k.result);
    EXPECT_EQ(a.store()->primaryCount, k.result ? 1 : 0);
    EXPECT_EQ(b.Texts().front(), k.result ? "z" : "x");
  }
}

TEST(RowsMove, ACopyIntoAControlOnDiskKeepsTheValues) {
  Control memory(Source(rowstest::kTextNumber, rowstest::Numbered(3)));
  Control disk(Source(rowstest::kTextNumber, "\"d1\", 7", "", "data.storage=disk"));
  if (disk.store()->storageMode != RZ_STORAGE_DISK)
    GTEST_SKIP() << "the spill file could not be opened";
  ASSERT_EQ(rzRowsMove(memory.window, 2, 3, 0, disk.window, 1, 0, 2), 0);
  EXPECT_EQ(disk.Texts(), (Texts{"r2", "r3", "d1"}));
  double n = 0;
  EXPECT_EQ(rzItemGet(disk.store(), disk.in()->pool, disk.in()->sub, RZ_PRIMARY, 1, 2, &n, sizeof n), 8);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(memory.Texts(), Named({1, 2, 3}));
  ASSERT_EQ(rzRowsMove(disk.window, 1, 3, 0, memory.window, 1, 0, 1), 0);
  EXPECT_EQ(memory.Texts(), (Texts{"r2", "r3", "d1", "r1", "r2", "r3"}));
  EXPECT_EQ(disk.store()->primaryCount, 0);
}

TEST(RowsMove, RefusesBadArguments) {
  Control c(Source(rowstest::kTextNumber, rowstest::Numbered(3)));
  struct Case {
    HWND from;
    int32_t first, last;
    int16_t buffer;
    int32_t before;
  } cases[] = {{c.window, 0, 1, 0, 1}, {c.window, 3, 2, 0, 1}, {c.window, 1, 1, 0, 0},
               {c.window, 1, 1, 3, 1}, {nullptr, 1, 1, 0, 1}};
  for (const Case& k : cases) {
    EXPECT_EQ(rzRowsMove(k.from, k.first, k.last, k.buffer, c.window, k.before, 0, 1), -5);
    EXPECT_EQ(c.Texts(), Named({1, 2, 3}));
  }
}

// Controls whose columns have objects in the tab order, so that a cell
// takes the in-place edit.
const char kEditedColumns[] =
    "column(band=detail id=1 name=a tabsequence=10 x=\"10\" y=\"2\" height=\"18\" width=\"60\")\r\n"
    "column(band=detail id=2 name=n tabsequence=20 x=\"80\" y=\"2\" height=\"18\" width=\"60\")\r\n";

std::string Edited(int rows) { return Source(rowstest::kTextNumber, rows ? rowstest::Numbered(rows) : "", kEditedColumns); }

// Makes the cell current (row 0-based, tab column) and types into its edit.
void Type(const Control& c, int32_t row, int32_t column, const char* text) {
  rzEditShow(c.in(), row, column, 0);
  ASSERT_EQ(c.store()->currentRow, row);
  ASSERT_NE(c.in()->edit_window, nullptr);
  // Text the program sets tells no change: the flag stands for the typing.
  SetWindowTextA(c.in()->edit_window, text);
  c.in()->state1 |= RZ_SF1_EDIT_CHANGED;
}

std::string EditText(const Control& c) {
  char text[64] = {};
  GetWindowTextA(c.in()->edit_window, text, sizeof text);
  return text;
}

TEST(PendingText, IsStoredBeforeRowsAreInsertedOrMoved) {
  struct Case {
    const char* what;
    std::function<int32_t(const Control&)> change;
    int32_t result;
    Texts after;
  } cases[] = {
      {"insert", [](const Control& c) { return rzInsertRow(c.in(), 1); }, 1, {"-", "r1", "typed", "r3"}},
      {"move", [](const Control& c) { return int32_t{rzRowsMove(c.window, 2, 2, 0, c.window, 1, 0, 1)}; }, 0,
       {"typed", "r1", "r3"}},
      {"copy", [](const Control& c) { return int32_t{rzRowsMove(c.window, 2, 2, 0, c.window, 4, 0, 2)}; }, 0,
       {"r1", "typed", "r3", "typed"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Control c(Edited(3));
    Type(c, 1, 0, "typed");
    EXPECT_EQ(k.change(c), k.result);
    EXPECT_EQ(c.Texts(), k.after);
  }
}

TEST(PendingText, ARefusedTextInEitherControlRefusesTheMove) {
  for (bool inSource : {true, false}) {
    SCOPED_TRACE(inSource ? "source" : "destination");
    rztest::BoxWatch boxes;
    Control a(Edited(3)), b(Edited(2));
    Type(inSource ? a : b, 0, 1, "abc");  // not a number
    EXPECT_EQ(rzRowsMove(a.window, 1, 2, 0, b.window, 1, 0, 1), -5);
    EXPECT_EQ(boxes.count, 1);
    EXPECT_EQ(a.Texts(), Named({1, 2, 3}));
    EXPECT_EQ(b.Texts(), Named({1, 2}));
  }
}

TEST(PendingText, TheFirstRowOfAnEmptyControlTakesTheEdit) {
  Control c(Edited(0));
  ASSERT_EQ(c.store()->currentRow, -1);
  EXPECT_EQ(rzInsertRow(c.in(), 0), 1);
  EXPECT_EQ(c.store()->currentRow, 0);
  EXPECT_EQ(c.store()->currentColumn, 0);
  EXPECT_NE(c.in()->edit_current, -1);
}

// The edit shows the cell of the row that becomes current when rows around
// the current one go.
TEST(PendingText, TheEditFollowsTheCurrentRow) {
  struct Case {
    const char* what;
    std::function<void(const Control&)> change;
    int32_t current;
    const char* shown;
  } cases[] = {
      {"discard around it", [](const Control& c) { rzRowsDiscard(c.window, 3, 5, 0); }, 1, "r2"},
      {"moved away", [](const Control& c) { rzRowsMove(c.window, 4, 4, 0, c.window, 1, 1, 1); }, 2, "r3"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Control c(Edited(6));
    rzEditShow(c.in(), 3, 0, 0);
    ASSERT_EQ(EditText(c), "r4");
    k.change(c);
    EXPECT_EQ(c.store()->currentRow, k.current);
    EXPECT_EQ(EditText(c), k.shown);
  }
}

// Code waiting on a notification tells from the counter that rows changed
// under it: every discard and move, and an insertion before a row.
TEST(RowsGeneration, CountsTheChangesOfTheRows) {
  struct Case {
    const char* what;
    std::function<void(const Control&, const Control&)> change;
    uint32_t own, other;
  } cases[] = {
      {"discard", [](const Control& c, const Control&) { rzRowsDiscard(c.window, 1, 1, 0); }, 1, 0},
      {"refused discard", [](const Control& c, const Control&) { rzRowsDiscard(c.window, 5, 1, 0); }, 0, 0},
      {"move", [](const Control& c, const Control&) { rzRowsMove(c.window, 1, 1, 0, c.window, 3, 0, 1); }, 1, 0},
      {"move across", [](const Control& c, const Control& o) { rzRowsMove(c.window, 1, 1, 0, o.window, 1, 0, 1); },
       1, 1},
      {"insert before", [](const Control& c, const Control&) { rzInsertRow(c.in(), 1); }, 1, 0},
      {"append", [](const Control& c, const Control&) { rzInsertRow(c.in(), 0); }, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Control c(kTen), other(kTen);
    const uint32_t own = c.in()->rows_generation, others = other.in()->rows_generation;
    k.change(c, other);
    EXPECT_EQ(c.in()->rows_generation - own, k.own);
    EXPECT_EQ(other.in()->rows_generation - others, k.other);
  }
}

TEST(FreeBlob, FreesFromTheControlsPool) {
  Control c(Source(rowstest::kTextNumber, ""));
  EXPECT_EQ(rzFreeBlob(c.window, kvstg_alc(c.in()->pool, 16, nullptr)), 0);
  EXPECT_EQ(rzFreeBlob(nullptr, nullptr), -5);
}

}  // namespace

namespace {

// Columns a to f: an edit that requires a value; a check box whose other
// value is "null!"; radio buttons with and without the data value
// "null!"; an edit that requires none; a column without an object.
std::string RequiredSource() {
  std::string objects;
  const char* styles[] = {
      "edit.required=yes",
      "checkbox.text=\"\" checkbox.on=\"Y\" checkbox.off=\"N\" checkbox.other=\"null!\"",
      "radiobuttons.columns=1",
      "radiobuttons.columns=1",
      "edit.required=no",
  };
  for (int i = 0; i < 5; ++i)
    objects += "column(band=detail id=" + std::to_string(i + 1) + " x=\"0\" y=\"0\" height=\"10\" width=\"10\" name=obj_" +
               std::string(1, static_cast<char>('a' + i)) + " " + styles[i] + ")\r\n";
  return Source(
      "column=(type=char(5) name=a dbname=\"a\") column=(type=char(5) name=b dbname=\"b\") "
      "column=(type=char(5) name=c dbname=\"c\" values=\"none\tnull!/yes\ty/\") "
      "column=(type=char(5) update=yes name=d dbname=\"d\" values=\"yes\ty/no\tn/\") column=(type=char(5) name=e dbname=\"e\") "
      "column=(type=char(5) name=f dbname=\"f\")",
      "\"x\", null, null, \"d\", null, null, null, \"b\", \"c\", \"d\", \"e\", \"f\", "
      "\"x\", null, null, null, null, null",
      objects);
}

TEST(FindRequired, FindsTheFirstNullItemARequiredColumnLeaves) {
  Control c(RequiredSource());
  ASSERT_EQ(c.store()->primaryCount, 3) << c.compiled.error;
  struct Case {
    int16_t buffer;
    int32_t row;
    uint16_t column;
    int32_t modifiedOnly;
    int32_t foundRow;
    uint16_t foundColumn;
    const char* name;
  } cases[] = {
      {0, 1, 1, 0, 2, 1, "obj_a"},
      {0, 0, 0, 0, 2, 1, "obj_a"},   // below 1 starts at 1
      {0, 1, 99, 0, 2, 1, "obj_a"},  // beyond the last column: the next row
      {0, 2, 2, 0, 3, 4, "obj_d"},   // radio buttons without "null!"
      {0, 3, 5, 0, 0, 0, ""},
      {0, 9, 1, 0, 0, 0, ""},
      {1, 1, 1, 0, 0, 0, ""},
      {0, 1, 1, 1, 0, 0, ""},  // nothing modified
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("from " + std::to_string(k.row) + "," + std::to_string(k.column));
    int32_t row = k.row;
    uint16_t column = k.column;
    char name[256];
    strcpy(name, "stale");
    EXPECT_EQ(rzFindRequired(c.window, k.buffer, &row, &column, name, k.modifiedOnly), 0);
    EXPECT_EQ(row, k.foundRow);
    EXPECT_EQ(column, k.foundColumn);
    EXPECT_STREQ(name, k.name);
  }
}

TEST(FindRequired, ModifiedOnlyLooksAtModifiedRowsAndUpdatableColumns) {
  Control c(RequiredSource());
  rzRowTrailer(c.store()->primaryRows[1])->status |= RZ_ROW_MODIFIED;
  rzRowTrailer(c.store()->primaryRows[2])->status |= RZ_ROW_MODIFIED;
  int32_t row = 1;
  uint16_t column = 1;
  char name[256];
  ASSERT_EQ(rzFindRequired(c.window, 0, &row, &column, name, 1), 0);
  EXPECT_EQ(row, 3);  // column a of row 2 is not updatable
  EXPECT_EQ(column, 4);
  EXPECT_EQ(rzFindRequired(c.window, 0, nullptr, &column, name, 0), -5);
  EXPECT_EQ(rzFindRequired(c.window, 0, &row, &column, nullptr, 0), -5);
  EXPECT_EQ(rzFindRequired(nullptr, 0, &row, &column, name, 0), -5);
}

TEST(FindRequired, ALongNameIsCutWholeCharactersAt255Bytes) {
  Control c(RequiredSource());
  struct Case {
    std::string name;
    size_t kept;
  } cases[] = {{std::string(300, 'n'), 255},
               {std::string(254, 'n') + "\x83\x41" + "zz", 254},  // the character across byte 255 goes
               {std::string(253, 'n') + "\x83\x41" + "zz", 255},
               {"short", 5}};
  for (const Case& k : cases) {
    c.store()->column[1].displayObject->name = kvstg_strdup(c.in()->pool, k.name.c_str(), nullptr);
    int32_t row = 1;
    uint16_t column = 1;
    char name[300];
    memset(name, 'x', sizeof name);
    ASSERT_EQ(rzFindRequired(c.window, 0, &row, &column, name, 0), 0);
    EXPECT_EQ(strlen(name), k.kept);
    EXPECT_EQ(std::string(name), k.name.substr(0, k.kept));
  }
}

}  // namespace
