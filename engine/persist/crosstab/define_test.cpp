// A crosstab defined from a control's rows (rzCrosstabDef): the new control
// has one value column per column group and value, its totals as
// computes, and its retrieval computes cells equal to the database's
// GROUP BY; the refusals of both entry points; a dynamic definition's one
// placeholder group.
#include "box_watch.h"
#include "core/api/rzcrosstab.h"
#include "core/api/rzeval.h"
#include "core/api/rzparser.h"
#include "core/api/rzentries.h"
#include "core/api/rzgeometry.h"
#include "xtab_fixture.h"

#include <set>

namespace {

using namespace xtabtest;

// A control of crosstab presentation over s whose crosstab object (not
// crosstab-only, so that its retrieval shows the rows themselves) holds the
// lists.
std::string grid_source(const std::string& lists) {
  // The columns are numbered from 1 in the order written: region 1, city 2, q 3, y 4, amount 5.
  // The tests choose just the crosstab's three lists, which are spliced into the last line.
  return "release 7;\r\nrowscriber(units=1 processing=4)\r\nheader(height=20)\r\nsummary(height=0)\r\n"
         "footer(height=0)\r\ndetail(height=20)\r\ntable(column=(type=char(20) name=region dbname=\"region\")"
         " column=(type=char(20) name=city dbname=\"city\") column=(type=char(4) name=q dbname=\"q\")"
         " column=(type=char(4) name=y dbname=\"y\") column=(type=number name=amount dbname=\"amount\")"
         " retrieve=\"SELECT region, city, q, y, amount FROM s\")\r\n"
         "crosstab(band=foreground " + lists + ")\r\n";
}

// Owns the window a definition returns and destroys it at the end of the scope, also when a failed
// ASSERT leaves the test early. A refused definition leaves the window null, and nothing is
// destroyed.
struct Made {
  HWND window = nullptr;
  RZ_INSTANCE* in = nullptr;
  ~Made() {
    if (window) DestroyWindow(window);
  }
};

class DefinitionTest : public CrosstabTest {
 protected:
  // The labels of the new control's value column, joined by \x1f.
  static std::string labels_of(RZ_INSTANCE* in, int16_t c) {
    const RZ_CROSSTAB_COLUMNS* map = in->crosstab_columns;
    // A control without a column map, or a column at or past the map's count, has no labels and
    // yields an empty string.
    const RZ_CROSSTAB_LABELS* labels = map && c < map->count ? map->column[c].labels : nullptr;
    std::string out;
    for (uint16_t k = 0; labels && k < labels->count; ++k) out += (k ? "\x1f" : "") + utf8(labels->text[k]);
    return out;
  }
};

TEST_F(DefinitionTest, AStaticDefinitionComputesWhatTheDatabaseGroups) {
  make_database(kSourceRows);
  // Two column expressions and two values: each pair of y and q makes one group, and each group
  // gives a sum column followed by a count column.
  make_control(grid_source("columns=\"y, q\" rows=\"region\" values=\"sum(amount for crosstab), count(amount for "
                           "crosstab)\""));
  attach();
  ASSERT_EQ(retrieve(), 400);
  Made made;
  made.window = rzCrosstabDef(in_, &made.in);
  ASSERT_TRUE(made.window);
  ASSERT_NE(made.in, nullptr);
  EXPECT_EQ(made.in->presentation_style, RZ_STYLE_CROSSTAB);
  // Python's groups: 3 years of 4 quarters and a null quarter each.
  const std::string groups = db_.python("print(len(list(c.execute('select distinct y, q from s'))))\n");
  const int count = std::stoi(groups);
  RZ_ROW_STORE* store = made.in->row_store;
  // Cell 0 is no output column and cell 1 is the row level, so values start at cell 2. With 3
  // years times 5 quarters, null included, there are 15 groups and 1 + 1 + 15 * 2 = 32 cells.
  ASSERT_EQ(store->cellCount, 1 + 1 + count * 2);
  // The new control retrieves over the same database and computes its cells.
  made.in->row_store->transaction = t_;
  const int32_t rows = rzRetrieve(made.window, nullptr, 0);
  const std::string program =
      "for r in c.execute('select region, y, q, total(amount), count(amount) from s group by region, y, q'):\n"
      "    print('\\t'.join('' if v is None else ('%.10g' % v if isinstance(v, (int, float)) else v) for v in r))\n";
  // Keyed by region, a bar, then y and q joined by \x1f, the form in which labels_of gives a
  // column's labels. The value holds the sum first and the count second.
  std::map<std::string, std::vector<std::string>> expected;
  std::set<std::string> regions;
  for (const std::string& line : split(db_.python(program), '\n')) {
    const std::vector<std::string> p = split(line + "\t", '\t');
    // Skips a line without all five fields, such as a blank one.
    if (p.size() < 5) continue;
    expected[p[0] + "|" + p[1] + "\x1f" + p[2]] = {p[3], p[4]};
    regions.insert(p[0]);
  }
  // The crosstab has one row for each distinct region.
  ASSERT_EQ(rows, static_cast<int32_t>(regions.size()));
  // The fixture's cell takes no control and reads through in_, so in_ points at the new control
  // while its cells are compared and is put back afterwards.
  RZ_INSTANCE* saved = in_;
  in_ = made.in;
  for (int32_t r = 0; r < rows; ++r) {
    const std::string region = cell(r, 1);
    for (int16_t c = 2; c < store->cellCount; ++c) {
      const auto found = expected.find(region + "|" + labels_of(made.in, c));
      // The remainder picks the value within a group: cell 4 gives 0, the sum, and cell 5 gives 1,
      // the count of the same group. A region with no source row for a group has no entry in the
      // map, and its cell must read None.
      const std::string want = found == expected.end() ? "None" : found->second[(c - 2) % 2];
      EXPECT_EQ(cell(r, c), want) << region << " " << labels_of(made.in, c);
    }
  }
  // The grand total of the sums is a compute of the new control.
  RZ_STATEMENT* total = rzParseExpr(made.in, "crosstabsum(1)", RZX_STMT_NUM);
  ASSERT_NE(total, nullptr);
  in_ = saved;
  const std::string sums = db_.python(
      "for r in c.execute('select region, total(amount) from s group by region'):\n"
      "    print(('' if r[0] is None else r[0]) + '\\t' + '%.10g' % r[1])\n");
  std::map<std::string, std::string> by_region;
  for (const std::string& line : split(sums, '\n')) {
    const std::vector<std::string> p = split(line, '\t');
    if (p.size() == 2) by_region[p[0]] = p[1];
  }
  // The region is read through the new control, then in_ is restored before the evaluation, which
  // gets its control, row and store from the context instead.
  for (int32_t r = 0; r < rows; ++r) {
    in_ = made.in;
    const std::string region = cell(r, 1);
    in_ = saved;
    const RZ_EVAL_CONTEXT context{made.in, r, made.in->row_store};
    char text[64];
    // The same %.10g as in the Python program, so that equal numbers compare as equal text.
    snprintf(text, sizeof text, "%.10g", rzEvalNumber(total, &context));
    // A region the database did not report would be looked up as an empty string and fail against
    // the printed number.
    EXPECT_EQ(text, by_region[region]) << region;
  }
}

TEST_F(DefinitionTest, RefusalsAndTheDynamicPlaceholder) {
  make_database(kSourceRows);
  // The rows field says whether the control is retrieved first, the last two which entry point
  // must succeed. Without rows the two differ: the static definition needs at least one primary
  // row to form its groups, the dynamic one just a row store.
  const struct {
    const char* name;
    std::string lists;
    bool rows;
    bool made_static, made_dynamic;
  } cases[] = {
      {"no rows", "columns=\"q\" rows=\"region\" values=\"sum(amount for crosstab)\"", false, false, true},
      {"an empty value list", "columns=\"q\" rows=\"region\" values=\"\"", true, false, false},
      {"a list that does not parse", "columns=\"q\" rows=\"nosuch\" values=\"sum(amount for crosstab)\"", true,
       false, false},
      {"all three lists", "columns=\"y, q\" rows=\"region\" values=\"sum(amount for crosstab)\"", true, true, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(grid_source(k.lists).c_str(), nullptr, nullptr, 0));
    // A source that the compiler already rejects counts as a refusal, so it is accepted where
    // neither definition was expected.
    if (!in_) {
      EXPECT_FALSE(k.made_static || k.made_dynamic) << "a definition that does not compile";
      continue;
    }
    control_ = rzCreateWindow(nullptr, "control", WS_CHILD, 0, 0, 300, 200, parent_, reinterpret_cast<HMENU>(7),
                              nullptr, in_);
    attach();
    if (k.rows) {
      ASSERT_EQ(retrieve(), 400);
    }
    // Both definitions run on the same control, the static one first. Being local to the loop
    // body, the two new windows go at the end of each round, after the source control.
    Made a, b;
    a.window = rzCrosstabDef(in_, &a.in);
    // Window and instance must agree: a refusal returns null and also leaves the out parameter
    // null.
    EXPECT_EQ(a.window != nullptr, k.made_static);
    EXPECT_EQ(a.in != nullptr, k.made_static);
    b.window = rzCrosstabDefDynamic(in_, &b.in);
    EXPECT_EQ(b.window != nullptr, k.made_dynamic);
    if (b.in) {
      // One row column and one placeholder group; the flag and the select
      // go to the new control.
      EXPECT_EQ(b.in->row_store->cellCount, 1 + 1 + 1);
      auto* object = reinterpret_cast<RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(b.in));
      ASSERT_NE(object, nullptr);
      EXPECT_EQ(object->dynamic, 1);
      ASSERT_NE(b.in->row_store->select, nullptr);
      EXPECT_STREQ(b.in->row_store->select, in_->row_store->select);
    }
    // Each case compiles and attaches a control of its own, so the connection and window are
    // released here and their pointers cleared before the next round.
    DBI_Disconnect(t_);
    t_ = nullptr;
    DestroyWindow(control_);
    control_ = nullptr;
  }
}

TEST_F(DefinitionTest, MoreThan300OutputColumnsAreCutAndSaySo) {
  // Gives 310 rows with 310 different q values, k000 to k309, spread over the two regions r0 and
  // r1. That is more column groups than the level limit allows.
  make_database(
      "c.execute('create table s (region varchar(20), city varchar(20), q varchar(4), y varchar(4), amount double)')\n"
      "c.executemany('insert into s values (?, ?, ?, ?, ?)', [('r%d' % (i % 2), 'c', 'k%03d' % i, '2001', i) for i in "
      "range(310)])\n"
      "c.commit()\n");
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "boxes suppressed" : "boxes shown");
    make_control(grid_source("columns=\"q\" rows=\"region\" values=\"sum(amount for crosstab)\""));
    attach();
    ASSERT_EQ(retrieve(), 310);
    // Set on the source control before the definition, because that is the control whose flag
    // decides whether the overflow message is shown.
    if (quiet) in_->state2 |= RZ_SF2_NO_USER_INTERFACE;
    rztest::BoxWatch boxes;
    Made made;
    made.window = rzCrosstabDef(in_, &made.in);
    ASSERT_TRUE(made.window);
    // The row level and 299 groups fill the 300 levels.
    EXPECT_EQ(made.in->row_store->cellCount, 1 + 1 + 299);
    // The cut is the same in both rounds, 11 of the 310 groups being dropped; the flag changes
    // just whether the box appears.
    EXPECT_EQ(boxes.count, quiet ? 0 : 1);
    if (!quiet) {
      EXPECT_EQ(boxes.text, cp932("警告: クロスタブが保持できるのは、 300 カラムまでです。"));
    }
    DBI_Disconnect(t_);
    t_ = nullptr;
    DestroyWindow(control_);
    control_ = nullptr;
  }
}

// The labels pass through the generated syntax of the new control, so quotes, tildes and
// double-byte characters must survive being written and parsed again.
TEST_F(DefinitionTest, LabelsWithQuotesAndTildesComeBackAsTheyWere) {
  make_database(kSourceRows);
  make_control(grid_source("columns=\"region\" rows=\"q\" values=\"sum(amount for crosstab)\""));
  attach();
  ASSERT_EQ(retrieve(), 400);
  Made made;
  made.window = rzCrosstabDef(in_, &made.in);
  ASSERT_TRUE(made.window);
  // Every region is a column group, the one with a double quote and the
  // one whose last character's trail byte is a tilde among them.
  std::set<std::string> labels;
  // With a single value expression each region takes one column, so the set gathers one label from
  // every cell from 2 on.
  for (int16_t c = 2; c < made.in->row_store->cellCount; ++c) labels.insert(labels_of(made.in, c));
  // East and east both appear, so grouping keeps case apart, and a and ab stay separate although
  // one begins the other.
  const std::set<std::string> want{"", "East", "east", "西日本", "東京×", "ab\"c", "a", "ab", "x\" ~y"};
  EXPECT_EQ(labels, want);
  made.in->row_store->transaction = t_;
  // Watches the retrieval, which must raise no message box.
  rztest::BoxWatch boxes;
  const int32_t rows = rzRetrieve(made.window, nullptr, 0);
  EXPECT_EQ(boxes.count, 0);
  const std::string program =
      "for r in c.execute('select q, region, total(amount) from s group by q, region'):\n"
      "    print('\\t'.join('' if v is None else ('%.10g' % v if isinstance(v, float) else v) for v in r))\n";
  std::map<std::string, std::string> expected;
  std::set<std::string> quarters;
  for (const std::string& line : split(db_.python(program), '\n')) {
    const std::vector<std::string> p = split(line + "\t", '\t');
    if (p.size() < 3) continue;
    expected[p[0] + "|" + p[1]] = p[2];
    quarters.insert(p[0]);
  }
  ASSERT_EQ(rows, static_cast<int32_t>(quarters.size()));
  RZ_INSTANCE* saved = in_;
  in_ = made.in;
  for (int32_t r = 0; r < rows; ++r)
    for (int16_t c = 2; c < made.in->row_store->cellCount; ++c) {
      // The rows are quarters here and the columns regions, so the key is the row's cell 1, a bar
      // and the column's label. A pair without source rows must read None.
      const auto found = expected.find(cell(r, 1) + "|" + labels_of(made.in, c));
      EXPECT_EQ(cell(r, c), found == expected.end() ? "None" : found->second) << cell(r, 1) << " " << c;
    }
  in_ = saved;
}

TEST_F(DefinitionTest, OutputColumnsTakeTheCodeTablesOfTheirSourceColumns) {
  make_database(kSourceRows);
  std::string source = grid_source("columns=\"y\" rows=\"q\" values=\"sum(amount for crosstab)\"");
  const std::string q = "name=q dbname=\"q\")";
  // The search text includes the column's closing parenthesis, so the code table lands inside q's
  // definition. If the text were not found, replace would throw and not leave the source
  // unchanged.
  source.replace(source.find(q), q.size(), "name=q dbname=\"q\" values=\"First~tQ1/Second~tQ2/\")");
  make_control(source);
  attach();
  ASSERT_EQ(retrieve(), 400);
  // Column 3 of the source is q, after region and city.
  const char* table = in_->row_store->column[3].values;
  ASSERT_NE(table, nullptr);
  Made made;
  made.window = rzCrosstabDef(in_, &made.in);
  ASSERT_TRUE(made.window);
  // The row column is q's; the sums have no code table.
  ASSERT_NE(made.in->row_store->column[1].values, nullptr);
  // Compares the text, not the pointers: the new control may hold a table of its own.
  EXPECT_STREQ(made.in->row_store->column[1].values, table);
  for (int16_t c = 2; c < made.in->row_store->cellCount; ++c) EXPECT_EQ(made.in->row_store->column[c].values, nullptr);
}

}  // namespace
