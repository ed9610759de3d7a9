// Drop-down children: the first row holding a value, the display text of
// an item through the child's rows, and the typed prefix search, whose
// typed text is upper-cased a character at a time and matched only as
// itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/api/rzitems.h"
#include "codetable_local.h"
#include "kvrzentries.h"
#include "lookup_fixture.h"

namespace {

using lookuptest::Control;
using lookuptest::Source;

// A row of each kind of value, and a row of nulls.
const char kValues[] =
    "table(column=(type=char(10) name=c dbname=\"c\") column=(type=number name=n dbname=\"n\") "
    "column=(type=date name=d dbname=\"d\") column=(type=datetime name=t dbname=\"t\") "
    "column=(type=decimal(2) name=m dbname=\"m\"))\r\n"
    "data(\"Abc\", 1.5, 2024-01-02, 2024-01-02 00:00:00, 3.25, "
    "\"abc\", 2, 2024-01-03, 2024-01-03 10:30:00, 4, "
    "null, null, null, null, null)\r\n";

TEST(DropChild, TheFirstRowHoldingAValue) {
  Control c(Source(kValues, ""));
  ASSERT_NE(c.in(), nullptr) << c.error();
  ASSERT_EQ(c.rows(), 3);
  const struct {
    int16_t column;
    const char* value;
    int32_t row;
  } cases[] = {
      {1, "abc", 2},  {1, "Abc", 1},        {1, "ab", 0},          {1, "", 3},  // texts byte for byte; empty: null
      {2, "2", 2},    {2, "1.50", 1},       {2, "x", 0},           {2, "", 3},  // numbers by value
      {5, "4.00", 2}, {5, "3.25", 1},       {5, "3.2", 0},                      // decimals too
      {3, "2024-01-03", 2},                 {3, "2024-01-09", 0},               // dates
      {4, "2024-01-02", 1},                 {4, "2024-01-03", 0},               // a date is a datetime at midnight
      {4, "2024-01-03 10:30:00", 2},        {4, "", 3},                         //
      {9, "abc", 0},                                                              // no such column
  };
  for (const auto& k : cases)
    EXPECT_EQ(rzFindRowByValue(c.window(), k.value, k.column), k.row) << k.column << " " << k.value;
}

// The child's rows for the typed search; labels in code page 932.
const char kLabels[] =
    "table(column=(type=long name=id dbname=\"id\") column=(type=char(20) name=label dbname=\"label\"))\r\n"
    "data(1, \"\x83\x41\x83\x43\", 2, \"\x83\x61\x83\x83\", 3, \"\x83\x5c\x83\x74\x83\x67\", 4, \"axb\", "
    "5, \"a.b\", 6, \"5000\", 7, \"5%off\", 8, \"'q\", 9, \"~~t\", 10, \"\x82\x81\x82\x82\")\r\n";

RZ_DDRZ record_for(const char* display, const char* data) {
  RZ_DDRZ r{};
  r.display_column = const_cast<char*>(display);
  r.data_column = const_cast<char*>(data);
  return r;
}

TEST(DropChild, TypedPrefixesMatchOnlyThemselves) {
  Control child(Source(kLabels, ""));
  ASSERT_NE(child.in(), nullptr) << child.error();
  ASSERT_EQ(child.rows(), 10);
  RZ_DDRZ record = record_for("label", "id");
  const struct {
    const char* typed;
    int32_t row;
    const char* why;
  } cases[] = {
      {"\x83\x61", 2, "the trail byte 0x61 is no letter to upper-case"},
      {"\x83\x5c", 3, "the trail byte 0x5C is no escape"},
      {"a.", 5, "a dot is no wildcard"},
      {"A.", 5, "upper-cased"},
      {"5%", 7, "a percent sign is no wildcard"},
      {"'", 8, "a quote"},
      {"~", 9, "the escape character"},
      {"\x82\x81", 10, "a full-width letter"},
      {"x", 0, "no row begins with it"},
      {"a\x83", 4, "a lead byte without its trail byte is left out"},
  };
  for (const auto& k : cases) {
    child.in()->row_store->currentRow = 0;
    EXPECT_EQ(codetable::search_typed(child.window(), &record, k.typed), k.row) << k.why;
  }
}

TEST(DropChild, TheTypedSearchGoesOnBehindTheCurrentRowAndWraps) {
  Control child(Source("table(column=(type=char(10) name=label dbname=\"label\"))\r\n"
                       "data(\"ab\", \"ac\", \"b\", \"ad\")\r\n",
                       ""));
  ASSERT_NE(child.in(), nullptr) << child.error();
  RZ_DDRZ record = record_for("label", nullptr);
  RZ_ROW_STORE* s = child.in()->row_store;
  const struct {
    int32_t current;  // 0-based
    bool selected;
    const char* typed;
    int32_t row;
  } cases[] = {
      {0, false, "a", 1},  // one character on an unselected current row: from that row
      {0, true, "a", 2},   // a selected one: from the next
      {0, false, "ac", 2}, // more characters: from the next
      {3, true, "a", 1},   // past the last row: from the first
      {2, true, "a", 4},   //
      {3, false, "ab", 1}, // nothing behind it: from the start again
  };
  for (const auto& k : cases) {
    s->currentRow = k.current;
    rzSelectRow(child.window(), 0, 0, 0);
    if (k.selected) rzSelectRow(child.window(), k.current + 1, 1, 0);
    EXPECT_EQ(codetable::search_typed(child.window(), &record, k.typed), k.row) << k.current << " " << k.typed;
  }
}

// An owner whose code column shows the child's label for its id.
const char kOwner[] =
    "table(column=(type=long name=code dbname=\"code\") column=(type=long name=rank dbname=\"rank\"))\r\n"
    "data(2, 7, 9, 8, null, null)\r\n";
const char kOwnerObjects[] =
    "column(name=code id=1 band=detail x=\"1\" y=\"1\" width=\"50\" height=\"10\" "
    "ddrz.name=d_child ddrz.displaycolumn=label ddrz.datacolumn=id)\r\n"
    "column(name=rank id=2 band=detail format=\"0.00\" x=\"60\" y=\"1\" width=\"50\" height=\"10\" "
    "ddrz.name=d_child ddrz.displaycolumn=score ddrz.datacolumn=id)\r\n";
const char kChild[] =
    "table(column=(type=long name=id dbname=\"id\") column=(type=char(20) name=label dbname=\"label\") "
    "column=(type=long name=score dbname=\"score\"))\r\n"
    "data(1, \"one\", 10, 2, \"two\", 20, 7, \"seven\", 70)\r\n";

TEST(DropChild, ItemsShowTheDisplayColumnOfTheirRow) {
  Control owner(Source(kOwner, kOwnerObjects));
  Control child(Source(kChild, ""));
  ASSERT_NE(owner.in(), nullptr) << owner.error();
  ASSERT_NE(child.in(), nullptr) << child.error();
  const struct {
    const char* column;
    int32_t row;
    const char* plain;  // null: not readable
    bool use_format;
    const char* expected;
  } cases[] = {
      {"code", 0, "2", false, "two"},
      {"code", 0, "2", true, "two"},      // a text display column is not formatted
      {"code", 1, "9", false, "9"},       // no row: the item itself
      {"code", 2, nullptr, false, ""},    // not readable
      {"rank", 0, "7", false, "70"},      //
      {"rank", 0, "7", true, "70.00"},    // the child's item in the owner's format
      {"rank", 1, "8", true, "8.00"},     // no row: the owner's item formatted
  };
  for (const auto& k : cases) {
    std::vector<char> text(static_cast<size_t>(rzTextScratchSize(owner.in())), 'x');
    codetable::child_display_text(owner.in(), child.window(), owner.named(k.column), k.row, k.plain, k.use_format,
                                  text.data());
    EXPECT_STREQ(text.data(), k.expected) << k.column << " " << k.row;
  }
}

}  // namespace
