// Finding rows by an expression, columns by name and their types.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "kvrzentries.h"
#include "rows/api/rzrowstore.h"
#include "present/codetable/lookup_fixture.h"

namespace {

using lookuptest::Control;
using lookuptest::Source;

// Four rows with n from 1 to 4. The label "b" stands in rows 2 and 4, so searches from either end
// find different rows. Label has a capital here, while the tests also ask for it in other cases.
const char kTable[] =
    "table(column=(type=long name=n dbname=\"n\") column=(type=char(5) name=Label dbname=\"label\") "
    "column=(type=date name=d dbname=\"d\"))\r\n"
    "data(1, \"a\", 2024-01-01, 2, \"b\", 2024-01-02, 3, \"c\", 2024-01-03, 4, \"b\", 2024-01-04)\r\n";

// The table with its rows kept in memory or on disk.
std::string Stored(const char* storage) {
  std::string table = kTable;
  // The match begins at the parenthesis closing the table, not the one closing the last column, so
  // the storage setting goes in as a property of the table itself.
  const size_t end = table.find(")\r\ndata(");
  return table.insert(end, std::string(" data.storage=") + storage);
}

TEST(ItemFind, TheFirstRowOfTheRangeWhereTheExpressionHolds) {
  for (const char* storage : {"memory", "disk"}) {
    SCOPED_TRACE(storage);
    Control c(Source(Stored(storage), ""));
    ASSERT_NE(c.in(), nullptr) << c.error();
    // Without this check, a storage setting that was ignored would let the disk pass run on memory
    // rows unnoticed.
    ASSERT_EQ(c.in()->row_store->storageMode, strcmp(storage, "disk") == 0 ? RZ_STORAGE_DISK : RZ_STORAGE_MEMORY);
    // Ends outside the rows are pulled to the nearest row: 9 to 9 becomes row 4 alone, and 9 to -5
    // runs from row 4 back to row 1. The smallest integer also becomes row 1, where n > 1 fails,
    // hence 0.
    const struct {
      const char* expression;
      int32_t first, last;
      int32_t row;
    } cases[] = {
        // Forwards, backwards (the last match), and the range kept inside
        // the rows at either end.
        {"n > 1", 1, 4, 2},
        {"n > 1", 3, 4, 3},
        {"label = 'b'", 3, 4, 4},
        {"n > 1", 4, 1, 4},
        {"n < 4", 4, 1, 3},
        {"label = 'b'", 3, 1, 2},
        {"n > 9", 1, 4, 0},
        {"n > 1", 0, 2147483647, 2},
        {"n > 1", -2147483647 - 1, 1, 0},
        {"n = 4", 9, 9, 4},
        {"n = 1", 9, -5, 1},
        {"n = 4", 1, 3, 0},
        {"n = 2", 2, 2, 2},
        {"isNull(label)", 1, 4, 0},
        // A text that does not compile answers as a bad window does.
        {"n >", 1, 4, -5},
        {"", 1, 4, -5},
    };
    for (const auto& k : cases)
      EXPECT_EQ(rzFind(c.window(), k.expression, k.first, k.last), k.row)
          << k.expression << " " << k.first << ".." << k.last;
    EXPECT_EQ(rzFind(nullptr, "n > 1", 1, 4), -5);
    EXPECT_EQ(rzFind(c.window(), nullptr, 1, 4), -5);
  }
}

TEST(ItemFind, TheSameTextIsCompiledOnce) {
  Control c(Source(kTable, ""));
  ASSERT_NE(c.in(), nullptr) << c.error();
  const RZ_ROW_STORE* store = c.in()->row_store;
  ASSERT_EQ(rzFind(c.window(), "n > 2", 1, 4), 3);
  const RZ_STATEMENT* cached = store->findExpression;
  ASSERT_NE(cached, nullptr);
  // The range and direction differ from the first search, but the cache goes by the text alone.
  EXPECT_EQ(rzFind(c.window(), "n > 2", 4, 1), 4);
  EXPECT_EQ(store->findExpression, cached) << "the same text reuses the compiled expression";
  // A text that does not compile leaves the cache as it was.
  EXPECT_EQ(rzFind(c.window(), "n >", 1, 4), -5);
  // The new text is compiled before the old expression is freed, so a failure has nothing to undo.
  EXPECT_EQ(store->findExpression, cached);
  EXPECT_STREQ(store->findText, "n > 2");
  EXPECT_EQ(rzFind(c.window(), "n > 3", 1, 4), 4);
  EXPECT_STREQ(store->findText, "n > 3");
  // There is one cached expression, replaced by "n > 3" just before, so this text is compiled
  // again.
  EXPECT_EQ(rzFind(c.window(), "n > 2", 1, 4), 3) << "the cache follows the text";
}

TEST(ItemFind, AnEmptyControlFindsNothing) {
  Control c(Source("table(column=(type=long name=n dbname=\"n\"))\r\n", ""));
  ASSERT_NE(c.in(), nullptr) << c.error();
  EXPECT_EQ(rzFind(c.window(), "n > 1", 1, 4), 0);
  // The text is compiled before the rows are counted, so a bad one is refused even where no row
  // could be tested.
  EXPECT_EQ(rzFind(c.window(), "n >", 1, 4), -5);
}

// Groups k (outer) and j (inner): rows where only j changes begin an
// inner group alone.
TEST(ItemFind, TheNextRowWhereAGroupLevelBegins) {
  const std::string groups =
      "group(level=1 header.height=0 trailer.height=0 by=(\"k\"))\r\n"
      "group(level=2 header.height=0 trailer.height=0 by=(\"j\"))\r\n";
  // Row 1 begins both groups, row 2 only j, row 3 neither. Row 4 begins k and with it j, though j
  // stays 2; row 5 begins only j.
  Control c(Source("table(column=(type=char(5) name=k dbname=\"k\") column=(type=long name=j dbname=\"j\"))\r\n"
                   "data(\"a\", 1, \"a\", 2, \"a\", 2, \"b\", 2, \"b\", 3)\r\n",
                   groups));
  ASSERT_NE(c.in(), nullptr) << c.error();
  ASSERT_EQ(rzGroupCalc(c.window()), 0);
  // The starting row itself counts, so level 2 from row 2 finds 2, while from row 3 it finds 4,
  // where the outer group begins. Level 0 acts as level 1, and level 9 accepts both groups.
  // Starting at row 6, past the end, finds nothing.
  const struct {
    int32_t row;
    int16_t level;
    int32_t found;
  } cases[] = {
      {1, 1, 1}, {2, 1, 4}, {5, 1, 0}, {2, 2, 2}, {3, 2, 4}, {5, 2, 5}, {-3, 1, 1},
      {0, 0, 1}, {2, 0, 4}, {6, 2, 0}, {2, 9, 2},
  };
  for (const auto& k : cases)
    EXPECT_EQ(rzFindGroupChange(c.window(), k.row, k.level), k.found) << k.row << " level " << k.level;
  EXPECT_EQ(rzFindGroupChange(nullptr, 1, 1), -5);
}

TEST(ItemFind, ColumnsByNameAndTheirTypes) {
  Control c(Source(kTable, ""));
  ASSERT_NE(c.in(), nullptr) << c.error();
  const struct {
    const char* name;
    // Names match without regard to case; an unknown or empty name gives 0, not a negative answer.
    int32_t number;
  } names[] = {{"n", 1}, {"label", 2}, {"LABEL", 2}, {"d", 3}, {"x", 0}, {"", 0}};
  for (const auto& k : names) EXPECT_EQ(rzGetColumnNumber(c.window(), k.name), k.number) << k.name;
  EXPECT_EQ(rzGetColumnNumber(nullptr, "n"), -5);
  EXPECT_EQ(rzGetItemType(c.window(), 1), RZ_TYPE_LONG);
  EXPECT_EQ(rzGetItemType(c.window(), 2), RZ_TYPE_CHAR);
  EXPECT_EQ(rzGetItemType(c.window(), 3), RZ_TYPE_DATE);
  // Column 4 is one past the last.
  EXPECT_EQ(rzGetItemType(c.window(), 4), -2);
  EXPECT_EQ(rzGetItemType(nullptr, 1), -5);
}

}  // namespace
