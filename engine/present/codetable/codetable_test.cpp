// Code tables: the entries a values list gives, display texts turned into
// data values, and the display text of an item through its column's
// format and code table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codetable_local.h"
#include "kvrzentries.h"
#include "lookup_fixture.h"
#include "rows/api/rzitem.h"
#include "shdt.h"

namespace {

using lookuptest::Control;
using lookuptest::Source;

// The entries of a table as "display=value|...", "<none>" for no table.
std::string entries(const RZ_CODETABLE* t) {
  if (!t) return "<none>";
  std::string out;
  for (uint16_t i = 0; i < t->count; ++i) {
    if (i) out += '|';
    out += std::string(t->entries[i].display ? t->entries[i].display : "<null>") + "=" +
           (t->entries[i].value ? t->entries[i].value : "<null>");
  }
  return out;
}

TEST(CodeTable, ValuesListsGiveTheirEntries) {
  const struct {
    const char* values;  // null: no values list
    const char* style;   // the column object's edit style, null: no object
    const char* expected;
  } cases[] = {
      {"one\tone1/two\ttwo2/", "ddlb.limit=0", "one=one1|two=two2"},
      {"a//b\t3/", "ddlb.limit=0", "a/b=3"},
      {"/x\t1", "ddlb.limit=0", "x=1"},
      {"only/", "ddlb.limit=0", "only=only"},
      {"first\tv//w/second", "ddlb.limit=0", "first=v/w|second=second"},
      {"same\t1/same\t2/", "ddlb.limit=0", "same=1|same=2"},
      {nullptr, "ddlb.limit=0", ""},
      {nullptr, "edit.limit=0", "<none>"},
      {nullptr, nullptr, "<none>"},
      {"a\t1/", nullptr, "a=1"},
  };
  for (const auto& k : cases) {
    std::string column = "column=(type=char(10) name=c dbname=\"c\"";
    if (k.values) column += std::string(" values=\"") + k.values + "\"";
    std::string objects;
    if (k.style)
      objects = std::string("column(name=c id=1 band=detail x=\"1\" y=\"1\" width=\"50\" height=\"10\" ") + k.style +
                ")\r\n";
    Control c(Source("table(" + column + "))\r\n", objects));
    ASSERT_NE(c.in(), nullptr) << c.error();
    EXPECT_EQ(entries(rzColumnCodeTable(c.in(), 1)), k.expected) << (k.values ? k.values : "no values");
  }
}

// A column without a table keeps none while it is asked again and again,
// and gets its table once a change of its design calls for one: an edit
// made a drop-down list, a column object made for a column that had none,
// a values list, an entry set by the value functions.
TEST(CodeTable, AColumnWithoutATableGetsOneOnceItsDesignAsksForOne) {
  const char kObject[] = "column(name=c id=1 band=detail x=\"1\" y=\"1\" width=\"50\" height=\"10\" ";
  const struct {
    const char* name;
    const char* style;  // the column object's edit style, null: no object
    const char* modify;  // null: the value function sets an entry instead
    const char* expected;
  } cases[] = {
      {"edit made a drop-down list", "edit.limit=0", "c.ddlb.allowedit=yes", ""},
      {"an object for a column without one", nullptr,
       "create column(name=c id=1 band=detail x=\"1\" y=\"1\" width=\"50\" height=\"10\" ddlb.limit=0)", ""},
      {"an edit given a values list", "edit.limit=0", "c.values='one\tuno/'", "one=uno"},
      {"an entry set on an edit", "edit.limit=0", nullptr, "x=1"},
      {"an edit mask stays without", "editmask.mask=\"###\"", "c.editmask.mask='##'", "<none>"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string objects = k.style ? std::string(kObject) + k.style + ")\r\n" : "";
    Control c(Source("table(column=(type=char(10) name=c dbname=\"c\"))\r\n", objects));
    ASSERT_NE(c.in(), nullptr) << c.error();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rzColumnCodeTable(c.in(), 1), nullptr);
    if (k.modify) {
      char* error = rzModify(c.window(), k.modify);
      EXPECT_EQ(error, nullptr) << error;
      if (error) kvstg_fee(c.in()->pool, error);
    } else {
      EXPECT_EQ(rzSetColumnValue(c.window(), 1, "x\t1", 1), 0);
    }
    EXPECT_EQ(entries(rzColumnCodeTable(c.in(), 1)), k.expected);
  }
}

TEST(CodeTable, EntriesGrowTheTableByFiftyOneBeyondTheIndex) {
  Control c(Source("table(column=(type=char(10) name=c dbname=\"c\"))\r\n", ""));
  RZ_INSTANCE* in = c.in();
  ASSERT_NE(in, nullptr) << c.error();
  RZ_CODETABLE* t = rzCodeTableAppend(in, nullptr, 0, "first", 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->capacity, 51);
  EXPECT_EQ(t->count, 1);
  EXPECT_EQ(t->byDisplay, nullptr) << "a new table has no hashes";
  t = rzCodeTableAppend(in, t, 0, "1", 1);
  t = rzCodeTableAppend(in, t, 50, "last", 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->capacity, 51) << "the last entry of the room";
  t = rzCodeTableAppend(in, t, 60, "far", 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->capacity, 111);
  EXPECT_EQ(t->count, 61);
  t = rzCodeTableAppend(in, t, 3, "near", 1);
  EXPECT_EQ(t->count, 61) << "an index below the count leaves it";
  EXPECT_STREQ(t->entries[0].display, "first");
  EXPECT_STREQ(t->entries[0].value, "1");
  EXPECT_STREQ(t->entries[3].value, "near");
  EXPECT_STREQ(t->entries[50].display, "last");
  EXPECT_STREQ(t->entries[60].display, "far");
  EXPECT_EQ(t->entries[59].display, nullptr) << "the new entries are cleared";
  rzCodeTableFree(in, t);
}

TEST(CodeTable, AMidnightDateTimeIsFoundInBothSpellings) {
  Control c(Source("table(column=(type=datetime name=d dbname=\"d\" "
                   "values=\"New Year\t2024-01-01 00:00:00/Noon\t2024-01-01 12:00:00/\"))\r\n",
                   ""));
  ASSERT_NE(c.in(), nullptr) << c.error();
  const RZ_CODETABLE* t = rzColumnCodeTable(c.in(), 1);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->count, 3) << entries(t) << ": a second entry for the midnight value only";
  EXPECT_STREQ(t->entries[2].display, "New Year");
  EXPECT_STRNE(t->entries[2].value, t->entries[0].value);
  SH_TIME first{}, second{};
  ASSERT_EQ(shdtParse(&first, t->entries[0].value, SHDT_DATETIME), 0);
  ASSERT_EQ(shdtParse(&second, t->entries[2].value, SHDT_DATETIME), 0) << t->entries[2].value;
  EXPECT_EQ(first.year, second.year);
  EXPECT_EQ(first.month, second.month);
  EXPECT_EQ(first.day, second.day);
  EXPECT_EQ(second.hour | second.minute | second.second, 0);
  // Looked up by the other spelling, the value hash finds the entry.
  const auto* found = static_cast<const RZ_CODE_ENTRY*>(shhash_search_unique(t->byValue, t->entries[2].value));
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->display, "New Year");
}

TEST(CodeTable, DisplayTextsTurnIntoTheirDataValues) {
  Control c(Source("table(column=(type=char(10) name=c dbname=\"c\" "
                   "values=\"one\t1/none\tNULL!/dup\tfirst/dup\tsecond/\"))\r\n",
                   "column(name=c id=1 band=detail x=\"1\" y=\"1\" width=\"50\" height=\"10\" ddlb.limit=0)\r\n"));
  RZ_INSTANCE* in = c.in();
  ASSERT_NE(in, nullptr) << c.error();
  const struct {
    const char* text;
    const char* expected;  // null: the null value
  } cases[] = {{"one", "1"}, {"zzz", "zzz"}, {"none", nullptr}, {"dup", "first"}, {"", ""}, {"ONE", "ONE"}};
  for (const auto& k : cases) {
    char* value = rzCodeTableTextToValue(in, kvstg_strdup(in->pool, k.text, in->sub), 1);
    if (!k.expected) {
      EXPECT_EQ(value, nullptr) << k.text;
    } else {
      ASSERT_NE(value, nullptr) << k.text;
      EXPECT_STREQ(value, k.expected) << k.text;
    }
    kvstg_fee(in->pool, value);
  }
  EXPECT_EQ(rzCodeTableTextToValue(in, nullptr, 1), nullptr);
}

// Numbers with a format and a code table, a text with a format, and a
// text whose null item has an entry.
const char kShown[] =
    "table(column=(type=number name=n dbname=\"n\" values=\"one\t1/\") "
    "column=(type=char(20) name=s dbname=\"s\" values=\"Short one\tshort/\") "
    "column=(type=number name=code dbname=\"code\" values=\"one\t1/two\t2/a//b\t3/\") "
    "column=(type=char(5) name=nv dbname=\"nv\" values=\"(none)\tnull!/ex\tx/\"))\r\n"
    "data(1, \"short\", 1, null, 2, \"plain\", 3, \"x\", 3, null, 4, \"y\")\r\n";
const char kShownObjects[] =
    "column(name=n id=1 band=detail format=\"0.00\" x=\"1\" y=\"1\" width=\"50\" height=\"10\")\r\n"
    "column(name=s id=2 band=detail format=\"@@-@@@\" x=\"60\" y=\"1\" width=\"50\" height=\"10\")\r\n"
    "column(name=code id=3 band=detail x=\"120\" y=\"1\" width=\"50\" height=\"10\")\r\n"
    "column(name=nv id=4 band=detail x=\"180\" y=\"1\" width=\"50\" height=\"10\")\r\n";

std::string shown(RZ_INSTANCE* in, RZ_OBJECT* o, int32_t row) {
  std::vector<char> text(static_cast<size_t>(rzTextScratchSize(in)), 'x');
  rzCodeTableDisplayText(in, text.data(), row, o);
  return text.data();
}

TEST(CodeTable, ItemsShowTheirEntrysDisplayText) {
  Control c(Source(kShown, kShownObjects));
  RZ_INSTANCE* in = c.in();
  ASSERT_NE(in, nullptr) << c.error();
  ASSERT_EQ(c.rows(), 3);
  const struct {
    const char* name;
    int32_t row;
    const char* expected;
  } cases[] = {
      {"n", 0, "one"},        // "1.00" is no data value; "1" in the default number format is
      {"n", 1, "2.00"},       // no entry: the formatted value
      {"s", 0, "sh-ort"},     // the formatted text is what is looked up
      {"s", 1, "pl-ain"},     //
      {"code", 0, "one"},     //
      {"code", 1, "a/b"},     // a doubled slash in a display text
      {"code", 2, "4"},       //
      {"nv", 0, "(none)"},    // a null item shows the "null!" entry's text
      {"nv", 1, "ex"},        //
      {"nv", 2, "y"},         //
      {"n", 3, ""},           // past the rows
  };
  for (const auto& k : cases) EXPECT_EQ(shown(in, c.named(k.name), k.row), k.expected) << k.name << " " << k.row;
}

}  // namespace
