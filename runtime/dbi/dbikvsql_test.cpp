// The graphical select syntax into SQL: the conversion's forms against a
// driver whose answers the test sets (no delimiting, names taken as they
// are, outer joins one at a time unless the driver says otherwise), the
// faults that hand back the input with message 140, the argument
// declarations, the standard outer-join text the drivers build with, and
// the converted statements run on SQLite (read by sqlite3) and on the
// PostgreSQL test server (read by psql) with the rows they must give.
#include <memory>
#include <string>
#include <vector>

#include "dbi_request_codes.h"
#include "dbimock_testing.h"
#include "dbisqlite_testing.h"
#include "dbitarget_testing.h"
#include "kvdbisql.h"

namespace {

// Runs of blanks as one, none at the ends.
std::string squeezed(const std::string& s) {
  std::string out;
  for (char c : s) {
    // A blank is dropped when it leads the text or follows one already kept, so "  SELECT t1.a
    // FROM t1" becomes "SELECT t1.a FROM t1". Tabs and line ends pass through untouched.
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Runs one conversion and gives the text as a string of its own. The call must return 0 even for
// input that cannot be converted, so a fault shows only in the block's error and message, which
// callers check afterwards.
std::string converted(DBI_TRANSACTION* t, KVSTG_POOL* pool, const std::string& text) {
  char* sql = nullptr;
  // Cleared before each call so that a 140 left by an earlier case is not taken for this one's
  // outcome.
  t->error = 0;
  t->message[0] = 0;
  EXPECT_EQ(DBI_KVToSQL(text.c_str(), pool, nullptr, t, &sql), 0);
  // The text is copied out before the pool buffer is given back. A null result becomes "(null)",
  // which matches no expected text and so fails the comparison instead of crashing it.
  const std::string out = sql ? sql : "(null)";
  if (sql) kvstg_fee(pool, sql);
  return out;
}

// Tables come before columns because the converter refuses a table after a column. The closing
// blank lets a JOIN or WHERE clause be appended directly.
const char kTwoTables[] = "TABLE(NAME=\"t1\") TABLE(NAME=\"t2\") COLUMN(NAME=\"t1.x\") COLUMN(NAME=\"t2.y\") ";

using KVSelect = MockDriver;

// The position of the entries matters: the second one is used again by index below, for the check
// on exact spacing. In ORDER, a name without ASC=yes comes out as DESC.
TEST_F(KVSelect, ClausesConvertToSql) {
  struct Case {
    std::string kv, sql;
  } cases[] = {
      // An inner join is a parenthesised WHERE condition; a later WHERE
      // starts with "and" inside one more parenthesis that closes at the end.
      {std::string("KVSELECT(VERSION(400) ") + kTwoTables +
           "JOIN(LEFT=\"t1.a\" OP=\"=\" RIGHT=\"t2.a\") WHERE(EXP1=\"t1.a\" OP=\">\" EXP2=\"0\" LOGIC=\"or\") "
           "WHERE(EXP1=\"t2.y\" OP=\"=\" EXP2=\"'uno'\") GROUP(NAME=\"t1.x\"))",
       "SELECT t1.x , t2.y FROM t1 , t2 WHERE ( t1.a = t2.a ) and ( ( t1.a > 0 ) or ( t2.y = 'uno' ) ) GROUP BY t1.x"},
      {"KVSELECT(TABLE(NAME=\"t1\") COLUMN(NAME=\"t1.a\")) ORDER(NAME=\"t1.a\") ORDER(NAME=\"t1.x\" ASC=yes)",
       "SELECT t1.a FROM t1 ORDER BY t1.a DESC, t1.x ASC"},
      {"KVSELECT(DISTINCT() TABLE(NAME=\"t1\" ALIAS=\"p\") COLUMN(NAME=\"p.x\"))", "SELECT DISTINCT p.x FROM t1 p"},
      {"KVSELECT(TABLE(NAME=\"t1\") COLUMN(NAME=\"t1.x\") COMPUTE(NAME=\"count(*)\") GROUP(NAME=\"t1.x\") "
       "HAVING(EXP1=\"count(*)\" OP=\">\" EXP2=\"0\"))",
       "SELECT t1.x , count(*) FROM t1 GROUP BY t1.x HAVING ( count(*) > 0 )"},
      {"KVSELECT(TABLE(NAME=\"t1\") COLUMN(NAME=\"t1.x\") HAVING(EXP1=\"(max(t1.a)\" OP=\"=\" EXP2=\"select 1)\"))",
       "SELECT t1.x FROM t1 HAVING (max(t1.a) = ( select 1) )"},
      {"KVSELECT(TABLE(NAME=\"t1\") COLUMN(NAME=\"t1.x\") WHERE(EXP1=\"t1.a\" OP=\"not in\" EXP2=\"2, 3\"))",
       "SELECT t1.x FROM t1 WHERE ( t1.a not in ( 2, 3 ) )"},
      {"KVSELECT(TABLE(NAME=\"t1\") COLUMN(NAME=\"t1.x\") "
       "WHERE(EXP1=\"t1.a\" OP=\"in\" NEST=KVSELECT(TABLE(NAME=\"t2\") COLUMN(NAME=\"t2.a\"))))",
       "SELECT t1.x FROM t1 WHERE ( t1.a in ( SELECT t2.a FROM t2 ))"},
      {"KVSELECT(TABLE(NAME=\"t1\") COLUMN(NAME=\"t1.a\")) UNION(KVSELECT(TABLE(NAME=\"t2\") COLUMN(NAME=\"t2.a\")))",
       "SELECT t1.a FROM t1 UNION SELECT t2.a FROM t2"},
      {"KVSELECT(TABLE(NAME=\"t1\" HOLDLOCK=true) COLUMN(NAME=\"t1.a\") GROUP(ALL=yes NAME=\"t1.a\"))",
       "SELECT t1.a FROM t1 HOLDLOCK GROUP BY ALL t1.a"},
      // A condition whose parentheses do not balance gets none of its own.
      {"KVSELECT(TABLE(NAME=\"t1\") COLUMN(NAME=\"t1.x\") WHERE(EXP1=\"(t1.a\" OP=\"=\" EXP2=\"1\" LOGIC=\"or\") "
       "WHERE(EXP1=\"t1.a\" OP=\"=\" EXP2=\"2)\"))",
       "SELECT t1.x FROM t1 WHERE (t1.a = 1 or ( t1.a = 2) )"},
      // Without the statement's own parentheses; an owner written with the
      // table.
      {"KVSELECT TABLE(NAME=\"o.t1\") COLUMN(NAME=\"o.t1.a\")", "SELECT o.t1.a FROM o.t1"},
  };
  DBI_TRANSACTION* t = connected();
  for (const Case& c : cases) {
    // Compared with blanks squeezed, so these cases fix the words and parentheses but not the
    // padding between the pieces.
    EXPECT_EQ(squeezed(converted(t, pool_, c.kv)), c.sql) << c.kv;
    // The unary plus passes the macro a plain value instead of a reference to the block's field;
    // the same form is used for the other block fields below.
    EXPECT_EQ(+t->error, 0) << c.kv << t->message;
  }
  // A connection that delimits nothing takes a condition's delimiters out.
  t->nodelimit = 1;
  // The expression is in single quotes so that it can hold double quotes itself. Its delimiters
  // and its leading blank are both gone from the expected text.
  EXPECT_EQ(squeezed(converted(t, pool_, "KVSELECT(TABLE(NAME=\"t1\") COLUMN(NAME=\"t1.x\") "
                                         "WHERE(EXP1=' \"t1\".\"a\"' OP=\"=\" EXP2=\"1\"))")),
            "SELECT t1.x FROM t1 WHERE ( t1.a = 1 )");
  // The setting lives in the block and would carry over to later conversions on the same
  // connection, so it is put back first.
  t->nodelimit = 0;
  // The pieces are apart by a blank and end with two.
  EXPECT_EQ(converted(t, pool_, cases[1].kv),
            "  SELECT t1.a      FROM t1   ORDER BY t1.a          DESC,           t1.x          ASC  ");
  DBI_Disconnect(t);
}

// The driver's answers: owner qualification puts the log-in user before
// an unqualified table and drops a column's first part of three; the
// OUTER keyword stands before the outer table of a join the driver writes.
TEST_F(KVSelect, DriverAnswersShapeTheText) {
  // This answer turns on owner qualification: t1 becomes user.t1, while o.t1.a loses its owner and
  // becomes t1.a in both the select list and the ORDER clause.
  answer(DBI_REQ_SELECT_SYNTAX_239, 0, 0, 1);
  DBI_TRANSACTION* t = connected();
  EXPECT_EQ(squeezed(converted(t, pool_, "KVSELECT(TABLE(NAME=\"t1\") COLUMN(NAME=\"o.t1.a\")) ORDER(NAME=\"o.t1.a\")")),
            "SELECT t1.a FROM user.t1 ORDER BY t1.a DESC");
  // Dropping the earlier answer ends owner qualification; otherwise the next text would have user.
  // before its tables.
  state_.nanswers = 0;
  answer(DBI_REQ_SELECT_SYNTAX_272, 0, 0, 1);
  forget();
  // OUTER1 names t1 as the side that keeps all its rows, so the keyword goes before the other
  // table, t2. The driver under test supplies no join text, which leaves the parentheses after
  // WHERE empty.
  EXPECT_EQ(squeezed(converted(t, pool_, std::string("KVSELECT(") + kTwoTables +
                                             "JOIN(LEFT=\"t1.a\" OP=\"=\" RIGHT=\"t2.a\" OUTER1=\"t1.a\"))")),
            "SELECT t1.x , t2.y FROM t1 , OUTER t2 WHERE ( )");
  EXPECT_EQ(+t->error, 0);
  const MOCK_CALL& join = call(DBI_REQ_OUTER_JOIN_SYNTAX);
  // The outer join request carries its list of join records in arga, the same field the builder
  // test below fills by hand.
  EXPECT_NE(join.arga, 0u);
  // A request 19 that refuses a part leaves the name as written.
  answer(DBI_REQ_SYNTAX_QUERY, 1, 0, 0, nullptr, 1);
  EXPECT_EQ(squeezed(converted(t, pool_, "KVSELECT(TABLE(NAME=\"t1\") COLUMN(NAME=\"t1.a b\"))")),
            "SELECT t1.a b FROM t1");
  DBI_Disconnect(t);
}

// The inputs cover missing or unknown keywords, an absent parenthesis, an unquoted name, a bad ASC
// value and clauses out of order, such as DISTINCT after TABLE or an ARG inside the statement.
// "selection(" also belongs here: beginning with the letters of select is not enough to count as
// SQL.
TEST_F(KVSelect, FaultsHandBackTheInput) {
  const char* cases[] = {
      "KVSELECT(TABLE(ALIAS=\"x\") COLUMN(NAME=\"x.a\"))",
      "KVSELECT(TABLE(NAME=\"t1\" COLOR=\"red\"))",
      "KVSELECT(TABLE(NAME=\"t1\") COLUMN(NAME=\"t1.a\")",
      "KVSELECT(TABLE NAME=\"t1\")",
      "KVSELECT(JOIN(LEFT=\"a.b\" RIGHT=\"c.d\"))",
      "KVSELECT(HAVING(EXP1=\"x\" OP=\">\"))",
      "KVSELECT(GROUP(ALL=no))",
      "KVSELECT(COLUMN())",
      "KVSELECT(TABLE(NAME=\"t1\") ORDER(NAME=\"a\"))",
      "KVSELECT(TABLE(NAME=\"t1\") COLUMN(NAME=\"t1.a\")) ORDER(NAME=\"a\" ASC=maybe)",
      "KVSELECT(TABLE(NAME=t1))",
      "KVSELECT(TABLE(NAME=\"t1\") COLUMN(NAME=\"t1.a\") WHERE(EXP1=\"a\" OP=\"in\" NEST=KVSELECT(TABLE(NAME=\"t2\") "
      "COLUMN(NAME=\"t2.a\")) ARG(NAME=\"n\" TYPE=number)))",
      "KVSELECT(TABLE(NAME=\"t1\") COLUMN(NAME=\"t1.a\") TABLE(NAME=\"t2\"))",
      "KVSELECT(TABLE(NAME=\"t1\") DISTINCT() COLUMN(NAME=\"t1.a\"))",
      "selection(TABLE(NAME=\"t1\"))",
      "",
  };
  DBI_TRANSACTION* t = connected();
  for (const char* kv : cases) {
    // No squeezing here: the input must come back byte for byte, with nothing left of a partial
    // conversion.
    EXPECT_EQ(converted(t, pool_, kv), kv);
    EXPECT_EQ(+t->error, 140) << kv;
    // The expected message is turned into code page 932 first, since the comparison is by bytes.
    EXPECT_EQ(std::string(+t->message), cp932("変換の途中で内部エラーが起きました。")) << kv;
  }
  // A table name of 257 bytes fits the table list, one of 258 does not.
  const std::string fits(257, 'n');
  // Only the error matters for the name that fits, so the text is ignored. Adding one more "n"
  // below gives the 258 bytes that must fail.
  converted(t, pool_, "KVSELECT(TABLE(NAME=\"" + fits + "\") COLUMN(NAME=\"a\"))");
  EXPECT_EQ(+t->error, 0);
  const std::string kv = "KVSELECT(TABLE(NAME=\"" + fits + "n\") COLUMN(NAME=\"a\"))";
  EXPECT_EQ(converted(t, pool_, kv), kv);
  EXPECT_EQ(+t->error, 140);
  // Nested selects within a bound: ten convert, forty do not.
  const auto nested = [](int depth) {
    // Depth 0 is this plain select. Each turn of the loop wraps the text so far as the NEST
    // operand of a new WHERE, so nested(10) holds eleven selects, ten of them inside another.
    std::string kv = "KVSELECT(TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\"))";
    for (int i = 0; i < depth; ++i)
      kv = "KVSELECT(TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\") WHERE(EXP1=\"t.a\" OP=\"in\" NEST=" + kv + "))";
    return kv;
  };
  converted(t, pool_, nested(10));
  EXPECT_EQ(+t->error, 0);
  // The test places the limit somewhere between ten and forty levels without fixing it. Past the
  // limit the whole nested text must come back, not just the part that was reached.
  EXPECT_EQ(converted(t, pool_, nested(40)), nested(40));
  EXPECT_EQ(+t->error, 140);
  // SQL is copied unchanged, the block untouched.
  for (const char* sql : {"select a from t1", "SELECT\ta from t1", "select,", "select"}) {
    t->error = 0;
    // Text counts as SQL when the word select is followed by a blank, a tab, a comma or the end of
    // the text. The comparison is exact, so the tab in the second entry must survive.
    EXPECT_EQ(converted(t, pool_, sql), sql);
    EXPECT_EQ(+t->error, 0);
  }
  DBI_Disconnect(t);
}

// Writes an argument list as "count/capacity: name=type ...", so "2/6: n=1 s=3" means two
// declarations in a list with room for six. No connection is needed, as the declarations are read
// from the text alone.
std::string args_of(KVSTG_POOL* pool, const std::string& text) {
  void* out = nullptr;
  // The call returns 0 whether or not there is a list. A null list stands both for text without
  // declarations and for text whose declarations are refused.
  EXPECT_EQ(DBI_KVToArgs(text.c_str(), pool, nullptr, &out), 0);
  if (!out) return "(none)";
  auto* list = (DBI_KV_ARGS*)out;
  std::string s = std::to_string(list->count) + "/" + std::to_string(list->capacity) + ":";
  // Names are copied into the string here because the list goes back to the pool before the
  // function returns.
  for (int i = 0; i < list->count; ++i) s += std::string(" ") + list->args[i].name + "=" + std::to_string(list->args[i].type);
  kvstg_fee(pool, out);
  return s;
}

TEST_F(KVSelect, ArgumentsAreDeclaredAfterTheStatement) {
  const std::string select = "KVSELECT(TABLE(NAME=\"t1\") COLUMN(NAME=\"t1.a\") WHERE(EXP1=\"t1.a\" OP=\"=\" EXP2=\":n\")) ";
  std::string all = select;
  const char* types[] = {"date", "datetime", "number", "string", "time",
                         "datelist", "datetimelist", "NumberList", "stringlist", "timelist"};
  // Ten declarations in one text make the list grow beyond its first capacity of 6, to 12.
  for (int i = 0; i < 10; ++i) all += "ARG(NAME=\"a" + std::to_string(i) + "\" TYPE=" + types[i] + ") ";
  // Each list type has the code of its single type plus one: date is 7 and datelist 8, number is 1
  // and numberlist 2. Type names are matched without regard to case, as NumberList shows.
  EXPECT_EQ(args_of(pool_, all), "10/12: a0=7 a1=5 a2=1 a3=3 a4=9 a5=8 a6=6 a7=2 a8=4 a9=10");
  // One bad declaration, or a clause after the declarations, costs the whole list and not just
  // that entry. After plain SQL, a byte of value 1 separates the declarations. The literal is
  // split behind that byte because the A of ARG is a hex digit and would otherwise be read as part
  // of the escape. A name may have 40 characters but not 41.
  struct Case {
    std::string text, args;
  } cases[] = {
      {select + "arg(NAME='n' TYPE=number) ARG(TYPE=string NAME=\"s\")", "2/6: n=1 s=3"},
      {"select a from t1 where a = :d\x01" "ARG(NAME=\"d\" TYPE=date)", "1/6: d=7"},
      {select, "(none)"},
      {"kvselect(TABLE(NAME=\"t1\")) ARG(NAME=\"n\" TYPE=number)", "(none)"},
      {select + "ARG(NAME=\"n\")", "(none)"},
      {select + "ARG(NAME=\"n\" TYPE=money)", "(none)"},
      {select + "ARG(NAME=\"n\" TYPE=number) ORDER(NAME=\"a\")", "(none)"},
      {select + "ARG(NAME=\"" + std::string(40, 'x') + "\" TYPE=time)", "1/6: " + std::string(40, 'x') + "=9"},
      {select + "ARG(NAME=\"" + std::string(41, 'x') + "\" TYPE=time)", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(args_of(pool_, c.text), c.args) << c.text;
  // The declarations never reach the SQL.
  DBI_TRANSACTION* t = connected();
  // The ten ARG declarations vanish from the text while the :n marker stays, although none of them
  // declares n.
  EXPECT_EQ(squeezed(converted(t, pool_, all)), "SELECT t1.a FROM t1 WHERE ( t1.a = :n )");
  DBI_Disconnect(t);
}

// One outer join record of the standard-form builder.
DBI_OUTER_JOIN* outer_join(KVSTG_POOL* pool, SH_LIST* list, const char* left, const char* right, bool left_kept,
                           const char* lalias = nullptr, const char* ralias = nullptr) {
  auto* j = (DBI_OUTER_JOIN*)kvstg_alc(pool, sizeof(DBI_OUTER_JOIN), nullptr);
  // Zeroing leaves both aliases null unless the caller gives them, and null is how the builder
  // sees a table without a correlation name.
  memset(j, 0, sizeof *j);
  j->left = kvstg_strdup(pool, left, nullptr);
  j->right = kvstg_strdup(pool, right, nullptr);
  // The operator is the same for every record, whichever side is kept. The join direction comes
  // from outer: the t2.b and t3.b pair with left_kept false is written as RIGHT OUTER JOIN.
  j->op = kvstg_strdup(pool, "*=", nullptr);
  // Points at one of the two column strings already in the record, not at a third copy, so it
  // shares their lifetime.
  j->outer = left_kept ? j->left : j->right;
  // The table is everything before the last dot, which keeps an owner with it: o."Order".a gives
  // o."Order".
  const auto table = [&](const char* column) {
    std::string s = column;
    return kvstg_strdup(pool, s.substr(0, s.rfind('.')).c_str(), nullptr);
  };
  j->lefttable = table(left);
  j->righttable = table(right);
  if (lalias) j->leftalias = kvstg_strdup(pool, lalias, nullptr);
  if (ralias) j->rightalias = kvstg_strdup(pool, ralias, nullptr);
  shlist_insert(list, j);
  return j;
}

// A second join on the same pair of tables adds an AND to the ON condition, and a join that shares
// a table with the end of the chain extends it. Otherwise a new group starts after a comma. If
// that group uses a table already named in an earlier one, as t3 or t1 here, the text is still
// built but a report goes to the driver.
TEST_F(KVSelect, StandardOuterJoinsGroupAndChain) {
  DBI_TRANSACTION* t = connected();
  struct Join {
    const char *left, *right;
    bool left_kept;
  };
  struct Case {
    std::vector<Join> joins;
    // Mode 2 puts each comma-separated group in its own {oj ...} escape; mode 0 writes the same
    // joins bare.
    int mode;
    std::string text;
    std::vector<std::string> reports;
  } cases[] = {
      {{{"t1.a", "t2.a", true}}, 2, "{oj \"t1\" LEFT OUTER JOIN \"t2\" ON \"t1\".\"a\" = \"t2\".\"a\"}", {}},
      {{{"t1.a", "t2.a", true}, {"t2.b", "t3.b", false}},
       0,
       "\"t1\" LEFT OUTER JOIN \"t2\" ON \"t1\".\"a\" = \"t2\".\"a\" RIGHT OUTER JOIN \"t3\" ON \"t2\".\"b\" = \"t3\".\"b\"",
       {}},
      {{{"t1.a", "t2.a", true}, {"t1.b", "t2.b", true}},
       0,
       "\"t1\" LEFT OUTER JOIN \"t2\" ON \"t1\".\"a\" = \"t2\".\"a\" AND \"t1\".\"b\" = \"t2\".\"b\"",
       {}},
      {{{"t1.a", "t2.a", true}, {"t2.b", "t3.b", true}, {"t4.c", "t3.c", true}},
       2,
       "{oj \"t1\" LEFT OUTER JOIN \"t2\" ON \"t1\".\"a\" = \"t2\".\"a\" LEFT OUTER JOIN \"t3\" ON \"t2\".\"b\" = "
       "\"t3\".\"b\"}, {oj \"t4\" LEFT OUTER JOIN \"t3\" ON \"t4\".\"c\" = \"t3\".\"c\"}",
       {"Error in Outer Join Syntax: Table is referenced twice without unique correlation name"}},
      {{{"t1.a", "t2.a", true}, {"t3.a", "t4.a", true}, {"t1.b", "t5.b", true}},
       0,
       "\"t1\" LEFT OUTER JOIN \"t2\" ON \"t1\".\"a\" = \"t2\".\"a\", \"t3\" LEFT OUTER JOIN \"t4\" ON \"t3\".\"a\" = "
       "\"t4\".\"a\", \"t1\" LEFT OUTER JOIN \"t5\" ON \"t1\".\"b\" = \"t5\".\"b\"",
       {"Error in Outer Join Syntax: Table is referenced in separate outer joins."}},
      {{{"o.\"Order\".a", "t2.a", true}}, 0,
       "\"o\".\"Order\" LEFT OUTER JOIN \"t2\" ON \"o\".\"Order\".\"a\" = \"t2\".\"a\"", {}},
  };
  for (const Case& c : cases) {
    SH_LIST* list = shlist_new(pool_, nullptr);
    for (const Join& j : c.joins) outer_join(pool_, list, j.left, j.right, j.left_kept);
    // Forgets the calls recorded so far, so that the reports gathered below come from this case
    // alone.
    forget();
    // The builder is called directly, so the block is filled as for a driver request: the list
    // goes in through arga and the text comes back as an address in result.
    t->arga = (DWORD)(uintptr_t)list;
    t->error = 0;
    // Set before the call because the check after it wants the same code still there, even when
    // reports were sent in between.
    t->request = DBI_REQ_OUTER_JOIN_SYNTAX;
    // Returns 0 for the reported cases too; a table used twice is a warning to the driver, not a
    // failure.
    EXPECT_EQ(DBI_OuterJoinSyntax_ANSI(t, c.mode), 0);
    EXPECT_EQ(std::string((const char*)(uintptr_t)t->result), c.text);
    std::vector<std::string> reports;
    // Picks the assertion requests out of the recorded calls, in order, with the report text taken
    // from argc. For a case with no expected reports this also proves that none was sent.
    for (int i = 0; i < state_.ncalls; ++i)
      if (state_.calls[i].code == DBI_REQ_ASSERTION) reports.push_back((const char*)(uintptr_t)state_.calls[i].argc);
    EXPECT_EQ(reports, c.reports) << c.text;
    // The reports leave the block's outcome as it was.
    EXPECT_EQ(+t->error, 0);
    EXPECT_EQ(+t->request, DBI_REQ_OUTER_JOIN_SYNTAX);
    shlist_delete(list);
  }
  // Aliases tell two uses of a table apart; a block that delimits nothing
  // writes the names bare.
  SH_LIST* list = shlist_new(pool_, nullptr);
  // The table name is cut from the column, so table and alias are both p here, which explains "p
  // p" in the text. The second record shares q with the first and so continues the chain.
  outer_join(pool_, list, "p.a", "q.a", true, "p", "q");
  outer_join(pool_, list, "q.b", "r.b", false, "q", "r");
  t->arga = (DWORD)(uintptr_t)list;
  t->nodelimit = 1;
  forget();
  DBI_OuterJoinSyntax_ANSI(t, 0);
  EXPECT_EQ(std::string((const char*)(uintptr_t)t->result),
            "p p LEFT OUTER JOIN q q ON p.a = q.a RIGHT OUTER JOIN r r ON q.b = r.b");
  // Stronger than finding no report: the builder made no request to the driver at all.
  EXPECT_TRUE(codes().empty());
  shlist_delete(list);
  DBI_Disconnect(t);
}

// The keys overlap on purpose: 3 is in t1, t2 and t3, 1 in t1 and t2, 2 in t1 and "order", and 4
// in t2 alone. Inner joins, outer joins and chains therefore give different rows. The name "order"
// is a reserved word, so statements using it work only if the converter delimits it.
const char kTables[] =
    "create table t1(a integer, x varchar(10)); create table t2(a integer, y varchar(10)); "
    "create table t3(a integer, z varchar(10)); create table \"order\"(a integer, \"Order Id\" integer); "
    "insert into t1 values(1, 'one'); insert into t1 values(2, 'two'); insert into t1 values(3, 'three'); "
    "insert into t2 values(1, 'uno'); insert into t2 values(3, 'tres'); insert into t2 values(4, 'cuatro'); "
    "insert into t3 values(3, 'drei'); insert into \"order\" values(2, 20);";

// Through a driver that writes the standard form: a table joined twice
// without a correlation name is reported to the driver (request 241, seen
// in the trace log) and the conversion goes on.
using KVSelectReports = SqliteBlock;

// The texts are converted but never run, so t4 does not have to exist as a table.
TEST_F(KVSelectReports, ATableJoinedTwiceIsReported) {
  const std::string chain =
      "KVSELECT(TABLE(NAME=\"t1\") TABLE(NAME=\"t2\") TABLE(NAME=\"t3\") COLUMN(NAME=\"t1.a\") "
      "JOIN(LEFT=\"t1.a\" OP=\"=\" RIGHT=\"t2.a\" OUTER1=\"t1.a\") JOIN(LEFT=\"t2.a\" OP=\"=\" RIGHT=\"t3.a\" "
      "OUTER1=\"t2.a\")";
  // The shared text lacks the parenthesis that closes the statement, which is added here. The
  // joins replace the plain list of tables after FROM, and no WHERE is left over.
  EXPECT_EQ(squeezed(converted(t_, pool_, chain + ")")),
            "SELECT t1.a FROM \"t1\" LEFT OUTER JOIN \"t2\" ON \"t1\".\"a\" = \"t2\".\"a\" LEFT OUTER JOIN \"t3\" ON "
            "\"t2\".\"a\" = \"t3\".\"a\"");
  // A chain that passes through t2 once is no repeated use, so the log must still be empty before
  // the second conversion.
  EXPECT_EQ(logged("ASSERTION"), 0);
  const std::string four =
      "KVSELECT(TABLE(NAME=\"t1\") TABLE(NAME=\"t2\") TABLE(NAME=\"t3\") TABLE(NAME=\"t4\") COLUMN(NAME=\"t1.a\") "
      "JOIN(LEFT=\"t1.a\" OP=\"=\" RIGHT=\"t2.a\" OUTER1=\"t1.a\") JOIN(LEFT=\"t2.a\" OP=\"=\" RIGHT=\"t3.a\" "
      "OUTER1=\"t2.a\") JOIN(LEFT=\"t4.a\" OP=\"=\" RIGHT=\"t3.a\" OUTER1=\"t4.a\"))";
  // t3 already ends the first chain, so the join that keeps t4 cannot extend it and starts a new
  // group after a comma.
  EXPECT_NE(squeezed(converted(t_, pool_, four)).find(", \"t4\" LEFT OUTER JOIN \"t3\" ON"), std::string::npos);
  EXPECT_EQ(+t_->error, 0) << t_->message;
  EXPECT_EQ(logged("ASSERTION"), 1);
}

// Runs the converted text on a real database. The parameter names the system, and every test
// starts with the tables above freshly filled.
class KVSelectRuns : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    pool_ = kvstg_begin(0);
    dbms_ = DbmsTarget::make(GetParam(), pool_);
    // An unavailable system skips the test instead of failing it. TearDown still runs after a
    // skip, so it has to cope with a target that was never made.
    if (!dbms_) GTEST_SKIP() << PgServer::get().reason();
    // The script yields no rows, so any output at all means that a statement went wrong.
    EXPECT_EQ(dbms_->peek(kTables), "");
  }
  void TearDown() override {
    // The target was made with this pool, so it has to go before the pool is ended.
    dbms_.reset();
    kvstg_end(pool_);
  }
  KVSTG_POOL* pool_ = nullptr;
  std::unique_ptr<DbmsTarget> dbms_;
};

INSTANTIATE_TEST_SUITE_P(Dbms, KVSelectRuns, ::testing::Values("SQLite", "PostgreSQL"));

// Rows are compared as text, with a bar between columns and a line end after each row. A null
// shows as nothing, as in "two|" for the t1 row without a partner in t2. Every case that gives
// more than one row has an ORDER, since the systems need not agree on row order without it.
TEST_P(KVSelectRuns, ConvertedStatementsGiveTheirRows) {
  // In the first case the join leaves keys 1 and 3; 3 passes t1.a > 1 and 1 passes through 'uno'.
  // Descending order then puts three before one. In the UNION case both halves give 2, which comes
  // out once.
  struct Case {
    std::string kv, rows;
  } cases[] = {
      {std::string("KVSELECT(") + kTwoTables +
           "JOIN(LEFT=\"t1.a\" OP=\"=\" RIGHT=\"t2.a\") WHERE(EXP1=\"t1.a\" OP=\">\" EXP2=\"1\" LOGIC=\"or\") "
           "WHERE(EXP1=\"t2.y\" OP=\"=\" EXP2=\"'uno'\")) ORDER(NAME=\"t1.x\")",
       "three|tres\none|uno\n"},
      {"KVSELECT(TABLE(NAME=\"t1\") COLUMN(NAME=\"t1.x\") COMPUTE(NAME=\"count(*)\") GROUP(NAME=\"t1.x\") "
       "HAVING(EXP1=\"count(*)\" OP=\">\" EXP2=\"0\")) ORDER(NAME=\"t1.x\" ASC=yes)",
       "one|1\nthree|1\ntwo|1\n"},
      {"KVSELECT(TABLE(NAME=\"t1\") COLUMN(NAME=\"t1.x\") WHERE(EXP1=\"t1.a\" OP=\"in\" "
       "NEST=KVSELECT(TABLE(NAME=\"t2\") COLUMN(NAME=\"t2.a\")))) ORDER(NAME=\"t1.x\")",
       "three\none\n"},
      {"KVSELECT(TABLE(NAME=\"t1\") COLUMN(NAME=\"t1.a\") WHERE(EXP1=\"t1.a\" OP=\"not in\" EXP2=\"1, 3\")) "
       "UNION(KVSELECT(TABLE(NAME=\"order\" ALIAS=\"o\") COLUMN(NAME=\"o.a\")))",
       "2\n"},
      {"KVSELECT(DISTINCT() TABLE(NAME=\"order\" ALIAS=\"o\") TABLE(NAME=\"t1\") COLUMN(NAME=\"t1.x\") "
       "JOIN(LEFT=\"o.a\" OP=\"=\" RIGHT=\"t1.a\"))",
       "two\n"},
      // Outer joins in the standard form: one, and a chain of two.
      {std::string("KVSELECT(") + kTwoTables + "JOIN(LEFT=\"t1.a\" OP=\"=\" RIGHT=\"t2.a\" OUTER1=\"t1.a\")) " +
           "ORDER(NAME=\"t1.x\" ASC=yes)",
       "one|uno\nthree|tres\ntwo|\n"},
      {"KVSELECT(TABLE(NAME=\"t1\" ALIAS=\"p\") TABLE(NAME=\"t2\") TABLE(NAME=\"t3\") COLUMN(NAME=\"p.x\") "
       "COLUMN(NAME=\"t3.z\") JOIN(LEFT=\"p.a\" OP=\"=\" RIGHT=\"t2.a\" OUTER1=\"p.a\") "
       "JOIN(LEFT=\"t2.a\" OP=\"=\" RIGHT=\"t3.a\" OUTER2=\"t3.a\") WHERE(EXP1=\"t3.z\" OP=\"is not\" EXP2=\"null\"))",
       "three|drei\n"},
      // A table the join does not use follows the joins.
      {"KVSELECT(TABLE(NAME=\"t1\") TABLE(NAME=\"t2\") TABLE(NAME=\"t3\") COLUMN(NAME=\"t1.x\") COLUMN(NAME=\"t3.z\") "
       "JOIN(LEFT=\"t1.a\" OP=\"=\" RIGHT=\"t2.a\" OUTER1=\"t1.a\") WHERE(EXP1=\"t1.a\" OP=\"=\" EXP2=\"t3.a\"))",
       "three|drei\n"},
  };
  DBI_TRANSACTION* t = dbms_->t;
  for (const Case& c : cases) {
    char* sql = nullptr;
    t->error = 0;
    DBI_KVToSQL(c.kv.c_str(), pool_, nullptr, t, &sql);
    // Stops the test at once on a null result, because the lines below use the text.
    ASSERT_NE(sql, nullptr);
    EXPECT_EQ(+t->error, 0) << c.kv;
    // The statement itself is shown on a mismatch, so the SQL the converter wrote can be compared
    // with the rows it gave.
    EXPECT_EQ(dbms_->peek(sql), c.rows) << sql;
    kvstg_fee(pool_, sql);
  }
  // An outer join after the FROM list is back in place cannot join it.
  const std::string late = std::string("KVSELECT(") + kTwoTables +
                           "WHERE(EXP1=\"t1.a\" OP=\">\" EXP2=\"0\") JOIN(LEFT=\"t1.a\" OP=\"=\" RIGHT=\"t2.a\" "
                           "OUTER1=\"t1.a\"))";
  // The clauses are the same kind as in the first case, but with WHERE before the outer join. That
  // order alone makes the conversion fail and hand back its input.
  EXPECT_EQ(converted(t, pool_, late), late);
  EXPECT_EQ(+t->error, 140);
}

}  // namespace
