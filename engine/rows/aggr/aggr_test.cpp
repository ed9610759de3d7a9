// Aggregates over the rows of compiled controls: each function's value over
// empty, null and ordinary ranges, the distinct filter, running totals,
// deleted rows, and the deferral while redraw is off.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "aggr_fixture.h"
#include "core/api/rzobjects.h"
#include "core/api/rzparser.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzitem.h"
#include "rows_fixture.h"

namespace {

const char kColumns[] =
    "column=(type=number name=x dbname=\"x\") column=(type=char(10) name=s dbname=\"s\") "
    "column=(type=char(10) name=y dbname=\"y\") column=(type=date name=d dbname=\"d\")";

std::string Field(const std::string& name, const std::string& expression, const char* band = "summary") {
  return "compute(name=" + name + " band=" + band + " x=\"0\" y=\"0\" height=\"10\" width=\"10\" expression=\"" +
         expression + "\")\r\n";
}

// Rows of (x, s, y, d); "null" where a value is missing.
std::string Rows(const std::vector<std::string>& rows) {
  std::string data;
  for (const std::string& r : rows) data += (data.empty() ? "" : ", ") + r;
  return data;
}

std::vector<std::string> Xs(const std::vector<const char*>& xs) {
  std::vector<std::string> rows;
  for (const char* x : xs) rows.push_back(std::string(x) + ", null, null, null");
  return rows;
}

struct Case {
  const char* expression;
  std::vector<std::string> rows;
  const char* expected;
};

TEST(Aggregates, EachFunctionOverItsRange) {
  const Case cases[] = {
      {"sum(x for all)", {}, "0"},
      {"sum(x for all)", Xs({"null", "null"}), "0"},
      {"sum(x for all)", Xs({"1.5", "null", "2"}), "3.5"},
      {"avg(x for all)", {}, "null"},
      {"avg(x for all)", Xs({"null", "null"}), "null"},
      {"avg(x for all)", Xs({"1", "null", "2", "6"}), "3"},
      {"count(x for all)", {}, "0"},
      {"count(x for all)", Xs({"1", "null", "0"}), "2"},
      {"count(s for all)", {"1, 'a', null, null", "2, null, null, null"}, "1"},
      {"count(d for all)", {"1, null, null, 2024-01-31", "2, null, null, null", "3, null, null, 2023-05-06"}, "2"},
      {"stdev(x for all)", Xs({"5"}), "0"},
      {"stdev(x for all)", Xs({"null"}), "null"},
      {"var(x for all)", Xs({"2", "2"}), "0"},
      {"var(x for all)", Xs({"1", "2", "3", "4"}), "1.6666666666666667"},
      {"varp(x for all)", Xs({"1", "2", "3", "4"}), "1.25"},
      {"stdevp(x for all)", Xs({"2", "4", "4", "4", "5", "5", "7", "9"}), "2"},
      // Seven equal values whose rounding makes the variance slightly
      // negative: var keeps it, stdev gives 0.
      {"stdev(x for all)", Xs({"2.3", "2.3", "2.3", "2.3", "2.3", "2.3", "2.3"}), "0"},
      {"if(var(x for all) < 0, 1, 0)", Xs({"2.3", "2.3", "2.3", "2.3", "2.3", "2.3", "2.3"}), "1"},
      // Byte order, not the locale's: "a" (0x61) is above "B" (0x42).
      {"max(s for all)", {"1, 'B', null, null", "2, 'a', null, null"}, "a"},
      {"min(s for all)", {"1, 'a', null, null", "2, 'B', null, null"}, "B"},
      {"max(x for all)", Xs({"null", "-3", "-1", "-2"}), "-1"},
      {"min(x for all)", Xs({"4", "null", "2", "9"}), "2"},
      {"max(x for all)", Xs({"null"}), "null"},
      {"max(d for all)", {"1, null, null, 2024-01-31", "2, null, null, null", "3, null, null, 2023-05-06"},
       "2024-01-31"},
      {"min(d for all)", {"1, null, null, 2024-01-31", "2, null, null, null", "3, null, null, 2023-05-06"},
       "2023-05-06"},
      {"first(x for all)", Xs({"null", "2", "3"}), "2"},
      {"last(x for all)", Xs({"1", "2", "null"}), "2"},
      {"first(s for all)", {"1, null, null, null", "2, 'q', null, null"}, "q"},
      {"median(x for all)", Xs({"4", "1", "3", "2"}), "2.5"},
      {"median(x for all)", Xs({"3", "null", "1"}), "2"},
      {"median(x for all)", Xs({"7"}), "7"},
      {"median(x for all)", Xs({"null", "null"}), "null"},
      {"median(x for all)", Xs({"null", "null", "null"}), "null"},
      {"median(x for all)", {}, "null"},
      {"mode(x for all)", Xs({"2", "1", "3", "2", "1"}), "1"},
      {"mode(x for all)", Xs({"1", "2", "3"}), "null"},
      {"mode(x for all)", Xs({"null", "5", "null", "5"}), "5"},
      {"large(x, x, 1 for all)", Xs({"3", "7", "5"}), "7"},
      {"large(x, x, 2 for all)", Xs({"3", "7", "5"}), "5"},
      {"large(x, x, 0 for all)", Xs({"3", "7", "5"}), "null"},
      {"large(x, x, 4 for all)", Xs({"3", "7", "5"}), "null"},
      {"small(x, x, 1 for all)", Xs({"null", "4", "2"}), "2"},
      {"small(x, x, 2.9 for all)", Xs({"null", "4", "2"}), "4"},
      // Large counts the null order values: the third largest of one null
      // and two values is the null row's value.
      {"large(x, x, 3 for all)", Xs({"null", "4", "2"}), "null"},
      {"large(s, x, 1 for all)", {"1, 'one', null, null", "9, 'nine', null, null", "5, 'five', null, null"}, "nine"},
      {"sum(x for all distinct)", Xs({"1", "1", "2"}), "3"},
      {"count(x for all distinct)", Xs({"1", "null", "1", "2", "null"}), "2"},
      {"avg(x for all distinct s)", {"1, 'a', null, null", "5, 'a', null, null", "3, 'b', null, null"}, "2"},
      // Distinct keys hold the length of every part: (ab, c) and (a, bc)
      // are two keys, (ab, c) twice one.
      {"count(x for all distinct s, y)", {"1, 'ab', 'c', null", "1, 'a', 'bc', null"}, "2"},
      {"count(x for all distinct s, y)", {"1, 'ab', 'c', null", "1, 'ab', 'c', null"}, "1"},
      // A null distinct value keeps its row.
      {"count(x for all distinct s)", {"1, null, null, null", "1, null, null, null"}, "2"},
      {"percent(x for all)", Xs({"1", "3"}), "0.25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " over " + Rows(c.rows));
    rowstest::Control control(rowstest::Source(kColumns, Rows(c.rows), Field("c", c.expression)));
    ASSERT_NE(control.window, nullptr) << control.compiled.error;
    ASSERT_TRUE(rzAggrAnyPresent(control.in()));
    rzAggrRecalc(control.in());
    EXPECT_EQ(aggrtest::Value(control.in(), "c"), c.expected);
  }
}

// Each row shows the total of the range up to and including itself; a
// deleted row takes no part anywhere.
TEST(Aggregates, RunningTotalsAndDeletedRows) {
  rowstest::Control control(rowstest::Source(
      kColumns, Rows(Xs({"1", "2", "null", "4", "8"})),
      Field("run", "cumulativeSum(x for all)", "detail") + Field("total", "sum(x for all)") +
          Field("share", "cumulativePercent(x for all)", "detail")));
  ASSERT_NE(control.window, nullptr) << control.compiled.error;
  RZ_INSTANCE* in = control.in();
  rzAggrRecalc(in);
  const char* const totals[] = {"1", "3", "3", "7", "15"};
  for (int32_t r = 0; r < 5; ++r) EXPECT_EQ(aggrtest::Value(in, "run", r), totals[r]) << r;
  EXPECT_DOUBLE_EQ(std::stod(aggrtest::Value(in, "share", 3)), 7.0 / 15);
  rzRowTrailer(in->row_store->primaryRows[1])->status |= RZ_ROW_DELETED;
  rzAggrRecalc(in);
  EXPECT_EQ(aggrtest::Value(in, "total"), "13");
  const char* const without[] = {"1", "1", "1", "5", "13"};
  for (int32_t r = 0; r < 5; ++r) EXPECT_EQ(aggrtest::Value(in, "run", r), without[r]) << r;
}

// While redraw is off an item change only marks the aggregates pending;
// a reader of a result recomputes them first, as does the switch back on.
TEST(Aggregates, DeferredWhileRedrawIsOff) {
  rowstest::Control control(rowstest::Source(kColumns, Rows(Xs({"1", "2"})), Field("total", "sum(x for all)")));
  ASSERT_NE(control.window, nullptr) << control.compiled.error;
  RZ_INSTANCE* in = control.in();
  RZ_ROW_STORE* store = in->row_store;
  ShowWindow(control.window, SW_SHOWNA);
  rzAggrRecalc(in);
  auto cached = [&] { return *static_cast<double*>(store->aggrResults->entry[0]); };
  ASSERT_EQ(cached(), 3);

  in->state1 |= RZ_SF1_REDRAW_OFF;
  double ten = 10;
  ASSERT_EQ(rzItemSet(store, in->pool, in->sub, RZ_PRIMARY, 0, 1, &ten), 1);
  rzRecalcAfterItemChange(in);
  EXPECT_TRUE(in->state1 & RZ_SF1_AGGR_PENDING);
  EXPECT_EQ(cached(), 3) << "not recomputed while redraw is off";
  // A printer's device context computes at once.
  in->state1 |= RZ_SF1_PRINTER_DC;
  rzAggrRecalc(in);
  EXPECT_FALSE(in->state1 & RZ_SF1_AGGR_PENDING);
  EXPECT_EQ(cached(), 12);
  in->state1 &= ~RZ_SF1_PRINTER_DC;

  double twenty = 20;
  ASSERT_EQ(rzItemSet(store, in->pool, in->sub, RZ_PRIMARY, 1, 1, &twenty), 1);
  rzRecalcAfterItemChange(in);
  EXPECT_EQ(cached(), 12);
  EXPECT_EQ(aggrtest::Value(in, "total"), "30") << "the reader recomputes a pending result";
  EXPECT_FALSE(in->state1 & RZ_SF1_AGGR_PENDING);

  ASSERT_EQ(rzItemSet(store, in->pool, in->sub, RZ_PRIMARY, 1, 1, &ten), 1);
  rzRecalcAfterItemChange(in);
  in->state1 &= ~RZ_SF1_REDRAW_OFF;
  rzRecalcAfterItemChange(in);
  EXPECT_FALSE(in->state1 & RZ_SF1_AGGR_PENDING);
  EXPECT_EQ(cached(), 20);

  // An item change waits while the window is hidden, redraw on or not.
  ShowWindow(control.window, SW_HIDE);
  ASSERT_EQ(rzItemSet(store, in->pool, in->sub, RZ_PRIMARY, 0, 1, &twenty), 1);
  rzRecalcAfterItemChange(in);
  EXPECT_TRUE(in->state1 & RZ_SF1_AGGR_PENDING);
  EXPECT_EQ(cached(), 20);
  rzAggrRecalc(in);
  EXPECT_EQ(cached(), 30) << "the table recalculation does not wait for the window";
}

// After a definition change the table and the group aggregates are
// recomputed, unless redraw is off: then only the pending mark is set, and
// a reader of a result recomputes the table's alone.
TEST(Aggregates, AfterADefinitionChange) {
  rowstest::Control control(rowstest::Source(
      kColumns, Rows({"1, 'a', null, null", "2, 'a', null, null", "4, 'b', null, null"}),
      "group(level=1 header.height=0 trailer.height=0 by=(\"s\"))\r\n" + Field("g", "sum(x for group 1)", "trailer.1") +
          Field("t", "sum(x for all)")));
  ASSERT_NE(control.window, nullptr) << control.compiled.error;
  RZ_INSTANCE* in = control.in();
  RZ_ROW_STORE* store = in->row_store;
  ASSERT_EQ(aggrtest::Value(in, "g", 1), "3");
  double ten = 10;
  ASSERT_EQ(rzItemSet(store, in->pool, in->sub, RZ_PRIMARY, 0, 1, &ten), 1);
  in->state1 |= RZ_SF1_REDRAW_OFF;
  rzAggrRecalcAfterModify(in);
  EXPECT_TRUE(in->state1 & RZ_SF1_AGGR_PENDING);
  EXPECT_EQ(aggrtest::Value(in, "t"), "16");
  EXPECT_EQ(aggrtest::Value(in, "g", 1), "3");
  in->state1 &= ~RZ_SF1_REDRAW_OFF;
  rzAggrRecalcAfterModify(in);
  EXPECT_EQ(aggrtest::Value(in, "g", 1), "12");
  EXPECT_EQ(aggrtest::Value(in, "g", 2), "4");
}

// Page aggregates cover the rows shown (none without a last one shown); an
// OLE object's aggregates cover the range it is evaluated for, and objects
// of other kinds have none.
TEST(Aggregates, PageAndObjectRanges) {
  rowstest::Control control(
      rowstest::Source(kColumns, Rows(Xs({"1", "2", "4", "8"})), Field("p", "sum(x for page)", "footer")));
  ASSERT_NE(control.window, nullptr) << control.compiled.error;
  RZ_INSTANCE* in = control.in();
  RZ_ROW_STORE* store = in->row_store;
  const struct {
    int32_t first, last;
    const char* sum;
  } pages[] = {{1, 2, "6"}, {0, 3, "15"}, {3, 3, "8"}, {0, -1, "0"}};
  for (const auto& p : pages) {
    store->firstVisible = p.first;
    store->lastVisible = p.last;
    rzAggrRecalcPage(in);
    EXPECT_EQ(aggrtest::Value(in, "p"), p.sum) << p.first << ".." << p.last;
  }

  const uint32_t size = RZ_NOTED_OFFSET_OLE + 16;
  auto* ole = static_cast<RZ_OBJECT*>(kvstg_alc(in->pool, size, in->sub));
  ASSERT_NE(ole, nullptr);
  memset(ole, 0, size);
  ole->kind = RZ_OBJ_OLE;
  ole->band = in->detail_band;
  auto* target = reinterpret_cast<RZ_STATEMENT**>(reinterpret_cast<char*>(ole) + RZ_TARGET_OFFSET_OLE);
  *target = rzParseExpr(in, "sum(x for graph) + 0", RZX_STMT_NUM);
  ASSERT_NE(*target, nullptr);
  rzBindObjectExprs(in, ole);
  const RZ_EVAL_CONTEXT context{in, 0, store};
  rzAggrEvalRange(in, ole, 1, 3);
  EXPECT_EQ(rzEvalNumber(*target, &context), 6);
  rzAggrEvalRange(in, ole, 2, 4);
  EXPECT_EQ(rzEvalNumber(*target, &context), 12);
  ole->kind = RZ_OBJ_COMPUTE;
  rzAggrEvalRange(in, ole, 0, 4);
  EXPECT_EQ(rzEvalNumber(*target, &context), 12) << "not an object with a range";
}

// The sorted values put nulls first; the comparator negates a descending
// order except where a null decided.
TEST(Aggregates, SortedValuesComparator) {
  RZ_AGGR_SORTED header{};
  RZ_AGGR_SORTED_NUMBER one{0, 1}, two{1, 2}, none{2, RZ_NULL_NUMBER};
  header.value_type = 1;
  const struct {
    int16_t descending;
    RZ_AGGR_SORTED_NUMBER* a;
    RZ_AGGR_SORTED_NUMBER* b;
    int expected;
  } cases[] = {
      {0, &one, &two, -1}, {0, &two, &one, 1}, {0, &one, &one, 0},   {0, &none, &one, -1},
      {0, &one, &none, 1}, {0, &none, &none, 0}, {1, &one, &two, 1}, {1, &none, &one, -1},
  };
  for (const auto& c : cases) {
    header.descending = c.descending;
    EXPECT_EQ(rzTableAggrSortCmp(&header, c.a, c.b), c.expected) << c.a->row << " " << c.b->row << " " << c.descending;
  }
  RZ_AGGR_SORTED_TIME date{0, {0, 100, 0, 1, SH_NO_TIME, 0, 0, 0}}, timeonly{1, {0, SH_NO_DATE, 0, 0, 10, 0, 0, 0}},
      nothing{2, {0, SH_NO_DATE, 0, 0, SH_NO_TIME, 0, 0, 0}};
  header.value_type = 6;
  header.descending = 1;
  EXPECT_EQ(rzTableAggrSortCmp(&header, &timeonly, &date), -1) << "a missing date sorts first either way";
  EXPECT_EQ(rzTableAggrSortCmp(&header, &nothing, &timeonly), -1);
  header.value_type = 7;
  EXPECT_EQ(rzTableAggrSortCmp(&header, &date, &timeonly), 0);
}

}  // namespace
