// Select texts of retrievals: argument references written as literals or
// bound as parameters, checked as golden texts and, for quoted texts,
// against the SQLite and PostgreSQL servers themselves; the preparation of
// stored-procedure retrievals as the driver receives it; and the places
// query criteria and a query order take in plain SQL and in the internal
// select syntax.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pg_server.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzselect.h"
#include "rows/api/rztrans.h"
#include "rzcompile_fixture.h"
#include "scripted_driver.h"

namespace {

// Runs the select-text functions on small inputs and compares the results letter by letter. The
// Select fixture compiles this source for an instance with five declared arguments and opens a
// SQLite file of its own. A test there sets the references with refs(), fills an Args, calls
// build() and then looks at the text and at params_. The Query fixture needs just the compiled
// instance and passes no transaction. Drivers that record or answer by script stand in where a
// test needs to see a request or set an attribute.
const char kSource[] =
    "release 7;\r\n"
    "rowscriber(units=0 processing=0)\r\n"
    "header(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=60)\r\n"
    "table(column=(type=char(12) name=a dbname=\"a\")"
    " retrieve=\"SELECT a FROM t WHERE a = :s AND n = :n AND l IN (:l) AND d = :d AND sl IN (:sl)\""
    " arguments=((\"s\", string), (\"n\", number), (\"l\", numberlist), (\"d\", date), (\"sl\", stringlist)))\r\n";

// The order is that of the arguments in kSource: the values index both the argument entries and
// the definitions that refs() names.
enum Arg : uint16_t { S, N, L, D, SL };

// Argument values: one entry per declared argument, in the instance's pool.
struct Args {
  RZ_INSTANCE* in;
  RZ_RETRIEVE_ARGS* args;
  explicit Args(RZ_INSTANCE* instance) : in(instance) {
    // Two bytes of count and five packed entries of seven bytes each: type, list count and a
    // four-byte pointer, 37 bytes in all.
    args = static_cast<RZ_RETRIEVE_ARGS*>(kvstg_alc(in->pool, 2 + 7 * 5, nullptr));
    args->count = 5;
    // The two list arguments carry the type of their elements. What sets a list apart is its
    // count, which starts at -1 for every entry and is replaced by numbers().
    const uint8_t types[] = {RZ_ARG_STRING, RZ_ARG_NUMBER, RZ_ARG_NUMBER, RZ_ARG_DATE, RZ_ARG_STRING};
    for (int i = 0; i < 5; ++i) args->entry[i] = {types[i], -1, nullptr};
  }
  // A null v makes the argument itself null, which is not the same as an empty text.
  void text(Arg a, const char* v) { args->entry[a].value = v ? kvstg_strdup(in->pool, v, nullptr) : nullptr; }
  void number(Arg a, double v) { args->entry[a].value = copy(&v, sizeof v); }
  void date(Arg a, int year, int month, int day) {
    // Years count from 1900 and months from zero: 5 March 2024 is stored as year 124, month 2, day
    // 5.
    SH_TIME t = {};
    t.year = static_cast<int16_t>(year - 1900), t.month = static_cast<uint8_t>(month - 1);
    t.day = static_cast<uint8_t>(day), t.hour = 13;
    args->entry[a].value = copy(&t, sizeof t);
  }
  // A list of numbers; NAN stands for a null element.
  void numbers(Arg a, std::vector<double> values) {
    // A list is an array of four-byte pointers, one to each element, so a null element is a null
    // pointer within it.
    void** list = static_cast<void**>(kvstg_alc(in->pool, 4 * values.size(), nullptr));
    // NAN is the one value that differs from itself, which is what the comparison looks for.
    for (size_t i = 0; i < values.size(); ++i) list[i] = values[i] != values[i] ? nullptr : copy(&values[i], 8);
    args->entry[a].listCount = static_cast<int16_t>(values.size());
    args->entry[a].value = list;
  }
  // The entries hold pointers, so a value has to outlive the setter's parameter; the copy stays in
  // the instance's pool.
  void* copy(const void* v, size_t n) {
    void* p = kvstg_alc(in->pool, n, nullptr);
    memcpy(p, v, n);
    return p;
  }
};

class Select : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(c_.instance, nullptr) << c_.error;
    in_ = c_.instance;
    ASSERT_NE(in_->row_store->argDefs, nullptr);
    // mkdtemp replaces the six X in place, so dir_ holds the real directory name afterwards.
    dir_ = ::testing::TempDir() + "kvselXXXXXX";
    ASSERT_NE(mkdtemp(dir_.data()), nullptr);
    pool_ = kvstg_begin(0);
    DBI_LogIn(pool_, "SQLite", "", "", "", "", &sqlite_);
    DBI_Connect(sqlite_, (dir_ + "/s.db").c_str(), "", "", nullptr);
    // The plus makes a plain value of the field, so that the macro does not bind a reference to
    // the field itself.
    ASSERT_EQ(+sqlite_->error, 0) << sqlite_->message;
  }
  // Runs even when an assertion in SetUp has failed, hence the test of sqlite_. The connection is
  // closed before the pool it was logged in with ends, and the file goes before the directory,
  // since rmdir removes just an empty one.
  void TearDown() override {
    if (sqlite_) DBI_Disconnect(sqlite_);
    kvstg_end(pool_);
    unlink((dir_ + "/s.db").c_str());
    rmdir(dir_.c_str());
  }
  // The references of the stored text: the declared argument of each 0x01.
  void refs(std::vector<uint16_t> defs) {
    // Four bytes of header and eight for each reference, with room for one more than is used.
    auto* list = static_cast<RZ_ARG_REF_LIST*>(kvstg_alc(in_->pool, 4 + 8 * (defs.size() + 1), nullptr));
    list->count = static_cast<uint16_t>(defs.size());
    // The n-th entry belongs to the n-th 0x01 of the stored text, so {N, S, N} gives a number, a
    // text and the same number again.
    for (size_t i = 0; i < defs.size(); ++i) list->ref[i] = {nullptr, defs[i]};
    in_->row_store->argRefs = list;
  }
  // The built text, "<null>" or "<declined>"; the parameters go to params_.
  std::string build(const char* stored, Args& a, DBI_TRANSACTION* t, int32_t style) {
    // An impossible pointer goes in first: a later check for null then proves that the build wrote
    // the parameter list and did not merely leave it alone.
    params_ = reinterpret_cast<SH_LIST*>(1);
    char* text = rzRetrieveSQLBuild(in_, stored, a.args, t, style, &params_);
    if (!text) return "<null>";
    // The declined result is a marker known by its address, not a text from the pool, so it must
    // be told apart before the text is read and freed.
    if (text == RZ_SQL_DECLINED) return "<declined>";
    std::string s = text;
    kvstg_fee(in_->pool, text);
    return s;
  }
  // Declared before the other members, so it is destroyed after them; in_ borrows its instance.
  rztest::Compiled c_{kSource};
  RZ_INSTANCE* in_ = nullptr;
  KVSTG_POOL* pool_ = nullptr;
  DBI_TRANSACTION* sqlite_ = nullptr;
  SH_LIST* params_ = nullptr;
  std::string dir_;
};

// All rows use bind style 0, so each value is written into the text. A null after "=" turns the
// sign into IS NULL in a select, yet stays "= NULL" in a procedure call, where it passes a value.
// The list starting with a null shows that just the element next to the sign gets that treatment.
TEST_F(Select, LiteralArgumentsAsGoldenTexts) {
  struct Case {
    const char* name;
    // The escape \x takes in every hex digit that follows, so a marker needs a blank or a sign
    // behind it: "\x01 AND" is a marker, "\x01A" would be the single byte 0x1A.
    const char* stored;
    // One entry for each marker in stored.
    std::vector<uint16_t> refs;
    void (*set)(Args&);
    const char* want;
  } cases[] = {
      {"null after = in a select", "SELECT a FROM t WHERE b = \x01", {S}, [](Args& a) { a.text(S, nullptr); },
       "SELECT a FROM t WHERE b IS NULL"},
      {"null in a procedure call", "execute p b = \x01", {S}, [](Args& a) { a.text(S, nullptr); },
       "execute p b = NULL"},
      {"null in a numbered procedure call", "12 EXEC p b = \x01", {S}, [](Args& a) { a.text(S, nullptr); },
       "12 EXEC p b = NULL"},
      {"null elsewhere", "SELECT a FROM t WHERE b > \x01", {S}, [](Args& a) { a.text(S, nullptr); },
       "SELECT a FROM t WHERE b > NULL"},
      {"quotes doubled", "SELECT a FROM t WHERE b = \x01", {S}, [](Args& a) { a.text(S, "O'Neil"); },
       "SELECT a FROM t WHERE b = 'O''Neil'"},
      {"a list of numbers", "SELECT a FROM t WHERE l IN (\x01)", {L}, [](Args& a) { a.numbers(L, {1, 2, 3}); },
       "SELECT a FROM t WHERE l IN (1,2,3)"},
      {"a list whose first element is null", "SELECT a FROM t WHERE l = \x01", {L},
       [](Args& a) { a.numbers(L, {NAN, 2}); }, "SELECT a FROM t WHERE l IS NULL,2"},
      {"numbers as they read back", "SELECT \x01, \x01, \x01, \x01 FROM t", {N, N, N, N},
       [](Args& a) { a.number(N, 7); }, "SELECT 7, 7, 7, 7 FROM t"},
      {"a third", "SELECT a FROM t WHERE n = \x01", {N}, [](Args& a) { a.number(N, 1.0 / 3); },
       "SELECT a FROM t WHERE n = 0.3333333333333333"},
      {"a negative half", "SELECT a FROM t WHERE n = \x01", {N}, [](Args& a) { a.number(N, -2.5); },
       "SELECT a FROM t WHERE n = -2.5"},
      {"two references to one argument", "SELECT a FROM t WHERE b = \x01 OR c = \x01", {S, S},
       [](Args& a) { a.text(S, "x"); }, "SELECT a FROM t WHERE b = 'x' OR c = 'x'"},
      {"line ends kept with arguments", "SELECT a\r\nFROM t WHERE n = \x01", {N}, [](Args& a) { a.number(N, 12.5); },
       "SELECT a\r\nFROM t WHERE n = 12.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    refs(c.refs);
    // A new set of values for each row, so nothing set by the row before can show through.
    Args a(in_);
    c.set(a);
    EXPECT_EQ(build(c.stored, a, sqlite_, 0), c.want);
    // With literals there is nothing to bind, and the list must come back null.
    EXPECT_EQ(params_, nullptr);
  }
}

TEST_F(Select, TextsWithoutArgumentsAndTheInternalSyntax) {
  Args a(in_);
  in_->row_store->argRefs = nullptr;
  // Without references each line-end byte becomes one blank, so "\r\n" leaves two and "\n" one.
  // The golden texts above show that a text with arguments keeps its line ends.
  EXPECT_EQ(build("SELECT a\r\nFROM t\nWHERE b = 1", a, sqlite_, 2), "SELECT a  FROM t WHERE b = 1");
  // Style 2 asks for binding, but with no references there is still no list.
  EXPECT_EQ(params_, nullptr);
  // The internal syntax needs the interface's conversion: no text.
  EXPECT_EQ(build("kvselect( TABLE(NAME=\"t\") )", a, sqlite_, 0), "<null>");
  // The same outcome with a reference set; the two spellings of the start show that its case does
  // not matter.
  refs({S});
  EXPECT_EQ(build("KVSELECT( TABLE(NAME=\"t\") ARG(NAME=\"s\"))", a, sqlite_, 0), "<null>");
  // Declared arguments and none given, and a control that may not ask the
  // user for them: declined.
  params_ = nullptr;
  in_->state2 |= RZ_SF2_NO_USER_INTERFACE;
  // Called directly, since build() passes an argument block and this case is about having none. A
  // block with null values is a different thing: it was given.
  EXPECT_EQ(rzRetrieveSQLBuild(in_, "SELECT a FROM t WHERE b = \x01", nullptr, sqlite_, 0, &params_),
            RZ_SQL_DECLINED);
  in_->state2 &= ~RZ_SF2_NO_USER_INTERFACE;
}

// What a parameter record holds.
struct Param {
  // The type tells which of text and number is filled; the other keeps its empty value.
  DWORD type;
  std::string text; // a text value
  double number;
  std::string name;
};
std::vector<Param> params_of(SH_LIST* list) {
  std::vector<Param> out;
  // A null list gives an empty result, so callers can check the size without asking first whether
  // anything was bound.
  for (auto* p = static_cast<RZ_PARAM*>(list ? shlist_get_first(list) : nullptr); p;
       p = static_cast<RZ_PARAM*>(shlist_get_next(list))) {
    Param q{p->type, "", 0, p->name};
    if (p->type == DBI_TYPE_VARCHAR) {
      // The length comes from the record, so the check does not lean on a closing zero byte.
      q.text.assign(reinterpret_cast<const char*>(p->value), p->textlength);
      // For a text the indicator must repeat the length in bytes: 4 for "it's".
      EXPECT_EQ(p->indicator, static_cast<int32_t>(p->textlength));
    }
    // Copying the eight bytes works whatever the alignment of the value.
    if (p->type == DBI_TYPE_DOUBLE) memcpy(&q.number, p->value, 8);
    out.push_back(q);
  }
  return out;
}

// Style 2 writes "?" markers, style 1 the argument's name, style 0 literals. The first reference
// stands in the column list in each row and is written as 5 even when the others are bound, so a
// wrongly recognised FROM would show up as a marker in its place.
TEST_F(Select, ArgumentsAfterTheFromKeywordAreBound) {
  struct Case {
    const char* name;
    const char* stored;
    int32_t style;
    const char* want;
    size_t bound;
  } cases[] = {
      {"? markers after FROM", "SELECT \x01 FROM t WHERE b = \x01 AND n = \x01", 2,
       "SELECT 5 FROM t WHERE b = ? AND n = ?", 2},
      {"after a lower-case from", "select \x01 from t where b = \x01 and n = \x01", 2,
       "select 5 from t where b = ? and n = ?", 2},
      {"FROM in a quote does not count", "SELECT 'FROM', \x01 FROM t WHERE b = \x01 AND n = \x01", 2,
       "SELECT 'FROM', 5 FROM t WHERE b = ? AND n = ?", 2},
      {"FROM_DATE is no keyword", "SELECT FROM_DATE, \x01 FROM t WHERE b = \x01 AND n = \x01", 2,
       "SELECT FROM_DATE, 5 FROM t WHERE b = ? AND n = ?", 2},
      {"named markers", "SELECT \x01 FROM t WHERE b = \x01 AND n = \x01", 1,
       "SELECT 5 FROM t WHERE b = :s AND n = :n", 2},
      {"bind style 0 writes literals", "SELECT \x01 FROM t WHERE b = \x01 AND n = \x01", 0,
       "SELECT 5 FROM t WHERE b = 'it''s' AND n = 5", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The number is used twice, once ahead of FROM and once behind it, so one argument can be both
    // written out and bound in a single text.
    refs({N, S, N});
    Args a(in_);
    a.number(N, 5);
    a.text(S, "it's");
    EXPECT_EQ(build(c.stored, a, sqlite_, c.style), c.want);
    const std::vector<Param> got = params_of(params_);
    // An assertion that ends the test, because the lines below index the vector.
    ASSERT_EQ(got.size(), c.bound);
    // The style 0 row has no parameters to look at.
    if (c.bound) {
      EXPECT_EQ(got[0].type, static_cast<DWORD>(DBI_TYPE_VARCHAR));
      EXPECT_EQ(got[0].text, "it's");
      // The record has the name with its colon in both styles, even where the text shows just "?".
      EXPECT_EQ(got[0].name, ":s");
      EXPECT_EQ(got[1].type, static_cast<DWORD>(DBI_TYPE_DOUBLE));
      EXPECT_EQ(got[1].number, 5.0);
      EXPECT_EQ(got[1].name, ":n");
    }
  }
}

TEST_F(Select, ANullOrAListIsNeverBound) {
  // One list serves both texts: the first has a single marker and uses the first reference, the
  // second uses both.
  refs({S, L});
  Args a(in_);
  a.text(S, nullptr);
  // There is no marker that could stand for IS NULL, so the null is written out although style 2
  // asks for binding.
  EXPECT_EQ(build("SELECT a FROM t WHERE b = \x01", a, sqlite_, 2), "SELECT a FROM t WHERE b IS NULL");
  EXPECT_EQ(params_, nullptr);
  // Any list argument turns binding off for every argument.
  a.text(S, "x");
  a.numbers(L, {1, 2, 3});
  // The text argument alone would be bound under style 2. It comes out as 'x' because of the list
  // beside it.
  EXPECT_EQ(build("SELECT a FROM t WHERE b = \x01 AND l IN (\x01)", a, sqlite_, 2),
            "SELECT a FROM t WHERE b = 'x' AND l IN (1,2,3)");
  EXPECT_EQ(params_, nullptr);
}

TEST_F(Select, ADriverThatBindsNumbersAsTextsGetsTheirShortestText) {
  KVSTG_POOL* pool = kvstg_begin(0);
  rztest::ScriptedDriver driver(pool);
  // The attribute is what separates this test from the bound numbers above, which arrive as
  // doubles.
  driver.answers[RZ_DBATTR_NUMBER_AS_TEXT] = 1;
  refs({N});
  Args a(in_);
  a.number(N, 1.0 / 3);
  // The text has the same "?" as for a double; the difference shows in the parameter record.
  EXPECT_EQ(build("SELECT a FROM t WHERE n = \x01", a, &driver.block, 2), "SELECT a FROM t WHERE n = ?");
  const std::vector<Param> got = params_of(params_);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, static_cast<DWORD>(DBI_TYPE_VARCHAR));
  EXPECT_EQ(got[0].text, "0.3333333333333333");
  // Sixteen digits are enough for a third, and the text still reads back to exactly the same
  // value.
  EXPECT_EQ(strtod(got[0].text.c_str(), nullptr), 1.0 / 3);
  kvstg_end(pool);
}

// The texts against Python's repr, the shortest text that reads back as
// the same double (its ".0" dropped).
TEST(SelectNumbers, TheShortestTextReadsBackAsTheSameDouble) {
  // Chosen for the edges: whole numbers, fractions, very large and very small exponents, the
  // smallest double above zero with its sign turned, and a whole number beyond 1e17, which no
  // longer takes the plain-digits path and comes out as 1.2345678901234568e+17.
  const double values[] = {7, -2.5, 12.5, 1.0 / 3, 0.1, 1e300, -4.9e-324, 123456789012345678.0, 2147483648.0, 1e-7};
  std::string code = "for v in (";
  for (double v : values) {
    char exact[64];
    // Seventeen significant digits pin down any double, so Python starts from the same value. A
    // whole number such as 7 arrives without a point and is an integer there, whose repr has no
    // ".0" to drop.
    snprintf(exact, sizeof exact, "%.17g,", v);
    code += exact;
  }
  // The script is handed to the shell in single quotes and may therefore use just double quotes
  // itself.
  code += "): r = repr(v); print(r[:-2] if r.endswith(\".0\") else r)";
  std::string out;
  // Without a working python3 the output stays empty and the comparison at the end fails.
  if (FILE* p = popen(("python3 -c '" + code + "'").c_str(), "r")) {
    char buf[128];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  std::string ours;
  for (double v : values) {
    // The size must match the 32 bytes that rzNumberLiteral passes to snprintf.
    char room[32];
    rzNumberLiteral(v, room);
    ours += std::string(room) + "\n";
  }
  EXPECT_EQ(ours, out);
}

// A value holding a quote and a backslash, written as a literal, reaches the
// database as it was: SQLite, and PostgreSQL with standard strings.
TEST_F(Select, AQuoteAndABackslashReachTheDatabaseAsTheyWere) {
  const char value[] = "it's a \\ back\\'slash";
  refs({S});
  Args a(in_);
  a.text(S, value);
  RZ_DB_CURSOR cursor = {in_, sqlite_, nullptr, nullptr, 0};
  ASSERT_EQ(rzDbExecute(&cursor, "CREATE TABLE q (v TEXT)"), 1) << sqlite_->message;
  const std::string insert = build("INSERT INTO q VALUES (\x01)", a, sqlite_, 0);
  ASSERT_EQ(rzDbExecute(&cursor, insert.c_str()), 1) << sqlite_->message;
  // Python reads the file through a connection of its own and sees just what has been committed.
  DBI_Commit(sqlite_);
  // The three levels of quoting must not meet: single quotes for the shell, double quotes for
  // Python and none in the SQL. The write call adds no line end, so the output can be compared
  // with the value itself.
  std::string line = "python3 -c 'import sqlite3,sys; sys.stdout.write(sqlite3.connect(\"" + dir_ +
                     "/s.db\").execute(\"select v from q\").fetchone()[0])'", out;
  if (FILE* p = popen(line.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  EXPECT_EQ(out, value);

  const PgServer& server = PgServer::get();
  // The SQLite half has run by now, and a failure there still counts; the skip just ends the test
  // here.
  if (!server.available()) GTEST_SKIP() << server.reason();
  // The process id keeps test runs at the same time on one server from sharing a database; the
  // drop that follows clears away a leftover with the same name.
  std::string db = "kvsel" + std::to_string(getpid());
  server.psql("postgres", "DROP DATABASE IF EXISTS " + db);
  server.psql("postgres", "CREATE DATABASE " + db);
  // A server that reads backslashes as escapes unless the driver says not.
  server.psql("postgres", "ALTER DATABASE " + db + " SET standard_conforming_strings = off");
  // A database's setting applies to sessions opened after it was changed, so the login has to
  // follow the ALTER.
  DBI_TRANSACTION* pg = nullptr;
  DBI_LogIn(pool_, "PostgreSQL", server.servername().c_str(), server.user().c_str(), server.password().c_str(), "", &pg);
  DBI_Connect(pg, db.c_str(), "", "", nullptr);
  ASSERT_EQ(+pg->error, 0) << pg->message;
  RZ_DB_CURSOR pc = {in_, pg, nullptr, nullptr, 0};
  ASSERT_EQ(rzDbExecute(&pc, "CREATE TABLE q (v TEXT)"), 1) << pg->message;
  // Built anew for this connection, since the text is made with the transaction it is meant for.
  const std::string pg_insert = build("INSERT INTO q VALUES (\x01)", a, pg, 0);
  // A failure is recorded without leaving the test, so that the database is still dropped at the
  // end.
  EXPECT_EQ(rzDbExecute(&pc, pg_insert.c_str()), 1) << pg->message;
  DBI_Commit(pg);
  // PostgreSQL refuses to drop a database that has a session open.
  DBI_Disconnect(pg);
  // psql reads in a session of its own, after the commit, and ends the row with a line end that
  // the value does not have.
  EXPECT_EQ(server.psql(db, "SELECT v FROM q"), std::string(value) + "\n");
  server.psql("postgres", "DROP DATABASE IF EXISTS " + db);
}

TEST(SelectProcedure, TheLeadingNumberIsTheProceduresNumber) {
  KVSTG_POOL* pool = kvstg_begin(0);
  rztest::ScriptedDriver driver(pool);
  driver.text_requests = {75};
  struct Case {
    const char* text;
    const char* prepared;
    // "123456 x" shows the limit: five digits make 12345, and the sixth stays at the head of the
    // text. A text with no leading digit goes through whole with number 1. In "7   exec q 1" the
    // blanks behind the number go, while the later 1 is left alone.
    DWORD number;
  } cases[] = {{"12 execute p", "execute p", 12}, {"123456 x", "6 x", 12345}, {"execute p", "execute p", 1},
               {"7   exec q 1", "exec q 1", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Emptied for each row, so that a size of one and the first entry speak for this call.
    driver.requests.clear();
    rzProcPrepare(&driver.block, c.text);
    ASSERT_EQ(driver.requests.size(), 1u);
    EXPECT_EQ(driver.requests[0].code, 75);
    EXPECT_EQ(driver.requests[0].text, c.prepared);
    EXPECT_EQ(driver.requests[0].argb, c.number);
  }
  kvstg_end(pool);
}

class Query : public ::testing::Test {
 protected:
  // The null transaction makes the keyword search run on a zeroed block, so these tests need no
  // connection.
  std::string where(const char* select, const char* criteria) { return take(rzQueryPlaceWhere(c_.instance, nullptr, select, criteria)); }
  std::string order(const char* select, const char* o) { return take(rzQueryPlaceOrderBy(c_.instance, nullptr, select, o)); }
  std::string take(char* text) {
    // A missing result becomes a visible text, so a comparison fails with a readable message.
    std::string s = text ? text : "<null>";
    kvstg_fee(c_.instance->pool, text);
    return s;
  }
  rztest::Compiled c_{kSource};
};

TEST_F(Query, CriteriaIntoPlainSql) {
  struct Case {
    const char* select;
    // The blanks are part of the result: " and " is put in front of whatever stood before the
    // clause, so a blank already there makes two, and a condition at the end of the text leaves
    // one behind it.
    const char* want;
  } cases[] = {
      {"SELECT a FROM t", "SELECT a FROM t where b = 1"},
      {"SELECT a FROM t where a = 1 group by a", "SELECT a FROM t where a = 1  and b = 1 group by a"},
      {"SELECT a FROM t WHERE a = 1 ORDER BY a", "SELECT a FROM t WHERE a = 1  and b = 1 ORDER BY a"},
      {"SELECT a FROM t where a = 1", "SELECT a FROM t where a = 1 and b = 1 "},
      {"SELECT a FROM t group by a", "SELECT a FROM t  where b = 1 group by a"},
      {"SELECT 'where' FROM t", "SELECT 'where' FROM t where b = 1"},
  };
  // The select goes into the message, as the rows have no names.
  for (const Case& c : cases) EXPECT_EQ(where(c.select, "b = 1"), c.want) << c.select;
  EXPECT_EQ(where("SELECT a FROM t", ""), "SELECT a FROM t");
}

TEST_F(Query, OrderIntoPlainSql) {
  // The old sort column and its direction both go; nothing behind the keyword is kept.
  EXPECT_EQ(order("SELECT a FROM t order by b desc", "c asc"), "SELECT a FROM t order by c asc");
  EXPECT_EQ(order("SELECT a FROM t", "c asc"), "SELECT a FROM t order by c asc");
  // The quoted words are no keyword, so a new clause is added at the end.
  EXPECT_EQ(order("SELECT 'order by x' FROM t", "c"), "SELECT 'order by x' FROM t order by c");
}

TEST_F(Query, CriteriaAndOrderIntoTheInternalSyntax) {
  // A whole entry, as the internal syntax needs it; the functions add no WHERE( of their own.
  const char crit[] = "WHERE(EXP1=\"t.c\" OP=\"=\" EXP2=\"3\")";
  struct Case {
    const char* name;
    const char* select;
    // When a WHERE( is present, the last existing entry gains LOGIC = " and " and the new one
    // follows it. When there is none, the new entry goes in unlinked, and the rows differ in which
    // parenthesis it is placed before.
    const char* want;
  } cases[] = {
      {"no WHERE, two closing parentheses at the end", "KVSELECT( TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\"))",
       "KVSELECT( TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\") WHERE(EXP1=\"t.c\" OP=\"=\" EXP2=\"3\") )"},
      {"no WHERE, three closing parentheses at the end",
       "KVSELECT( TABLE(NAME=\"t\") COMPUTE(NAME=\"f(t.a)\")) )",
       "KVSELECT( TABLE(NAME=\"t\") COMPUTE(NAME=\"f(t.a)\") WHERE(EXP1=\"t.c\" OP=\"=\" EXP2=\"3\") ) )"},
      {"no WHERE, before GROUP(", "KVSELECT( TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\") GROUP(NAME=\"t.a\"))",
       "KVSELECT( TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\")  WHERE(EXP1=\"t.c\" OP=\"=\" EXP2=\"3\") GROUP(NAME=\"t.a\"))"},
      {"no WHERE, before ORDER(", "KVSELECT( TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\")) ORDER(NAME=\"t.a\" ASC=yes)",
       "KVSELECT( TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\") WHERE(EXP1=\"t.c\" OP=\"=\" EXP2=\"3\") ) ORDER(NAME=\"t.a\" ASC=yes)"},
      {"two WHERE( then ORDER(",
       "KVSELECT( TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\") WHERE(EXP1=\"t.a\" OP=\"=\" EXP2=\"1\" LOGIC=\"or\") "
       "WHERE(EXP1=\"t.b\" OP=\"=\" EXP2=\"2\") ) ORDER(NAME=\"t.a\" ASC=yes)",
       "KVSELECT( TABLE(NAME=\"t\") COLUMN(NAME=\"t.a\") WHERE(EXP1=\"t.a\" OP=\"=\" EXP2=\"1\" LOGIC=\"or\") "
       "WHERE(EXP1=\"t.b\" OP=\"=\" EXP2=\"2\" LOGIC = \" and \") WHERE(EXP1=\"t.c\" OP=\"=\" EXP2=\"3\")) "
       "ORDER(NAME=\"t.a\" ASC=yes)"},
      {"WHERE( at the end", "KVSELECT( TABLE(NAME=\"t\") WHERE(EXP1=\"t.b\" OP=\"=\" EXP2=\"2\") )",
       "KVSELECT( TABLE(NAME=\"t\") WHERE(EXP1=\"t.b\" OP=\"=\" EXP2=\"2\" LOGIC = \" and \") "
       "WHERE(EXP1=\"t.c\" OP=\"=\" EXP2=\"3\"))"},
      {"WHERE( then GROUP(", "KVSELECT( TABLE(NAME=\"t\") WHERE(EXP1=\"t.b\" OP=\"=\" EXP2=\"2\") GROUP(NAME=\"t.a\"))",
       "KVSELECT( TABLE(NAME=\"t\") WHERE(EXP1=\"t.b\" OP=\"=\" EXP2=\"2\" LOGIC = \" and \") "
       "WHERE(EXP1=\"t.c\" OP=\"=\" EXP2=\"3\") GROUP(NAME=\"t.a\"))"},
      {"a NEST entry holding ORDER( is stepped over",
       "KVSELECT( TABLE(NAME=\"t\") WHERE(EXP1=\"t.b\" OP=\"in\" NEST = (KVSELECT(ORDER(NAME=\"x\")))) ) ARG(NAME=\"s\")",
       "KVSELECT( TABLE(NAME=\"t\") WHERE(EXP1=\"t.b\" OP=\"in\" NEST = (KVSELECT(ORDER(NAME=\"x\"))) LOGIC = \" and \") "
       "WHERE(EXP1=\"t.c\" OP=\"=\" EXP2=\"3\")) ARG(NAME=\"s\")"},
  };
  for (const Case& c : cases) EXPECT_EQ(where(c.select, crit), c.want) << c.name;
  // Both old entries give way to the one new one.
  EXPECT_EQ(order("KVSELECT( TABLE(NAME=\"t\")) ORDER(NAME=\"t.a\" ASC=yes) ORDER(NAME=\"t.b\" ASC=no)",
                  "ORDER(NAME=\"t.c\" ASC=yes)"),
            "KVSELECT( TABLE(NAME=\"t\")) ORDER(NAME=\"t.c\" ASC=yes)");
  // With no ORDER( to replace, the order follows the select's closing parenthesis after one blank.
  EXPECT_EQ(order("kvselect( TABLE(NAME=\"t\"))", "ORDER(NAME=\"t.c\" ASC=yes)"),
            "kvselect( TABLE(NAME=\"t\")) ORDER(NAME=\"t.c\" ASC=yes)");
}

TEST_F(Query, SkippingAGroupCountsParenthesesOutsideQuotes) {
  // The depth goes 1 at the first "(", 2 at the one behind the doubled quote, 3 and back at (c),
  // then 1 and 0 at the end. The parentheses in '(' and 'd)''e' are quoted and do not count.
  const char text[] = "x = (a '(' b ''( (c) 'd)''e')) rest";
  const char* behind = rzQuerySkipGroup(c_.instance, text);
  ASSERT_NE(behind, nullptr);
  EXPECT_STREQ(behind, " rest");
  // The inner group closes but the outer one stays open at depth 1, so there is no position behind
  // it.
  EXPECT_EQ(rzQuerySkipGroup(c_.instance, "(a (b)"), nullptr);
  EXPECT_EQ(rzQuerySkipGroup(c_.instance, "no group"), nullptr);
}

}  // namespace
