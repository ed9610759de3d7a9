// The crosstab's definition texts and its working record: plain names and
// aggregate values, the source names, the crosstab-data table's label
// lists, and the column groups, closing levels and subtotal columns that
// the grouping of a definition leaves.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/api/rzcrosstab.h"
#include "core/api/rzgeometry.h"
#include "core/api/rztable.h"
#include "kvplat_base.h"
#include "kvrzentries.h"
#include "persist/api/rzcrosstabcalc.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"
#include "xtab_local.h"

namespace {

// A text of these sources (UTF-8) as the engine keeps it (code page 932).
std::string cp(const std::string& utf8) {
  // Twice the UTF-8 length is ample, as no character takes more bytes in code page 932 than in
  // UTF-8; the extra byte holds the terminator even for an empty text.
  std::vector<char> out(utf8.size() * 2 + 1);
  return kvplat_utf8_to_cp932(utf8.c_str(), -1, out.data(), static_cast<int>(out.size())) >= 0 ? out.data() : "?";
}

TEST(CrosstabTexts, PlainNamesAndAggregateValues) {
  // The two long names stand on either side of the 40-byte limit. The second byte of ソ in code
  // page 932 is 0x5C, the backslash, so that name checks that a trail byte is not taken for a
  // character.
  const struct {
    const char* text;
    int notPlain;
  } names[] = {
      {"amount", 0}, {"a_b$1", 0}, {"金額", 0}, {"ソ表", 0}, {"1st", 1}, {"_x", 1}, {"a+b", 1}, {"f(x)", 1},
      {"a:b", 1}, {"it's", 1}, {"a\"b", 1}, {"x%", 1}, {"a=b", 1}, {"a-b", 1}, {"a/b", 1}, {"a*b", 1},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 0}, {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 1},
  };
  for (const auto& n : names) EXPECT_EQ(rzIsNotPlainName(cp(n.text).c_str()), n.notPlain) << n.text;
  // The short entries pin the length test: "sum(a" has five bytes and fails, "count(" has six and
  // passes. "Sum(a)" shows that case matters, and "count" that the parenthesis is part of the
  // prefix.
  const struct {
    const char* text;
    int aggregate;
  } values[] = {
      {"count(", 1}, {"sum(ab", 1}, {"sum(a", 0}, {"sum(", 0}, {"avg(x)", 1}, {"min(b for crosstab)", 1}, {"max(b)", 1},
      {"Sum(a)", 0}, {"total(a)", 0}, {"amount", 0}, {"count", 0},
  };
  for (const auto& v : values) EXPECT_EQ(rzCrosstabIsAggregateValue(v.text), v.aggregate) << v.text;
}

// A crosstab control with a text, a number and a date column.
std::string crosstab_source(const std::string& crosstab, const std::string& data = "") {
  // The three table columns are what the tests below read as column[1] to column[3]. The data
  // block is left out when no data is given, and crosstabonly=yes is spelled out here because a
  // later test replaces exactly that text.
  return "release 7;\r\nrowscriber(units=1 processing=4)\r\ndetail(height=20)\r\ntable("
         "column=(type=char(10) name=y dbname=\"y\") column=(type=char(10) name=q dbname=\"q\")"
         " column=(type=number name=amount dbname=\"amount\"))\r\n" +
         (data.empty() ? "" : "data(" + data + ")\r\n") + "crosstab(band=foreground crosstabonly=yes " + crosstab +
         ")\r\n";
}

std::vector<std::string> names_of(RZ_INSTANCE* in, const char* text) {
  auto* object = reinterpret_cast<RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(in));
  // The object only borrows the test's text. Its own pointer is put back before the result is
  // looked at, so the early return for a null list cannot leave the object pointing at a text that
  // is about to go away.
  char* saved = object->source_names;
  object->source_names = const_cast<char*>(text);
  SH_LIST* list = rzBuildCrosstabSourceList(in);
  object->source_names = saved;
  std::vector<std::string> out;
  // A refused list comes back as null; the marker keeps it apart from a list that has names.
  if (!list) return {"(none)"};
  for (char* n = static_cast<char*>(shlist_get_first(list)); n; n = static_cast<char*>(shlist_get_next(list)))
    out.push_back(n);
  // The names were copied into strings above, so the list can be deleted before they are compared.
  rzDeleteCrosstabSourceList(in, list);
  return out;
}

TEST(CrosstabTexts, SourceNames) {
  // One instance serves all the cases, because names_of restores the object after each.
  rztest::Compiled c(crosstab_source("columns=\"y\" rows=\"q\" values=\"sum(amount for crosstab)\"").c_str());
  ASSERT_NE(c.instance, nullptr);
  // The longest accepted source name has 41 characters, one more than rzIsNotPlainName allows.
  const std::string long41(41, 'n'), long42(42, 'n');
  using V = std::vector<std::string>;
  // One bad name refuses the whole list. A trailing comma is tolerated, but an empty name in the
  // middle or a blank before a comma is not; reserved words and repeated names are matched without
  // regard to case.
  const struct {
    std::string text;
    V names;
  } cases[] = {
      {"a, b,c", V{"a", "b", "c"}},
      {"a, b,", V{"a", "b"}},
      {"a,,b", V{"(none)"}},
      {"a ,b", V{"(none)"}},
      {"a, DATA", V{"(none)"}},
      {"Column", V{"(none)"}},
      {"Rowscriber, x", V{"(none)"}},
      {"Amount, amount", V{"(none)"}},
      {long41, V{long41}},
      {long42, V{"(none)"}},
      {"1a", V{"(none)"}},
      {"_a", V{"(none)"}},
      {"金額, ｶﾅ, x$_9", V{"金額", "ｶﾅ", "x$_9"}},
      {"", V{"(none)"}},
  };
  for (const auto& k : cases) {
    V want;
    // The list is built from a code page 932 text, so the expected names are converted the same
    // way before comparing.
    for (const std::string& n : k.names) want.push_back(cp(n));
    EXPECT_EQ(names_of(c.instance, cp(k.text).c_str()), want) << k.text;
  }
  // Applied only when there is a name per column.
  RZ_CROSSTAB_OBJ* object = reinterpret_cast<RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(c.instance));
  // Two names for three columns: nothing is renamed, not even the first two.
  object->source_names = kvstg_strdup(c.instance->pool, "Year, Quarter", nullptr);
  rzRefreshCrosstabSourceList(c.instance);
  EXPECT_STREQ(c.instance->row_store->column[1].name, "y");
  // With the third name the count matches, and the first and last columns show that the names were
  // applied by position.
  object->source_names = kvstg_strdup(c.instance->pool, "Year, Quarter, Sales", nullptr);
  rzRefreshCrosstabSourceList(c.instance);
  EXPECT_STREQ(c.instance->row_store->column[1].name, "Year");
  EXPECT_STREQ(c.instance->row_store->column[3].name, "Sales");
}

// The compile itself names the table of a crosstab that is not
// crosstab-only by its source names, before any retrieval.
TEST(CrosstabTexts, TheCompileAppliesTheSourceNames) {
  // Only the first case renames. The others fail for one reason each: too few names, a reserved
  // word in the list, and a crosstab that is crosstab-only.
  const struct {
    const char* only;
    const char* names;
    const char* first;
    const char* third;
  } cases[] = {
      {"no", "Year, Quarter, Sales", "Year", "Sales"},
      {"no", "Year, Quarter", "y", "amount"},
      {"no", "Year, Quarter, data", "y", "amount"},
      {"yes", "Year, Quarter, Sales", "y", "amount"},
  };
  for (const auto& k : cases) {
    std::string text = crosstab_source(std::string("sourcenames=\"") + k.names +
                                       "\" columns=\"y\" rows=\"q\" values=\"sum(amount for crosstab)\"");
    const std::string only = std::string("crosstabonly=") + k.only;
    // The source helper always writes crosstabonly=yes, so the option is swapped in the finished
    // text; for the "yes" case the replacement changes nothing.
    text.replace(text.find("crosstabonly=yes"), strlen("crosstabonly=yes"), only);
    SCOPED_TRACE(only + " " + k.names);
    rztest::Compiled c(text.c_str());
    ASSERT_NE(c.instance, nullptr) << c.error;
    // Checked first so that unchanged names in the later cases cannot come from a compile that
    // made no crosstab at all.
    ASSERT_EQ(c.instance->presentation_style, RZ_STYLE_CROSSTAB);
    EXPECT_STREQ(c.instance->row_store->column[1].name, k.first);
    EXPECT_STREQ(c.instance->row_store->column[3].name, k.third);
  }
}

TEST(CrosstabTexts, LabelListsOfTheCrosstabData) {
  rztest::Compiled c(crosstab_source("columns=\"y, q\" rows=\"y\" values=\"sum(amount for crosstab)\"").c_str());
  ASSERT_NE(c.instance, nullptr);
  RZ_INSTANCE* in = c.instance;
  // Row column y; value columns q and amount: two value columns.
  const struct {
    const char* name;
    std::vector<const char*> lines;
    // 0 when the labels were loaded, 1 when the lines were refused.
    int answer;
    std::vector<std::string> labels;  // per value column, outermost first, joined by "/"
  } cases[] = {
      {"one line", {"Q1\tQ2"}, 0, {"Q1", "Q2"}},
      {"two lines", {"Q1\tQ2", "2001 1\t2002 1"}, 0, {"2001/Q1", "2002/Q2"}},
      {"a run over both", {"Q1\tQ2", "two words 2"}, 0, {"two words/Q1", "two words/Q2"}},
      {"an item without a blank is passed over", {"Q1\tQ2", "x\t2001 2"}, 0, {"2001/Q1", "2001/Q2"}},
      {"counts one column short", {"Q1\tQ2", "2001 1"}, 1, {}},
      {"a count past the columns", {"Q1\tQ2", "2001 3"}, 1, {}},
      {"a count that is no number", {"Q1\tQ2", "2001 1x\t2002 1"}, 1, {}},
      {"a negative count", {"Q1\tQ2", "2001 -1\t2002 3"}, 1, {}},
      {"line 0 short of a column", {"Q1", "2001 2"}, 1, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Starts from null for each case, so no line of an earlier case is left in the list; each call
    // then extends what the previous one returned.
    RZ_CROSSTAB_DATA* data = nullptr;
    for (size_t i = 0; i < k.lines.size(); ++i)
      data = rzCrosstabDataSet(in->pool, nullptr, data, static_cast<int32_t>(i),
                               kvstg_strdup(in->pool, k.lines[i], nullptr));
    in->row_store->crosstabData = data;
    ASSERT_EQ(rzCrosstabLoadLabels(in, 1, 1), k.answer);
    // A refused case has no labels to compare.
    if (k.answer) continue;
    for (size_t v = 0; v < k.labels.size(); ++v) {
      // Column 1 is the row column, so the value columns start at 2.
      const RZ_CROSSTAB_LABELS* labels = in->crosstab_columns->column[2 + v].labels;
      ASSERT_NE(labels, nullptr);
      std::string joined;
      for (uint16_t t = 0; t < labels->count; ++t) joined += (t ? "/" : "") + std::string(labels->text[t]);
      EXPECT_EQ(joined, k.labels[v]);
      EXPECT_EQ(in->crosstab_columns->column[2 + v].group, 1);
    }
  }
}

// Year, quarter and amount rows: 2001 has Q1 and Q2, 2002 Q1 to Q3.
const char kRows[] =
    "\"2002\", \"Q3\", 1, \"2001\", \"Q2\", 2, \"2001\", \"Q1\", 3, \"2002\", \"Q1\", 4, \"2002\", \"Q2\", 5, "
    "\"2001\", \"Q1\", 6, \"2002\", \"Q3\", 7";

TEST(CrosstabRecord, ColumnGroupsOfADefinition) {
  rztest::Compiled c(crosstab_source("columns=\"y, q\" rows=\"y\" values=\"sum(amount for crosstab), "
                                     "count(amount for crosstab)\"",
                                     kRows)
                         .c_str());
  ASSERT_NE(c.instance, nullptr);
  RZ_INSTANCE* in = c.instance;
  HWND window = rzCreateWindow(nullptr, "control", 0, 0, 0, 200, 100, nullptr, nullptr, nullptr, in);
  ASSERT_TRUE(window);
  RZ_ROW_STORE* store = in->row_store;
  ASSERT_EQ(store->primaryCount, 7);
  auto* object = reinterpret_cast<RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(in));
  RZ_CROSSTAB_DEF* record = rzCrosstabRecordNew(in, "test", rzxtab::kPurposeDefinition, object);
  ASSERT_NE(record, nullptr);
  record->evaluate = 1;
  // The number of aggregates is set before the grouping runs, as the static rebuild also does.
  record->aggregateValues = rzCrosstabCountAggregates(object);
  EXPECT_EQ(record->aggregateValues, 2);
  // Stands in for the level of the one row expression, so the levels made by the grouping start at
  // index 1.
  ASSERT_NE(rzCrosstabAddLevel(in, record), nullptr);
  record->rowLevels = 1;
  // The grouping reorders the row pointers it is given. It works on a copy, and the store points
  // at that copy meanwhile, so the store's own array keeps its order.
  std::vector<RZ_ROW*> snapshot(store->primaryRows, store->primaryRows + store->primaryCount);
  RZ_ROW** own = store->primaryRows;
  store->primaryRows = snapshot.data();
  rzCrosstabGroupData(in, record, snapshot.data(), 7);
  // Put back before the assertions below: a failing one leaves the test, and the store would then
  // point into a destroyed vector.
  store->primaryRows = own;
  // Five column groups of two values each after the row level.
  ASSERT_EQ(record->levelCount, 1 + 5 * 2);
  const char* expected[][2] = {{"2001", "Q1"}, {"2001", "Q2"}, {"2002", "Q1"}, {"2002", "Q2"}, {"2002", "Q3"}};
  for (int g = 0; g < 5; ++g)
    for (int v = 0; v < 2; ++v) {
      // Groups follow each other with their values side by side: group 3 (2002, Q2) with value 1
      // is level 1 + 3 * 2 + 1 = 8.
      const RZ_CROSSTAB_LEVEL* level = record->levels[1 + g * 2 + v];
      SCOPED_TRACE(g * 2 + v);
      EXPECT_STREQ(level->name, expected[g][1]);
      EXPECT_STREQ(level->labels[0].text, expected[g][0]);
      EXPECT_STREQ(level->labels[1].text, expected[g][1]);
      EXPECT_STREQ(level->labels[1].path, "") << "paths only with three column expressions";
      // The index depends on the value alone, not on the group: after the one row column, the sum
      // has index 2 and the count index 3 in all five groups.
      EXPECT_EQ(level->index, 1 + v + 1);
      EXPECT_EQ(level->type, RZ_TYPE_NUMBER);
      // The last value of each year's last quarter closes the year.
      EXPECT_EQ(level->closingLevels, (v == 1 && (g == 1 || g == 4)) ? 1 : 0);
    }
  // Two years with two aggregates each give four.
  EXPECT_EQ(record->subtotalColumns, 2 * 2) << "per outer group one subtotal per aggregate";
  EXPECT_EQ(record->groupCount, 5);
  // Source rows per group, in the sorted order of the groups: 2001 Q1 and 2002 Q3 occur twice in
  // the data, the others once, which adds up to the seven rows.
  const uint32_t sizes[] = {2, 1, 1, 1, 2};
  ASSERT_NE(record->groupSizes, nullptr);
  for (int g = 0; g < 5; ++g) EXPECT_EQ(record->groupSizes[g], sizes[g]);
  EXPECT_EQ(record->overflow, 0u);
  rzCrosstabRecordFree(record);
  DestroyWindow(window);
}

TEST(CrosstabRecord, NoLevelPastTheCapacity) {
  rztest::Compiled c(crosstab_source("columns=\"q\" rows=\"y\" values=\"sum(amount for crosstab)\"").c_str());
  ASSERT_NE(c.instance, nullptr);
  auto* object = reinterpret_cast<RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(c.instance));
  RZ_CROSSTAB_DEF* record = rzCrosstabRecordNew(c.instance, "test", rzxtab::kPurposeDefinition, object);
  for (int i = 0; i < rzxtab::kLevelCapacity; ++i) ASSERT_NE(rzCrosstabAddLevel(c.instance, record), nullptr);
  EXPECT_EQ(record->overflow, 0u);
  // The call past the limit must fail, set the mark and leave the level count as it was.
  EXPECT_EQ(rzCrosstabAddLevel(c.instance, record), nullptr);
  EXPECT_EQ(record->overflow, 1u);
  EXPECT_EQ(record->levelCount, rzxtab::kLevelCapacity);
  // Cells grow past the first allocation and keep their order.
  for (int i = 0; i < 3000; ++i)
    ASSERT_EQ(rzCrosstabAddCell(c.instance, record, 0, reinterpret_cast<RZ_CROSSTAB_CELL*>(i * 4 + 4)), 1);
  EXPECT_EQ(record->levels[0]->cellCount, 3000u);
  // The cells are made-up pointers that are compared but never followed; cell i holds i * 4 + 4,
  // so cell 499 must still hold 2000 after all the reallocations.
  for (int i = 0; i < 3000; i += 499) EXPECT_EQ(record->levels[0]->cells[i], reinterpret_cast<RZ_CROSSTAB_CELL*>(i * 4 + 4));
  rzCrosstabRecordFree(record);
}

TEST(CrosstabRecord, IndexKeysOfPartsThatJoinAlike) {
  KVSTG_POOL* pool = kvstg_begin(0);
  auto key = [pool](std::initializer_list<const char*> parts) {
    // A new key starts as a null text with zero capacity and length; the appends allocate and
    // extend it through these three variables.
    char* text = nullptr;
    DWORD capacity = 0, length = 0;
    for (const char* p : parts) rzCrosstabKeyAppend(&text, &capacity, &length, pool, nullptr, p);
    // Copied out before the pool takes the text back.
    std::string out = text ? text : "";
    kvstg_fee(pool, text);
    return out;
  };
  // "2:ab1:c" against "1:a2:bc"; without the lengths both would read "abc".
  EXPECT_NE(key({"ab", "c"}), key({"a", "bc"}));
  // An empty part still leaves its "0:", so its position counts: "0:1:x" against "1:x0:".
  EXPECT_NE(key({"", "x"}), key({"x", ""}));
  EXPECT_EQ(key({"ab", "c"}), key({"ab", "c"}));
  // A part that looks like a prefix is not mistaken for one: "3:1:a" against "1:11:a".
  EXPECT_NE(key({"1:a"}), key({"1", "a"}));
  kvstg_end(pool);
}

}  // namespace
