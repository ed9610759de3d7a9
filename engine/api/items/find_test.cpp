// Finding rows by an expression, columns by name and their types.
#include <gtest/gtest.h>

#include "kvrzentries.h"
#include "present/codetable/lookup_fixture.h"

namespace {

using lookuptest::Control;
using lookuptest::Source;

const char kTable[] =
    "table(column=(type=long name=n dbname=\"n\") column=(type=char(5) name=Label dbname=\"label\") "
    "column=(type=date name=d dbname=\"d\"))\r\n"
    "data(1, \"a\", 2024-01-01, 2, \"b\", 2024-01-02, 3, \"c\", 2024-01-03, 4, \"b\", 2024-01-04)\r\n";

TEST(ItemFind, TheFirstRowOfTheRangeWhereTheExpressionHolds) {
  Control c(Source(kTable, ""));
  ASSERT_NE(c.in(), nullptr) << c.error();
  const struct {
    const char* expression;
    int32_t first, last;
    int32_t row;
  } cases[] = {
      {"n > 1", 1, 4, 2},      {"n > 1", 3, 4, 3},          {"label = 'b'", 3, 4, 4},
      {"n > 9", 1, 4, 0},      {"n > 1", 0, 2147483647, 2}, {"n = 4", 1, 3, 0},
      {"n > 1", 4, 2, 0},      {"isNull(label)", 1, 4, 0},  {"n >", 1, 4, -1},
      {"", 1, 4, -1},
  };
  for (const auto& k : cases)
    EXPECT_EQ(rzFind(c.window(), k.expression, k.first, k.last), k.row) << k.expression;
  EXPECT_EQ(rzFind(nullptr, "n > 1", 1, 4), -5);
}

TEST(ItemFind, ColumnsByNameAndTheirTypes) {
  Control c(Source(kTable, ""));
  ASSERT_NE(c.in(), nullptr) << c.error();
  const struct {
    const char* name;
    int32_t number;
  } names[] = {{"n", 1}, {"label", 2}, {"LABEL", 2}, {"d", 3}, {"x", 0}, {"", 0}};
  for (const auto& k : names) EXPECT_EQ(rzGetColumnNumber(c.window(), k.name), k.number) << k.name;
  EXPECT_EQ(rzGetColumnNumber(nullptr, "n"), -5);
  EXPECT_EQ(rzGetItemType(c.window(), 1), RZ_TYPE_LONG);
  EXPECT_EQ(rzGetItemType(c.window(), 2), RZ_TYPE_CHAR);
  EXPECT_EQ(rzGetItemType(c.window(), 3), RZ_TYPE_DATE);
  EXPECT_EQ(rzGetItemType(c.window(), 4), -2);
  EXPECT_EQ(rzGetItemType(nullptr, 1), -5);
}

}  // namespace
