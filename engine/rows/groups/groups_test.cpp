// Group levels over compiled controls: where runs begin and end, the group
// aggregates every row of a run holds, the sort of whole runs, and the
// repeated values the sparse objects leave blank.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aggr_fixture.h"
#include "core/api/rzservices.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzshare.h"
#include "rows_fixture.h"

namespace {

using Strings = std::vector<std::string>;

const char kColumns[] =
    "column=(type=char(5) name=k dbname=\"k\") column=(type=number name=j dbname=\"j\") "
    "column=(type=number name=x dbname=\"x\")";

std::string Field(const std::string& name, const std::string& expression, const std::string& band) {
  return "compute(name=" + name + " band=" + band + " x=\"0\" y=\"0\" height=\"10\" width=\"10\" expression=\"" +
         expression + "\")\r\n";
}

std::string Group(int level, const char* by, const std::string& sort = "") {
  return "group(level=" + std::to_string(level) + " header.height=0 trailer.height=0 by=(\"" + by + "\")" +
         (sort.empty() ? "" : " sort=\"" + sort + "\"") + ")\r\n";
}

std::string Join(const Strings& rows) {
  std::string data;
  for (const std::string& r : rows) data += (data.empty() ? "" : ", ") + r;
  return data;
}

// The position in the group list of a break record's group, "-" for none.
std::string Position(const RZ_INSTANCE* in, const RZ_GROUP* group) {
  int i = 0;
  for (const RZ_GROUP* g = in->groups; g; g = g->next, ++i)
    if (g == group) return std::to_string(i);
  return "-";
}

// Per row: "H<header group>T<trailer group>", "" for a row without runs
// beginning or ending.
Strings Breaks(RZ_INSTANCE* in) {
  Strings out;
  RZ_ROW_STORE* store = in->row_store;
  for (int32_t r = 0; r < store->primaryCount; ++r) {
    const RZ_GROUP_BREAK* b = rzRowTrailer(store->primaryRows[r])->levels[store->levelIndex]->groupBreak;
    out.push_back(b && (b->header || b->trailer) ? "H" + Position(in, b->header) + "T" + Position(in, b->trailer)
                                                 : "");
  }
  return out;
}

Strings Values(RZ_INSTANCE* in, const char* field) {
  Strings out;
  for (int32_t r = 0; r < in->row_store->primaryCount; ++r) out.push_back(aggrtest::Value(in, field, r));
  return out;
}

TEST(GroupBreaks, RunsAndTheirAggregates) {
  const struct {
    const char* what;
    Strings rows;  // (k, j, x)
    Strings breaks;
    Strings outer_sums, inner_sums, inner_counts;
  } cases[] = {
      {"one row", {"'a', 1, 5"}, {"H0T0"}, {"5"}, {"5"}, {"1"}},
      {"an inner break leaves the outer run open",
       {"'a', 1, 1", "'a', 2, 2", "'a', 2, 3", "'b', 2, 4"},
       {"H0T1", "H1T-", "H-T0", "H0T0"},
       {"6", "6", "6", "4"},
       {"1", "5", "5", "4"},
       {"1", "2", "2", "1"}},
      {"a null outer value is a break",
       {"null, 1, 1", "'a', 1, 2", "'a', 1, null"},
       {"H0T0", "H0T-", "H-T0"},
       {"1", "2", "2"},
       {"1", "2", "2"},
       {"1", "1", "1"}},
      {"a null inner value is a break",
       {"'a', null, 1", "'a', 1, 2"},
       {"H0T1", "H1T0"},
       {"3", "3"},
       {"1", "2"},
       {"1", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rowstest::Control control(rowstest::Source(kColumns, Join(c.rows),
                                               Group(1, "k") + Group(2, "j") + Field("outer", "sum(x for group 1)", "trailer.1") +
                                                   Field("inner", "sum(x for group 2)", "trailer.2") +
                                                   Field("n", "count(x for group 2)", "trailer.2")));
    ASSERT_NE(control.window, nullptr) << control.compiled.error;
    RZ_INSTANCE* in = control.in();
    rzGroupsRecalc(in);
    EXPECT_EQ(Breaks(in), c.breaks);
    EXPECT_EQ(Values(in, "outer"), c.outer_sums);
    EXPECT_EQ(Values(in, "inner"), c.inner_sums);
    EXPECT_EQ(Values(in, "n"), c.inner_counts);
    // A second pass rebuilds the same records and values.
    rzGroupsRecalc(in);
    EXPECT_EQ(Breaks(in), c.breaks);
    EXPECT_EQ(Values(in, "inner"), c.inner_sums);
  }
}

// A condition as by-value: the rows where it holds form runs apart from the
// others.
TEST(GroupBreaks, ByACondition) {
  rowstest::Control control(rowstest::Source(kColumns, Join({"'a', 1, 1", "'a', 1, 5", "'a', 1, 7", "'a', 1, 2"}),
                                             Group(1, "x > 4") + Field("g", "sum(x for group 1)", "trailer.1")));
  ASSERT_NE(control.window, nullptr) << control.compiled.error;
  RZ_INSTANCE* in = control.in();
  ASSERT_EQ(in->groups->by[0]->kind, RZX_STMT_BOOL);
  EXPECT_EQ(Breaks(in), (Strings{"H0T0", "H0T-", "H-T0", "H0T0"}));
  EXPECT_EQ(Values(in, "g"), (Strings{"1", "12", "12", "2"}));
}

// Texts and running totals are shared by every row of a run.
TEST(GroupBreaks, TextsAndRunningTotalsAreShared) {
  rowstest::Control control(rowstest::Source(
      kColumns, Join({"'a', 1, 1", "'a', 2, 2", "'b', 3, 4"}),
      Group(1, "k") + Field("top", "max(string(x) for group 1)", "trailer.1") +
          Field("run", "cumulativeSum(x for group 1)", "detail")));
  ASSERT_NE(control.window, nullptr) << control.compiled.error;
  RZ_INSTANCE* in = control.in();
  rzGroupsRecalc(in);
  EXPECT_EQ(Values(in, "top"), (Strings{"2", "2", "4"}));
  EXPECT_EQ(Values(in, "run"), (Strings{"1", "3", "4"}));
  RZ_ROW_STORE* store = in->row_store;
  const RZ_AGGR_LIST* list = in->groups->aggr_list;
  ASSERT_EQ(list->count, 2);
  const int text = *static_cast<const uint16_t*>(list->entries[0]) == RZX_CUMSUM ? 1 : 0, totals = 1 - text;
  auto slot = [&](int32_t r) { return rzRowTrailer(store->primaryRows[r])->levels[0]->aggregates[0]; };
  EXPECT_EQ(slot(0)->entry[text], slot(1)->entry[text]) << "one text for the run";
  EXPECT_EQ(static_cast<RZ_COUNTED_TEXT*>(slot(0)->entry[text])->count, 2u);
  EXPECT_NE(slot(0)->entry[text], slot(2)->entry[text]);
  // Another pass keeps the counts right: no reference is lost or gained.
  rzGroupsRecalc(in);
  EXPECT_EQ(static_cast<RZ_COUNTED_TEXT*>(slot(0)->entry[text])->count, 2u);
  EXPECT_EQ(static_cast<RZ_CUMSUM_ARRAY*>(slot(1)->entry[totals])->references, 2u);
  EXPECT_EQ(slot(0)->entry[totals], slot(1)->entry[totals]);
}

// Attaching a control, changing its rows and sharing them recompute the
// runs and aggregates of every control that shows the rows, each by its own
// groups.
TEST(GroupBreaks, FollowTheRowsOfEveryControlThatShowsThem) {
  const std::string rows = Join({"'a', 1, 1", "'a', 1, 2", "'b', 1, 4"});
  rowstest::Control owner(rowstest::Source(
      kColumns, rows, Group(1, "k") + Field("g", "sum(x for group 1)", "trailer.1") + Field("t", "sum(x for all)", "summary")));
  rowstest::Control other(rowstest::Source(
      kColumns, "", Group(1, "j") + Field("g", "sum(x for group 1)", "trailer.1") + Field("t", "count(x for all)", "summary")));
  ASSERT_NE(owner.window, nullptr) << owner.compiled.error;
  ASSERT_NE(other.window, nullptr) << other.compiled.error;
  EXPECT_EQ(Values(owner.in(), "g"), (Strings{"3", "3", "4"})) << "computed as the control is attached";
  EXPECT_EQ(aggrtest::Value(owner.in(), "t"), "7");
  EXPECT_EQ(Breaks(owner.in()), (Strings{"H0T-", "H-T0", "H0T0"}));

  ASSERT_EQ(rzShareData(owner.window, other.window), 0);
  EXPECT_EQ(Values(other.in(), "g"), (Strings{"7", "7", "7"}));
  EXPECT_EQ(aggrtest::Value(other.in(), "t"), "3");

  ASSERT_EQ(rzRowsDiscard(owner.window, 1, 1, RZ_PRIMARY), 0);
  EXPECT_EQ(Values(owner.in(), "g"), (Strings{"2", "4"}));
  EXPECT_EQ(aggrtest::Value(owner.in(), "t"), "6");
  EXPECT_EQ(Values(other.in(), "g"), (Strings{"6", "6"}));
  EXPECT_EQ(aggrtest::Value(other.in(), "t"), "2");

  ASSERT_EQ(rzRowsMove(owner.window, 2, 2, RZ_PRIMARY, owner.window, 1, RZ_PRIMARY, 1), 0);
  EXPECT_EQ(Values(owner.in(), "g"), (Strings{"4", "2"}));
  EXPECT_EQ(Breaks(owner.in()), (Strings{"H0T0", "H0T0"}));
  EXPECT_EQ(Values(other.in(), "g"), (Strings{"6", "6"}));
  ASSERT_EQ(rzShareDataOff(other.window), 0);
}

TEST(GroupSort, WholeRunsMove) {
  const struct {
    const char* sort;
    Strings rows;  // (k, j, x)
    Strings keys;  // k of each row after the sort
    Strings sums;
    Strings breaks;
  } cases[] = {
      // Equal sums keep their runs in the original order, each together.
      {"sum(x for group 1) D",
       {"'a', 1, 1", "'a', 2, 2", "'b', 3, 5", "'c', 4, 1", "'c', 5, 2"},
       {"b", "a", "a", "c", "c"},
       {"5", "3", "3", "3", "3"},
       {"H0T0", "H0T-", "H-T0", "H0T-", "H-T0"}},
      // A missing value sorts first in either direction.
      {"k D", {"'a', 1, 1", "null, 2, 2", "'b', 3, 3"}, {"-", "b", "a"}, {"2", "3", "1"}, {"H0T0", "H0T0", "H0T0"}},
      // Two runs of equal keys come together and become one run.
      {"k A",
       {"'b', 1, 1", "'a', 2, 2", "null, 3, 3", "'a', 4, 4"},
       {"-", "a", "a", "b"},
       {"3", "6", "6", "1"},
       {"H0T0", "H0T-", "H-T0", "H0T0"}},
      {"j A", {"'b', 2, 1", "'b', 2, 2", "'a', 1, 3"}, {"a", "b", "b"}, {"3", "3", "3"}, {"H0T0", "H0T-", "H-T0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sort);
    rowstest::Control control(rowstest::Source(kColumns, Join(c.rows),
                                               Group(1, "k", c.sort) + Field("sum", "sum(x for group 1)", "trailer.1")));
    ASSERT_NE(control.window, nullptr) << control.compiled.error;
    RZ_INSTANCE* in = control.in();
    // Attaching sorted the runs and laid the rows out again: each row has
    // its line back from the sort.
    EXPECT_EQ(control.Texts(RZ_PRIMARY, 1), c.keys);
    RZ_ROW_STORE* store = in->row_store;
    for (int32_t r = 0; r < store->primaryCount; ++r)
      EXPECT_EQ(rzRowTrailer(store->primaryRows[r])->levels[0]->line, static_cast<uint32_t>(r)) << r;
    // Another pass finds the runs in their order.
    rzGroupsRecalc(in);
    EXPECT_EQ(control.Texts(RZ_PRIMARY, 1), c.keys);
    EXPECT_EQ(Values(in, "sum"), c.sums);
    EXPECT_EQ(Breaks(in), c.breaks);
  }
}

const char kSparseColumns[] =
    "column=(type=char(5) name=a dbname=\"a\") column=(type=char(5) name=b dbname=\"b\") "
    "column=(type=char(5) name=c dbname=\"c\")";

std::string ColumnObjects() {
  std::string s;
  for (int i = 1; i <= 3; ++i) {
    const std::string name(1, static_cast<char>('a' + i - 1));
    s += "column(name=" + name + " band=detail id=" + std::to_string(i) +
         " x=\"0\" y=\"0\" height=\"10\" width=\"10\")\r\n";
  }
  // A computed field compares by its display text.
  return s + Field("u", "upper(a)", "detail");
}

// Per row the marks of the sparse objects: "h" hidden, "." shown.
Strings Marks(RZ_INSTANCE* in) {
  Strings out;
  auto** objects = static_cast<RZ_OBJECT**>(in->sparse_columns);
  for (int32_t r = 0; r < in->row_store->primaryCount; ++r) {
    rzSuppressRepeatCheck(in, r);
    std::string marks;
    for (int16_t i = 0; i < in->sparse_count; ++i) marks += (objects[i]->flags & RZ_OBJF_REPEAT_HIDDEN) ? "h" : ".";
    out.push_back(marks);
  }
  return out;
}

TEST(RepeatSuppression, ObjectsAfterAChangeShowTheirValues) {
  const struct {
    const char* what;
    const char* names;
    Strings rows;
    const char* groups;
    int32_t first_visible;
    Strings marks;
  } cases[] = {
      {"the second column changes",
       "a\tb\tc",
       {"'x', 'p', '1'", "'x', 'p', '1'", "'x', 'q', '1'", "'x', 'q', '2'"},
       "",
       0,
       {"...", "hhh", "h..", "hh."}},
      {"a null between two values", "a", {"'A', null, null", "'A', null, null", "null, null, null", "'B', null, null"}, "", 0,
       {".", "h", ".", "."}},
      {"two nulls leave the mark as it was", "a\tb",
       {"null, 'p', null", "null, 'p', null", "null, 'q', null"}, "", 0, {"..", ".h", ".."}},
      {"a computed field's display text", "u\ta",
       {"'A', null, null", "'a', null, null", "'a', null, null", "'B', null, null"}, "", 0, {"..", "h.", "hh", ".."}},
      {"the first row shown", "a", {"'A', null, null", "'A', null, null", "'A', null, null"}, "", 1, {".", ".", "h"}},
      {"a row that starts a group", "a\tb", {"'A', 'p', '1'", "'A', 'p', '1'", "'A', 'p', '2'", "'A', 'p', '2'"},
       "c", 0, {"..", "hh", "..", "hh"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string objects = ColumnObjects() + "sparse(names=\"" + c.names + "\")\r\n";
    if (*c.groups) objects = Group(1, c.groups) + objects;
    rowstest::Control control(rowstest::Source(kSparseColumns, Join(c.rows), objects));
    ASSERT_NE(control.window, nullptr) << control.compiled.error;
    RZ_INSTANCE* in = control.in();
    rzResolveColumnList(in);
    ASSERT_GT(in->sparse_count, 0);
    rzGroupsRecalc(in);
    in->row_store->firstVisible = c.first_visible;
    EXPECT_EQ(Marks(in), c.marks);
  }
}

// With groups, the first row of a page shows every value.
TEST(RepeatSuppression, FirstRowOfAPage) {
  rowstest::Control control(rowstest::Source(kSparseColumns, Join({"'A', 'p', '1'", "'A', 'p', '1'", "'A', 'p', '1'"}),
                                             Group(1, "c") + ColumnObjects() + "sparse(names=\"a\tb\")\r\n"));
  ASSERT_NE(control.window, nullptr) << control.compiled.error;
  RZ_INSTANCE* in = control.in();
  rzResolveColumnList(in);
  rzGroupsRecalc(in);
  in->row_store->firstVisible = 0;
  RZ_ROW_STORE* store = in->row_store;
  for (int32_t r = 0; r < 3; ++r) rzRowTrailer(store->primaryRows[r])->levels[0]->page = r < 2 ? 1 : 2;
  EXPECT_EQ(Marks(in), (Strings{"..", "hh", ".."}));
}

// The date-time order the group sort and the sorted values share.
TEST(DateTimeOrder, MissingDatesAndTimesFirst) {
  const SH_TIME none{0, SH_NO_DATE, 0, 0, SH_NO_TIME, 0, 0, 0};
  const SH_TIME nine{0, SH_NO_DATE, 0, 0, 9, 0, 0, 0}, ten{0, SH_NO_DATE, 0, 0, 10, 0, 0, 0};
  const SH_TIME day1{0, 100, 0, 1, SH_NO_TIME, 0, 0, 0}, day2{0, 100, 0, 2, SH_NO_TIME, 0, 0, 0};
  const SH_TIME day1at9{0, 100, 0, 1, 9, 0, 0, 0};
  const struct {
    const SH_TIME *a, *b;
    int order, missing;
  } cases[] = {
      {&none, &none, 0, 0},  {&none, &nine, -1, 1},  {&nine, &none, 1, 1},   {&nine, &ten, -1, 0},
      {&ten, &nine, 1, 0},   {&nine, &day1, -1, 1},  {&day1, &none, 1, 1},   {&day1, &day2, -1, 0},
      {&day2, &day1, 1, 0},  {&day1, &day1, 0, 0},
      // Dates with a time on one side compare field by field: the missing
      // time (hour 255) comes after every hour of the day.
      {&day1at9, &day1, -1, 0},
  };
  int i = 0;
  for (const auto& c : cases) {
    int missing = -1;
    EXPECT_EQ(rzDateTimeOrder(c.a, c.b, &missing), c.order) << i;
    EXPECT_EQ(missing, c.missing) << i++;
  }
}

}  // namespace
