// What a crosstab computation leaves besides its cells: the totals of the
// crosstab functions over the computed columns, the source rows kept in the
// control's temporary storage (read back by tools/datcheck), a retrieval of
// no rows, a definition that does not fit its data, and more column groups
// than a crosstab keeps.
#include <set>

#include "box_watch.h"
#include "command_output.h"
#include "core/api/rzcrosstab.h"
#include "core/api/rzeval.h"
#include "core/api/rzparser.h"
#include "kvstgfile.h"
#include "persist/api/rzdatastream.h"
#include "stg_stream.h"
#include "xtab_fixture.h"

namespace {

using namespace xtabtest;


// Python's value per row key (labels joined by \x1f) of the SQL
// aggregate over the rows the condition selects.
std::map<std::string, std::string> totals(kvtest::SqliteFile& db, const std::string& aggregate,
                                          const std::string& where = "1") {
  // Each group prints as its key, a tab and its value. A NULL label becomes an empty string in the
  // key, and a NULL aggregate prints as "None". The "%.10g" has to match the format the totals
  // test gives its own numbers, since the two are compared as text.
  const std::string program =
      "for r in c.execute(\"select region, city, " + aggregate + " from s where " + where +
      " group by region, city\"):\n"
      "    print('\\x1f'.join('' if v is None else str(v) for v in r[:2]) + '\\t' + ('None' if r[2] is None else "
      "'%.10g' % r[2]))\n";
  std::map<std::string, std::string> out;
  for (const std::string& line : split(db.python(program), '\n')) {
    const std::vector<std::string> parts = split(line, '\t');
    // Lines that don't split into a key and a value, such as an empty one after the last newline,
    // are passed over.
    if (parts.size() == 2) out[parts[0]] = parts[1];
  }
  return out;
}

// Checks the crosstab functions row by row against SQL over the same table. Each source row falls
// into one column group, so summing the groups of a displayed row must give the plain aggregate of
// its region and city.
TEST_F(CrosstabTest, CrosstabFunctionsTotalTheComputedGroups) {
  make_database(kSourceRows);
  const auto groups = distinct_columns(kYearsByPlace);
  make_control(static_source(kYearsByPlace, groups));
  attach();
  const int32_t rows = retrieve();
  ASSERT_GT(rows, 0);
  // The greatest sum of a column group of the row, as SQL gives it over
  // the groups.
  std::map<std::string, std::string> greatest;
  // The inner query totals each year and quarter of a place, and the outer one takes the greatest
  // of them. SQLite's total() gives 0.0 and not NULL for a group of NULL amounts, so the number
  // format needs no None case here.
  const std::string program =
      "for r in c.execute(\"select region, city, max(t) from (select region, city, y, q, total(amount) t from s"
      " group by region, city, y, q) group by region, city\"):\n"
      "    print('\\x1f'.join('' if v is None else str(v) for v in r[:2]) + '\\t' + '%.10g' % r[2])\n";
  for (const std::string& line : split(db_.python(program), '\n')) {
    const std::vector<std::string> parts = split(line, '\t');
    if (parts.size() == 2) greatest[parts[0]] = parts[1];
  }
  // The first argument picks the value: 1 is compared with the sum of the amounts, 2 with their
  // count. The form with "2002" must total the groups of that year alone, so its SQL filters on y.
  const struct Total {
    const char* expression;
    std::map<std::string, std::string> expected;
  } cases[] = {
      {"crosstabsum(1)", totals(db_, "total(amount)")},
      {"crosstabsum(2)", totals(db_, "count(amount)")},
      {"crosstabsum(1, 2, \"2002\")", totals(db_, "total(amount)", "y = '2002'")},
      {"crosstabmax(1)", greatest},
  };
  for (const Total& t : cases) {
    SCOPED_TRACE(t.expression);
    RZ_STATEMENT* e = rzParseExpr(in_, t.expression, RZX_STMT_NUM);
    ASSERT_NE(e, nullptr);
    for (int32_t r = 0; r < rows; ++r) {
      // Columns 1 and 2 hold the region and city, joined just as the Python program joins them, so
      // the key finds the SQL result whatever order the rows are shown in.
      const std::string key = cell(r, 1) + "\x1f" + cell(r, 2);
      const RZ_EVAL_CONTEXT context{in_, r, in_->row_store};
      const double value = rzEvalNumber(e, &context);
      char text[64];
      snprintf(text, sizeof text, "%.10g", value);
      // GROUP BY yields no line for a place whose rows the condition all excludes, so only the
      // filtered case should miss a key. The null check below keeps a null result apart from a
      // zero: it would read "None" and fail against "0".
      const auto found = t.expected.find(key);
      // A row without rows of that year totals nothing.
      const std::string want = found == t.expected.end() ? "0" : found->second;
      EXPECT_EQ(value == RZ_NULL_NUMBER ? std::string("None") : std::string(text), want) << key;
    }
  }
}

TEST_F(CrosstabTest, TheSourceRowsStayInTheTemporaryStorage) {
  make_database(kSourceRows);
  const auto groups = distinct_columns(kYearsByPlace);
  make_control(static_source(kYearsByPlace, groups));
  attach();
  const int32_t first = retrieve();
  ASSERT_GT(first, 0);
  const RZ_CROSSTAB_SOURCE* kept = in_->crosstab_source;
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(kept->sourceStore, nullptr);
  EXPECT_EQ(kept->sourceStore->primaryCount, 0) << "between computations the source store holds no rows";
  const std::string bytes = kvtest::StreamBytes(static_cast<IStorage*>(kept->tempStorage), u"data");
  ASSERT_FALSE(bytes.empty());
  const std::string raw = db_.dir() + "/data.bin";
  {
    FILE* f = fopen(raw.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  // Standard error is merged into the output, so a failure of the tool shows up in the comparison
  // instead of as a bare empty string.
  const std::string read =
      kvtest::CommandOutput("/usr/bin/python3 " KV_TOOLS_DIR "/datcheck/datcheck.py rows --raw " + raw + " 2>&1");
  // Rows are compared in the order the select returns them, unsorted, so the stream must keep the
  // order of retrieval. "%.17g" is enough digits to tell any two doubles apart.
  const std::string want = db_.python(
      "for r in c.execute('SELECT y, q, region, city, amount FROM s'):\n"
      "    print('|'.join('None' if v is None else '%.17g' % v if isinstance(v, float) else str(v) for v in r))\n");
  EXPECT_EQ(read, want);
  unlink(raw.c_str());
  // A second retrieval computes the same rows from the kept store.
  std::vector<std::string> before;
  for (int32_t r = 0; r < first; ++r) before.push_back(cell(r, 1) + cell(r, 2) + cell(r, 3));
  EXPECT_EQ(retrieve(), first);
  EXPECT_EQ(in_->crosstab_source->sourceStore, kept->sourceStore);
  for (int32_t r = 0; r < first; ++r) EXPECT_EQ(cell(r, 1) + cell(r, 2) + cell(r, 3), before[r]);
}

// Loads the stream kept by one control into a second one that never retrieved, and expects equal
// cells and an equal kept stream there.
TEST_F(CrosstabTest, AControlReadingTheKeptRowsComputesTheSameCrosstab) {
  make_database(kSourceRows);
  const auto groups = distinct_columns(kYearsByPlace);
  const std::string source = static_source(kYearsByPlace, groups);
  make_control(source);
  attach();
  const int32_t rows = retrieve();
  ASSERT_GT(rows, 0);
  std::vector<std::string> first;
  for (int32_t r = 0; r < rows; ++r)
    for (int16_t c = 1; c < in_->row_store->cellCount; ++c) first.push_back(cell(r, c));
  IStorage* kept = static_cast<IStorage*>(in_->crosstab_source->tempStorage);
  // A second control of the definition, without a retrieval.
  RZ_INSTANCE* other = static_cast<RZ_INSTANCE*>(rzCompile(source.c_str(), nullptr, nullptr, 0));
  ASSERT_NE(other, nullptr);
  HWND window = rzCreateWindow(nullptr, "control", WS_CHILD, 0, 0, 300, 200, parent_, nullptr, nullptr, other);
  ASSERT_TRUE(window);
  char name[] = "data";
  EXPECT_EQ(rzLoadDataStream(kept, window, name), 0);
  // cell() reads through in_, so the second instance takes its place while its cells are collected
  // and the first is put back afterwards.
  RZ_INSTANCE* saved = in_;
  in_ = other;
  ASSERT_EQ(other->row_store->primaryCount, rows);
  std::vector<std::string> second;
  for (int32_t r = 0; r < rows; ++r)
    for (int16_t c = 1; c < other->row_store->cellCount; ++c) second.push_back(cell(r, c));
  in_ = saved;
  EXPECT_EQ(second, first);
  ASSERT_NE(other->crosstab_source, nullptr) << "the rows read are kept as a retrieval keeps them";
  EXPECT_EQ(kvtest::StreamBytes(static_cast<IStorage*>(other->crosstab_source->tempStorage), u"data"),
            kvtest::StreamBytes(kept, u"data"));
  // A damaged stream changes nothing.
  kvtest::PutStream(kept, u"data", kvtest::StreamBytes(kept, u"data").substr(0, 300));
  EXPECT_EQ(rzLoadDataStream(kept, window, name), -8);
  EXPECT_EQ(other->row_store->primaryCount, rows);
  DestroyWindow(window);
}

// Saving has to bring the source rows back for a moment. Afterwards the control must still show
// the same store with the same row count, and the source store must be empty again.
TEST_F(CrosstabTest, TheDataStreamOfACrosstabHoldsItsSourceRows) {
  make_database(kSourceRows);
  make_control(static_source(kYearsByPlace, distinct_columns(kYearsByPlace)));
  attach();
  ASSERT_GT(retrieve(), 0);
  RZ_ROW_STORE* shown = in_->row_store;
  const int32_t rows = shown->primaryCount;
  IStorage* kept = static_cast<IStorage*>(in_->crosstab_source->tempStorage);
  IStorage* file = nullptr;
  ASSERT_EQ(KVStgCreateMemory(nullptr, 0, 0, &file), S_OK);
  // Between computations the rows are read back from the kept stream.
  EXPECT_EQ(rzSaveDataStream(file, control_, "data"), 0);
  EXPECT_EQ(kvtest::StreamBytes(file, u"data"), kvtest::StreamBytes(kept, u"data"));
  EXPECT_EQ(in_->row_store, shown);
  EXPECT_EQ(shown->primaryCount, rows);
  EXPECT_EQ(in_->crosstab_source->sourceStore->primaryCount, 0);
  file->lpVtbl->Release(file);
}

TEST_F(CrosstabTest, NoRowsComputeNothingAndSayNothing) {
  make_database(kSourceRows);
  const auto groups = distinct_columns(kYearsByPlace);
  std::string source = static_source(kYearsByPlace, groups);
  // The 8 characters replaced include the closing quote of the select, so the condition lands
  // inside it. WHERE 1 = 0 keeps the result columns but yields no rows, while the column groups
  // were already taken from the full table.
  source.replace(source.find(" FROM s\""), 8, " FROM s WHERE 1 = 0\"");
  make_control(source);
  RZ_ROW_STORE* display = in_->row_store;
  attach();
  rztest::BoxWatch boxes;
  EXPECT_EQ(retrieve(), 0);
  EXPECT_EQ(boxes.count, 0);
  EXPECT_EQ(in_->row_store, display);
  EXPECT_EQ(in_->crosstab_source, nullptr) << "no rows are put away";
}

TEST_F(CrosstabTest, ADefinitionThatDoesNotFitItsDataSaysSo) {
  make_database(kSourceRows);
  const Shape shape{{"q"}, {"region"}, {"char(40)"}, {{"sum(amount for crosstab)", "total(amount)"}}};
  const auto groups = distinct_columns(shape);
  struct Misfit {
    const char* name;
    std::string from, to;
  } cases[] = {
      {"a value column of another type", "column=(type=number name=v1 ", "column=(type=char(10) name=v1 "},
      {"no crosstab-data table", "crosstabdata=\"", ""},
      {"a crosstab-data line short of a column", "\tQ4\"", "\""},
  };
  // Every case damages a fresh copy of one valid definition, so a single misfit is tested at a
  // time. Each retrieval must return 0 rows and show exactly one box with the same text.
  for (const Misfit& m : cases) {
    SCOPED_TRACE(m.name);
    std::string source = static_source(shape, groups);
    const size_t at = source.find(m.from);
    // Without this check a pattern that is not found would leave no valid position to edit at.
    ASSERT_NE(at, std::string::npos);
    // An empty replacement means the whole quoted property goes: the erase runs from its name
    // through its closing quote. Replacing the name alone would leave the quoted list behind in
    // the source.
    if (m.to.empty()) source.erase(at, source.find('"', at + m.from.size()) + 1 - at);
    else source.replace(at, m.from.size(), m.to);
    make_control(source);
    attach();
    rztest::BoxWatch boxes;
    EXPECT_EQ(retrieve(), 0);
    EXPECT_EQ(boxes.count, 1);
    EXPECT_EQ(boxes.text, cp932("クロスタブ定義を再構築してください。"));
    // The connection and control of this case are given up and their members cleared before the
    // next pass makes its own.
    DBI_Disconnect(t_);
    t_ = nullptr;
    DestroyWindow(control_);
    control_ = nullptr;
  }
}

TEST_F(CrosstabTest, MoreColumnGroupsThanAreKeptLeaveTheLastColumnsEmpty) {
  // Keys run from k000 to k309, zero-padded so that text order is number order. Each key has one
  // row, with even numbers under r0 and odd ones under r1.
  make_database(
      "c.execute('create table s (k varchar(8), r varchar(8), amount double)')\n"
      "c.executemany('insert into s values (?, ?, ?)', [('k%03d' % i, 'r%d' % (i % 2), i + 0.5) for i in "
      "range(310)])\n"
      "c.commit()\n");
  const Shape shape{{"k"}, {"r"}, {"char(8)"}, {{"sum(amount for crosstab)", "total(amount)"}}};
  const auto groups = distinct_columns(shape);
  ASSERT_EQ(groups.size(), 310u);
  make_control(static_source(shape, groups));
  attach();
  rztest::BoxWatch boxes;
  ASSERT_EQ(retrieve(), 2);
  EXPECT_EQ(boxes.count, 0) << "a static crosstab shows no message for it";
  // One row level and 299 groups fill the 300 output columns.
  for (int16_t g = 0; g < 310; ++g) {
    // The row is chosen by the label shown first, so either row order passes. Group g sits in
    // column g + 2, after the label in column 1. For g = 3 with r0 first, row 1 column 5 must read
    // "3.5" and row 0 "None". Group 298 is the last one kept, in column 300; from 299 on both rows
    // must read "None".
    const int32_t r = cell(0, 1) == "r0" ? (g % 2) : 1 - (g % 2);
    const std::string want = g < 299 ? std::to_string(g) + ".5" : "None";
    EXPECT_EQ(cell(r, static_cast<int16_t>(g + 2)), want) << g;
    EXPECT_EQ(cell(1 - r, static_cast<int16_t>(g + 2)), "None") << g;
  }
}

}  // namespace
