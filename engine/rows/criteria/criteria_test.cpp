// Criteria typed into query-mode cells: the entries each text gives or its
// rejection, the where and order-by texts in SQL and in the internal select
// syntax, and the rows SQLite selects with them.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/api/rzwriter.h"
#include "kvplat_base.h"
#include "present/api/rzlayout.h"
#include "query_fixture.h"
#include "rows/api/rzcriteria.h"
#include "rows/api/rzqrydlg.h"
#include "rows/api/rzquery.h"
#include "shhash.h"

namespace {

using rowstest::Cp932;
using querytest::QueryControl;
using querytest::Source;

// Each test starts with a new control already in query mode; the fatal checks in SetUp keep a test
// from running on a control that failed to open.
class Criteria : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(c_.in(), nullptr);
    ASSERT_NE(c_.t, nullptr);
    ASSERT_EQ(rzQueryModeSet(c_.in(), 0), 1);
  }
  int Set(int16_t column, int32_t row, const std::string& text) {
    return rzQueryCritSetText(c_.in(), text.c_str(), column, row);
  }
  QueryControl c_{Source()};
};

// Entries() lists a cell as kind:text pairs: 1 is an operator, 2 a connector, 3 a value, and *
// marks an implied operator, so 7 alone reads 1:=* 3:7. All cases write to row 0, so each text
// replaces what an earlier case left in that column.
TEST_F(Criteria, CellTextsGiveTheirEntriesOrAreRejected) {
  struct Case {
    int16_t column;  // 1 text, 2 number, 3 date
    const char* text;
    const char* entries;  // "rejected" when the cell is refused
  } cases[] = {
      {2, "> 5", "1:> 3:5"},
      {2, "<= -2.5", "1:<= 3:-2.5"},
      {2, "<=-2.5", "rejected"},  // "<=-" is one run of characters
      {2, "-5", "1:=* 3:-5"},
      {2, "7", "1:=* 3:7"},
      {1, "x", "1:=* 3:x"},
      {1, "<> abc def", "1:<> 3:abc def"},
      {1, "like 'A%'", "1:like 3:A%"},
      {1, "NOT LIKE 'b_'", "1:not like 3:b_"},
      {1, "not x", "1:=* 3:not x"},
      {1, "'quoted'", "1:=* 3:quoted"},
      {2, "in (1, 2)", "1:in 3:(1,2)"},
      {1, "in (a, 'b')", "1:in 3:('a','b')"},
      {1, "in (a,a,a)", "1:in 3:('a','a','a')"},
      {1, "in ('it~'s')", "1:in 3:('it''s')"},
      {1, "x' or '1'='1", "1:=* 3:x' or '1'='1"},
      // Numeric criteria must be numbers.
      {2, "x", "rejected"},
      {2, "1 or 1=1", "rejected"},
      {2, "(1=1) or 1", "rejected"},
      {2, "'1 or 1=1'", "rejected"},
      {2, "in (1, x)", "rejected"},
      {2, "> ", "rejected"},
      // The grammar.
      {1, "in a", "rejected"},
      {1, "in (a", "rejected"},
      {1, "in (a) b", "rejected"},
      {1, "in (a; b)", "rejected"},
      {1, "'a' b", "rejected"},
      {1, "!! a", "rejected"},
      {1, "or x", "rejected"},  // a connector with no criterion before it
  };
  for (const Case& k : cases) {
    const int rejected = Set(k.column, 0, k.text);
    EXPECT_EQ(rejected != 0, std::string(k.entries) == "rejected") << k.text;
    EXPECT_EQ(rejected ? "rejected" : c_.Entries(k.column, 0), k.entries) << k.text;
    // An earlier case may have filled the same cell, so this also shows that nothing of the old
    // criterion survives a rejection.
    if (rejected) {
      EXPECT_EQ(c_.Entries(k.column, 0), "") << k.text << ": a rejected cell keeps no entries";
    }
  }
}

// A connector is accepted only when an earlier criterion exists, here "a" in row 0. It keeps the
// case it was typed in, so "AND b" gives 2:AND.
TEST_F(Criteria, ALeadingConnectorJoinsToThePreviousCriterion) {
  ASSERT_EQ(Set(1, 0, "a"), 0);
  ASSERT_EQ(Set(2, 1, "or > 3"), 0);
  EXPECT_EQ(c_.Entries(2, 1), "2:or 1:> 3:3");
  EXPECT_EQ(Set(1, 1, "AND b"), 0);
  EXPECT_EQ(c_.Entries(1, 1), "2:AND 1:=* 3:b");
}

TEST_F(Criteria, ColonReferencesMustNameAnArgumentOfTheDialog) {
  // Without the dialog's names a ":" value is taken as typed.
  ASSERT_EQ(Set(1, 0, ":who"), 0);
  EXPECT_EQ(c_.Entries(1, 0), "1:=* 3::who");
  KVSTG_POOL* pool = c_.in()->pool;
  // The callback returns the item itself as its key, so name must stay alive until the hash is
  // deleted.
  SH_HASH* hash = shhash_new(
      7, [](void* item) KVAPI -> void* { return item; }, 1, SHHASH_KEY_TEXT, pool, nullptr);
  ASSERT_NE(hash, nullptr);
  char name[] = "who";
  ASSERT_NE(shhash_insert(hash, name), 0);
  RZ_ARG_NAMES names = {hash};
  RZ_NESTED_CHILD record = {};
  record.arg_names = &names;
  // From here a ":" value is looked up in the hash without its colon: who is found, nobody is not
  // and its cell ends up empty.
  c_.in()->nested_child = &record;
  EXPECT_EQ(Set(1, 1, ":who"), 0);
  EXPECT_NE(Set(1, 2, ":nobody"), 0);
  EXPECT_EQ(c_.Entries(1, 2), "");
  EXPECT_EQ(Set(1, 3, "x"), 0) << "other values are not looked up";
  // record and names are locals of this test, while c_ lives until the fixture is destroyed, so
  // the pointer is taken back first.
  c_.in()->nested_child = nullptr;
  shhash_delete(hash);
}

struct WhereCase {
  const char* name;
  const char* select;
  std::vector<std::tuple<int16_t, int32_t, std::string>> cells;
  const char* where;
};

TEST(CriteriaTexts, WhereConditionsInSqlAndInternalSyntax) {
  const std::string kv = "KVSELECT( VERSION(400) TABLE(NAME=~\"t~\") COLUMN(NAME=~\"t.a~\"))";
  // The first two cases enter the same criteria, column 2 before column 1, yet expect column 1
  // first: the builder goes by position, not by typing order. The cases hold only kv's c_str(), so
  // kv has to outlive them.
  const WhereCase cases[] = {
      {"rows and columns", "SELECT a, n, d FROM t", {{2, 0, "> 5"}, {1, 0, "x"}, {2, 1, "7"}},
       "(((a = 'x') and (n >  5)) or ((n =  7)))"},
      {"internal syntax", kv.c_str(), {{2, 0, "> 5"}, {1, 0, "x"}, {2, 1, "7"}},
       " WHERE(EXP1 = \"(((a\"  OP = \"=\"  EXP2 = \"'x')\" LOGIC = \"and\")  WHERE(EXP1 = \"(n\"  OP = \">\" "
       " EXP2 = \"5))\" LOGIC = \"or\")  WHERE(EXP1 = \"((n\"  OP = \"=\"  EXP2 = \"7)))\")"},
      {"and between rows", "SELECT a, n, d FROM t", {{1, 0, "x"}, {2, 1, "and 7"}},
       "(((a = 'x')) and ((n =  7)))"},
      {"or inside a row", "SELECT a, n, d FROM t", {{1, 0, "x"}, {2, 0, "or 7"}},
       "(((a = 'x') or (n =  7)))"},
      {"expressions of the select list", "SELECT upper(a), n + 1, d FROM t", {{1, 0, "X"}, {2, 0, ">= 2"}},
       "(((upper(a) = 'X') and (n + 1 >=  2)))"},
      {"quotes doubled", "SELECT a, n, d FROM t", {{1, 0, "x' or '1'='1"}},
       "(((a = 'x'' or ''1''=''1')))"},
      {"lists", "SELECT a, n, d FROM t", {{1, 0, "in (a, 'b')"}, {2, 0, "in (1,2)"}},
       "(((a in ('a','b')) and (n in  (1,2))))"},
      {"like", "SELECT a, n, d FROM t", {{1, 0, "like 'A%'"}}, "(((a like 'A%')))"},
      {"a date that does not parse is text", "SELECT a, n, d FROM t", {{3, 0, "zz"}}, "(((d = 'zz')))"},
      {"internal syntax escapes quotes", kv.c_str(), {{1, 0, "'say \"hi\"'"}},
       " WHERE(EXP1 = \"(((a\"  OP = \"=\"  EXP2 = \"'say ~\"hi~\"')))\")"},
      {"no criteria", "SELECT a, n, d FROM t", {}, ""},
  };
  for (const WhereCase& k : cases) {
    // A new control for each case, so that no criteria carry over.
    QueryControl c(Source(k.select));
    ASSERT_NE(c.in(), nullptr) << k.name;
    ASSERT_EQ(rzQueryModeSet(c.in(), 0), 1) << k.name;
    for (const auto& [column, row, text] : k.cells)
      ASSERT_EQ(rzQueryCritSetText(c.in(), text.c_str(), column, row), 0) << k.name << ": " << text;
    EXPECT_EQ(c.Take(rzQueryWhereBuild(c.in())), k.where) << k.name;
  }
}

TEST(CriteriaTexts, EscapingForTheInternalSyntaxLeavesDoubleByteCharactersWhole) {
  QueryControl c(Source());
  ASSERT_NE(c.in(), nullptr);
  const std::string mi = Cp932("ミ");  // its trail byte is a tilde's
  // The quote and the plain ~ each gain a ~, but the two bytes at the end must come out unchanged.
  EXPECT_EQ(c.Take(rzQueryEscapeKV(c.in(), ("a\"b~" + mi).c_str())), "a~\"b~~" + mi);
}

TEST(CriteriaTexts, NoTableOrNoTransactionGivesNone) {
  QueryControl c(Source());
  ASSERT_NE(c.in(), nullptr);
  // Before query mode there is no criteria table; further down the table exists and only the
  // transaction is missing. "<null>" stands for a null pointer, which keeps it apart from an empty
  // condition.
  EXPECT_EQ(c.Take(rzQueryWhereBuild(c.in())), "<null>");
  ASSERT_EQ(rzQueryModeSet(c.in(), 0), 1);
  c.store()->transaction = nullptr;
  EXPECT_EQ(c.Take(rzQueryWhereBuild(c.in())), "<null>");
}

TEST(CriteriaTexts, OrderByTheSortRow) {
  struct Case {
    uint32_t names;  // state flags 2 bit of named sort columns
    const char* select;
    const char* order;
  } cases[] = {
      {0, "SELECT a, n, d FROM t", " 1 desc , 2 asc "},
      {RZ_SF2_QUERY_SORT_NAMES, "SELECT a, n, d FROM t", "a desc ,n asc "},
      {RZ_SF2_QUERY_SORT_NAMES, "SELECT upper(a), n, d FROM t", "upper(a) desc ,n asc "},
      {0, "KVSELECT( VERSION(400) TABLE(NAME=~\"t~\"))",
       " ORDER(NAME = \"1\" ASC =  no)  ORDER(NAME = \"2\" ASC =  yes) "},
      {RZ_SF2_QUERY_SORT_NAMES, "KVSELECT( VERSION(400) TABLE(NAME=~\"t~\"))",
       " ORDER(NAME = \"a\" ASC =  no)  ORDER(NAME = \"n\" ASC =  yes) "},
  };
  for (const Case& k : cases) {
    QueryControl c(Source(k.select));
    ASSERT_NE(c.in(), nullptr);
    // The sort flag is set before query mode starts, and row 0 then serves as the sort row.
    c.in()->state2 |= RZ_SF2_QUERY_SORT | k.names;
    ASSERT_EQ(rzQueryModeSet(c.in(), 0), 1);
    EXPECT_EQ(c.Take(rzQueryOrderBuild(c.in())), "") << "every column starts without a sort";
    // The words must equal the string resources the builder compares with, in code page 932: the
    // first means descending, the second ascending.
    ASSERT_EQ(rzQueryCritSetText(c.in(), Cp932("降順").c_str(), 1, 0), 0);
    ASSERT_EQ(rzQueryCritSetText(c.in(), Cp932("昇順").c_str(), 2, 0), 0);
    EXPECT_EQ(c.Take(rzQueryOrderBuild(c.in())), k.order) << k.select;
  }
  // Without the sort flag the result is null, while a sort row with nothing chosen gave an empty
  // string above.
  QueryControl off(Source());
  ASSERT_EQ(rzQueryModeSet(off.in(), 0), 1);
  EXPECT_EQ(off.Take(rzQueryOrderBuild(off.in())), "<null>") << "the sort row is off";
}

// A grid orders by its columns as they are shown: a column moved to the
// front comes first.
TEST(CriteriaTexts, AGridOrdersByItsShownColumns) {
  std::string text = Source();
  // Makes the fixture's source a grid. If the text were not found, replace would throw and the
  // test would fail rather than run without a grid.
  text.replace(text.find("processing=0"), strlen("processing=0"), "processing=1");
  QueryControl c(text);
  ASSERT_NE(c.in(), nullptr);
  auto* grid = static_cast<RZ_GRID_COLUMNS*>(c.in()->grid_columns);
  ASSERT_TRUE(grid && grid->column_count >= 2);
  // Only the grid entries change places. The columns keep their numbers in the row store, so the
  // cells below are still set as 1 and 2, and only the sequence of the result turns round.
  std::swap(grid->entries[0], grid->entries[1]);
  c.in()->state2 |= RZ_SF2_QUERY_SORT;
  ASSERT_EQ(rzQueryModeSet(c.in(), 0), 1);
  ASSERT_EQ(rzQueryCritSetText(c.in(), Cp932("降順").c_str(), 1, 0), 0);
  ASSERT_EQ(rzQueryCritSetText(c.in(), Cp932("昇順").c_str(), 2, 0), 0);
  EXPECT_EQ(c.Take(rzQueryOrderBuild(c.in())), " 2 asc , 1 desc ");
}

// The rows SQLite selects with a statement, or with the statement and one
// bound text, as Python's sqlite3 reads them.
std::string Rows(const std::string& db, const std::string& statement, const char* bound = nullptr) {
  // The script takes the database, the statement and perhaps one bound value as arguments. Sorting
  // makes the output independent of the order SQLite returns the rows in. The commit is needed
  // because every call is a process of its own, and inserts would be lost when it ends.
  std::string script = "import sqlite3,sys\nc=sqlite3.connect(sys.argv[1])\n"
                       "args=(sys.argv[3],) if len(sys.argv)>3 else ()\n"
                       "print(sorted(c.execute(sys.argv[2],args).fetchall()))\nc.commit()\n";
  std::string path = db + ".py";
  if (FILE* f = fopen(path.c_str(), "w")) {
    fputs(script.c_str(), f);
    fclose(f);
  }
  // Quotes an argument for the shell: a single quote ends the string, is added escaped and opens a
  // new one, so it's becomes 'it'\''s'.
  auto quote = [](const std::string& s) {
    std::string q = "'";
    for (char ch : s)
      q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
  };
  std::string line = "python3 " + quote(path) + " " + quote(db) + " " + quote(statement);
  if (bound)
    line += " " + quote(bound);
  std::string out;
  // Only standard output is read, so a script that fails before printing gives an empty text,
  // which equals none of the expected lists.
  if (FILE* p = popen(line.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p))
      out += buf;
    pclose(p);
  }
  unlink(path.c_str());
  return out;
}

TEST(CriteriaTexts, AQuotedTextSelectsWhatTheBoundValueSelects) {
  QueryControl c(Source());
  ASSERT_NE(c.in(), nullptr);
  // One call for each statement, as execute() takes only one. The third row stores the very text
  // that is typed below.
  for (const char* insert : {"CREATE TABLE t (a TEXT, n REAL, d TEXT)", "INSERT INTO t VALUES ('x', 1, '')",
                             "INSERT INTO t VALUES ('y', 2, '')", "INSERT INTO t VALUES ('x'' or ''1''=''1', 3, '')"})
    Rows(c.db(), insert);
  // The results of the inserts are not looked at, so the count shows that they worked.
  ASSERT_EQ(Rows(c.db(), "SELECT count(*) FROM t"), "[(3,)]\n");
  ASSERT_EQ(rzQueryModeSet(c.in(), 0), 1);
  // Put between quotes as it stands, this value would make the condition true for every row. With
  // its quotes doubled it must match just the third row, as the bound value does.
  const char* value = "x' or '1'='1";
  ASSERT_EQ(rzQueryCritSetText(c.in(), value, 1, 0), 0);
  const std::string select = c.Take(rzQueryAddWhere(c.in(), "SELECT a, n FROM t"));
  EXPECT_EQ(select, "SELECT a, n FROM t where (((a = 'x'' or ''1''=''1')))");
  const std::string bound = Rows(c.db(), "SELECT a, n FROM t WHERE a = ?", value);
  EXPECT_EQ(bound, "[(\"x' or '1'='1\", 3.0)]\n");
  EXPECT_EQ(Rows(c.db(), select), bound);
}

TEST(CriteriaTexts, TheWrittenStatementCarriesTheCriteriaWhenAsked) {
  QueryControl c(Source());
  ASSERT_NE(c.in(), nullptr);
  c.in()->state2 |= RZ_SF2_QUERY_SORT;
  ASSERT_EQ(rzQueryModeSet(c.in(), 0), 1);
  // The sort row takes row 0, so the first criterion goes into row 1.
  ASSERT_EQ(rzQueryCritSetText(c.in(), "> 1", 2, 1), 0);
  ASSERT_EQ(rzQueryCritSetText(c.in(), Cp932("降順").c_str(), 1, 0), 0);
  RZ_SYNTAX_WRITER w = {};
  w.temp_pool = c.in()->pool;
  w.instance = c.in();
  auto take = [&](char* text) {
    std::string s = text ? text : "<null>";
    if (text)
      kvstg_fee(w.temp_pool, text);
    return s;
  };
  // 0 gives the statement alone; 1 adds the criteria, the where condition before the order-by
  // list.
  EXPECT_EQ(take(rzRetrieveText(&w, 0)), "SELECT a, n, d FROM t");
  EXPECT_EQ(take(rzRetrieveText(&w, 1)), "SELECT a, n, d FROM t where (((n >  1))) order by  1 desc ");
}

}  // namespace
