// The SQLite driver's texts, read back by SQLite itself: each literal,
// selected, gives the value it was made from; a delimited name can be used
// where the plain word would fail; the parser's questions are answered with
// SQLite's words; key and outer-join syntax runs as SQLite reads it.
#include <math.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "dbijoin_testing.h"
#include "kvdbisql.h"
#include "kvplat_base.h"

namespace {

// These tests take SQL texts from a driver session, opened on a database file in a temporary
// folder, and run them on a second, separate in-memory database. The two share no tables, so a
// text proves itself only by what SQLite makes of it there. A test calls the driver with t_, takes
// the answer from the session's result, its syntax list or an output pointer, and then hands it to
// exec() or text(), which work on db_. The error field of t_ tells whether the driver accepted the
// request.
class SqliteText : public ::testing::Test {
 protected:
  // mkdtemp replaces the six X characters in place, so the file path can only be built after it.
  // When an assertion here fails, the test body is skipped but TearDown still runs.
  void SetUp() override {
    pool_ = kvstg_begin(0);
    dir_ = ::testing::TempDir() + "kvlitXXXXXX";
    ASSERT_NE(mkdtemp(dir_.data()), nullptr);
    file_ = dir_ + "/l.db";
    DBI_LogIn(pool_, "SQLite", "", "", "", "", &t_);
    DBI_Connect(t_, file_.c_str(), "", "", "");
    ASSERT_EQ(+t_->error, 0) << t_->message;
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
  }
  // The session is disconnected before its file is unlinked, and rmdir needs the folder empty by
  // then. The pool given to the log-in ends last.
  void TearDown() override {
    sqlite3_close(db_);
    DBI_Disconnect(t_);
    unlink(file_.c_str());
    rmdir(dir_.c_str());
    kvstg_end(pool_);
  }
  // A failed assertion leaves only this helper: the calling test is marked failed but goes on with
  // its next statement.
  void exec(const std::string& sql) { ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
  // The first column of a one-row select, as a text and as a double.
  std::string text(const std::string& sql, double* real = nullptr, int* type = nullptr) {
    sqlite3_stmt* st = nullptr;
    std::string out = "(error)";
    // When the statement does not compile or gives no row, the answer stays "(error)" and neither
    // real nor type is written, so callers set them beforehand.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* s = sqlite3_column_text(st, 0);
      out = s ? (const char*)s : "(null)";
      if (real) *real = sqlite3_column_double(st, 0);
      if (type) *type = sqlite3_column_type(st, 0);
    }
    sqlite3_finalize(st);
    return out;
  }
  // The result field is turned into a pointer by way of uintptr_t; zero stands for no result and
  // reads as "(none)".
  std::string result() const { return t_->result ? (const char*)(uintptr_t)t_->result : "(none)"; }

  KVSTG_POOL* pool_ = nullptr;
  DBI_TRANSACTION* t_ = nullptr;
  sqlite3* db_ = nullptr;
  std::string dir_, file_;
};

TEST_F(SqliteText, DatesAndTimesReadBackAsTheirValues) {
  // Years count from 1900 and months from 0, so 126, 11, 28 is 2026-12-28. SH_NO_TIME in the hour
  // leaves a date alone and SH_NO_DATE in the year a time alone, while an hour of 0 is a real
  // midnight and is written out.
  struct Case {
    SH_TIME value;
    const char *literal, *check, *want;
  } cases[] = {
      {{0, 126, 11, 28, SH_NO_TIME, 0, 0, 0}, "'2026-12-28'", "date(%s)", "2026-12-28"},
      {{0, SH_NO_DATE, 0, 0, 23, 59, 1, 0}, "'23:59:01'", "time(%s)", "23:59:01"},
      {{250000, 99, 0, 1, 0, 0, 0, 0}, "'1999-01-01 00:00:00.250000'", "strftime('%%Y-%%m-%%d %%H:%%M:%%f', %s)",
       "1999-01-01 00:00:00.250"},
      {{0, 100, 1, 29, 12, 0, 0, 0}, "'2000-02-29 12:00:00'", "datetime(%s)", "2000-02-29 12:00:00"},
  };
  for (const Case& c : cases) {
    char* literal = nullptr;
    DBI_DateString(t_, &c.value, &literal);
    ASSERT_NE(literal, nullptr);
    EXPECT_STREQ(literal, c.literal);
    char sql[160];
    // The check is itself a printf format: its %s takes the literal and each %% becomes the single
    // % that strftime expects. SQLite's %f gives three decimals, hence .250 from a literal ending
    // in .250000.
    snprintf(sql, sizeof sql, (std::string("select ") + c.check).c_str(), literal);
    EXPECT_EQ(text(sql), c.want) << sql;
  }
}

TEST_F(SqliteText, NumbersReadBackAsTheSameNumbers) {
  // The values include the smallest subnormal, one above 2^53 and a third, which come back equal
  // only if enough digits are written; the comparison is exact.
  const double doubles[] = {0.1, -2.5, 1.0, 0.0, 1e300, -4.9e-324, 123456789012345678.0, 1.0 / 3};
  for (double v : doubles) {
    DBI_DoubleString(t_, &v);
    ASSERT_EQ(+t_->error, 0);
    double back = 0;
    int type = 0;
    text("select " + result(), &back, &type);
    EXPECT_EQ(back, v) << result();
    // A literal "1" would equal 1.0 and still be an integer to SQLite, so the type is checked
    // besides the value.
    EXPECT_EQ(type, SQLITE_FLOAT) << result();
  }
  // Infinities must come back as real infinities, whose text is "Inf"; SQLite keeps no NaN, so
  // that one reads as NULL.
  const double specials[] = {INFINITY, -INFINITY, NAN};
  const char* special_text[] = {"Inf", "-Inf", "(null)"};
  for (int i = 0; i < 3; ++i) {
    DBI_DoubleString(t_, &specials[i]);
    EXPECT_EQ(text("select " + result()), special_text[i]) << result();
  }

  SH_DEC dec{};
  // 0x3039 is 12345, and two decimals make it 123.45.
  dec.scale = 2, dec.mag[0] = 0x3039;  // 123.45
  DBI_DecimalString(t_, &dec);
  EXPECT_EQ(text("select " + result() + " * 100"), "12345.0");
  // The same variable is used again with its other magnitude words still zero: a 1 moved 28
  // places, written without an exponent.
  dec.flags = SHDEC_NEGATIVE, dec.scale = 28, dec.mag[0] = 1;  // -1e-28
  DBI_DecimalString(t_, &dec);
  EXPECT_EQ(result(), "-0.0000000000000000000000000001");
  EXPECT_EQ(text("select " + result() + " < 0"), "1");

  struct Numeric {
    const char *text, *literal;
  } numerics[] = {{"1234,5", "1234.5"}, {" -7 ", "-7"}, {"+1.5e3", "+1.5e3"}, {".5", ".5"}};
  for (const Numeric& n : numerics) {
    std::string number = n.text;
    // The comma is passed as the decimal sign, so "1234,5" must come out with a point; outer
    // blanks go, while a plus sign, an exponent or a bare leading point stay as written.
    DBI_NumericString(t_, number.data(), 1, ',', 1, 0);
    ASSERT_EQ(+t_->error, 0) << n.text;
    EXPECT_EQ(result(), n.literal);
    EXPECT_EQ(text("select " + result() + " = " + n.literal), "1");
  }
  // A text that is no number never reaches SQL as a literal.
  for (const char* bad : {"1; drop table x", "", "1e", "--1", "1.2.3"}) {
    std::string number = bad;
    DBI_NumericString(t_, number.data(), 0, '.', 1, 0);
    EXPECT_EQ(+t_->error, 999) << bad;
    // The last good number left a result behind, so zero here shows that a failing call clears it.
    // "--1" matters especially, as two hyphens begin a comment in SQL.
    EXPECT_EQ(+t_->result, 0u) << bad;
  }
}

TEST_F(SqliteText, NamesAreDelimitedWhenTheyWouldNotSurviveUnquoted) {
  char room[64];
  // Names are handed to the driver in code page 932, so the UTF-8 source text is converted first.
  auto cp = [](const char* utf8) {
    char out[64];
    kvplat_utf8_to_cp932(utf8, -1, out, sizeof out);
    return std::string(out);
  };
  // Kept in a variable of its own because the table below holds only a pointer into it.
  const std::string kanji = cp("受注");
  struct Case {
    const char *word, *want;
  } cases[] = {
      {"order", "\"order\""}, {"SELECT", "\"SELECT\""}, {"Order Id", "\"Order Id\""}, {"a\"b", "\"a\"\"b\""},
      {"1st", "\"1st\""},     {"a-b", "\"a-b\""},       {"name", ""},                 {"Name_2", ""},
      {"_x", ""},             {kanji.c_str(), ""},      {"", ""},
  };
  for (const Case& c : cases) {
    DBI_DelimitReservedWord(t_, c.word, room);
    EXPECT_EQ(+t_->error, 0);
    // An empty answer means the word can stand unquoted. The buffer still holds the previous
    // word's answer, so "name" after "a-b" also proves that it is emptied. A quote inside a name
    // is doubled.
    EXPECT_STREQ(room, c.want) << c.word;
  }
  // The delimited names work in SQL.
  std::string create = "create table ", column;
  DBI_DelimitReservedWord(t_, "order", room);
  create += room;
  DBI_DelimitReservedWord(t_, "Order \"Id\"", room);
  column = room;
  ASSERT_EQ(sqlite3_exec(db_, (create + "(" + column + " int)").c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  // The outcome needs no check here: without the row, text() answers "(error)" and the comparison
  // below fails.
  sqlite3_exec(db_, "insert into \"order\" values(7)", nullptr, nullptr, nullptr);
  EXPECT_EQ(text("select \"Order \"\"Id\"\"\" from \"order\""), "7");
}

// The parser asks SQLite which names it takes unquoted and which words end
// a FROM clause.
TEST_F(SqliteText, TheParserUsesSqlitesWords) {
  SH_LIST* list = nullptr;
  int correlated = 0;
  // The word limit has to end the clause instead of being read as part of the second table's
  // entry.
  DBI_ParseFrom(t_, "select * from main.t1 x, \"order\" o limit 3", &list, &correlated);
  ASSERT_EQ(+t_->error, 0) << t_->message;
  ASSERT_EQ(shlist_get_count(list), 2u);
  auto* first = (DBI_TABLE_ENTRY*)shlist_get_first(list);
  auto* second = (DBI_TABLE_ENTRY*)shlist_get_next(list);
  EXPECT_STREQ(first->owner, "main");
  EXPECT_STREQ(first->name, "t1");
  EXPECT_STREQ(first->correlation, "x");
  EXPECT_STREQ(second->name, "order");
  EXPECT_STREQ(second->correlation, "o");
  EXPECT_EQ(correlated, 1);
  // A keyword, a name beginning with a digit and a name with a hyphen are each refused when
  // unquoted. The list still points to the earlier answer at first, so null shows that the call
  // resets it.
  for (const char* refused : {"select * from table", "select * from t1, 2x", "select * from t-1"}) {
    DBI_ParseFrom(t_, refused, &list, &correlated);
    EXPECT_EQ(list, nullptr) << refused;
    EXPECT_EQ(+t_->error, 999) << refused;
    // Cleared by hand so that the next pass sees an error of its own.
    t_->error = 0;
  }
  DWORD offset = 0, length = 0;
  // Two conditions are expected: "a = 1" and "b < 2", with limit ending the clause.
  DBI_ParseWhere(t_, "select * from t where a = 1 and b < 2 limit 5", DBI_WHERE_CLAUSE, &list, &offset, &length);
  EXPECT_EQ(+t_->error, 0);
  EXPECT_EQ(shlist_get_count(list), 2u);
}

TEST_F(SqliteText, KeysAreUniqueIndexesThatSqliteEnforces) {
  exec("create table \"order\"(\"Order Id\" int, v text)");
  char key[426] = "Order Id";  // a primary key record begins with its column
  // Starts as a non-null value so that the null expected below must have been written by the call.
  char* failed = (char*)1;
  DBI_CreatePrimaryKeySyntax(t_, key, "order", &failed);
  ASSERT_EQ(+t_->error, 0) << t_->message;
  EXPECT_EQ(failed, nullptr);
  ASSERT_NE(+t_->syntax, nullptr);
  const std::string create = (const char*)shlist_get_last(t_->syntax);
  // The table and column names need quotes, but order_pkey is no keyword and goes without.
  EXPECT_EQ(create, "CREATE UNIQUE INDEX order_pkey ON \"order\" (\"Order Id\")");
  exec(create);
  exec("insert into \"order\" values(1, 'a')");
  EXPECT_NE(sqlite3_exec(db_, "insert into \"order\" values(1, 'b')", nullptr, nullptr, nullptr), SQLITE_OK);
  char* text = nullptr;
  DBI_AlterPrimaryKeySyntax(t_, key, 0, "order", &text);
  ASSERT_EQ(+t_->error, 0);
  EXPECT_EQ(shlist_get_count(t_->syntax), 3u);
  EXPECT_STREQ(text, create.c_str());
  // Runs the statements in list order, passing over one equal to the create text unless it is the
  // last. The index made above still exists, so the final create succeeds only if an earlier
  // statement has dropped it.
  for (auto* sql = (const char*)shlist_get_first(t_->syntax); sql; sql = (const char*)shlist_get_next(t_->syntax))
    if (sql != std::string(create) || sql == (const char*)shlist_get_last(t_->syntax)) exec(sql);
  DBI_DeleteSyntaxList(t_);
  DBI_CreateNoLogPKeySyntax(t_, key, "main", "order", 0);
  // SQLite takes the schema name on the index, not on the table after ON.
  EXPECT_STREQ((const char*)shlist_get_first(t_->syntax), "CREATE UNIQUE INDEX main.order_pkey ON \"order\" (\"Order Id\")");
  DBI_CreatePrimaryKeySyntax(t_, "", "order", &failed);  // no key column
  EXPECT_EQ(+t_->error, 999);
  // Foreign keys cannot be added to an SQLite table.
  DBI_CreateForeignKeySyntax(t_, key, &text);
  EXPECT_EQ(+t_->error, 999);
  // Non-zero starting values show that all three are overwritten with 0.
  DWORD options[3] = {1, 2, 3};
  DBI_GetForeignKYOptions(t_, options);
  EXPECT_EQ(+t_->error, 0);
  EXPECT_EQ(options[0] | options[1] | options[2], 0u);
}

TEST_F(SqliteText, OuterJoinsRunAsSqliteReadsThem) {
  // Key 1 has a partner in every table, 2 is only in t1 and 3 only in t2, so each join direction
  // leaves a different row unmatched.
  exec("create table t1(a int, x text); create table t2(a int, y text); create table t3(b int, z text);"
       "insert into t1 values(1, 'one'), (2, 'two'); insert into t2 values(1, 'uno'), (3, 'tres');"
       "insert into t3 values(1, 'eins')");
  struct Case {
    const char *from, *join, *columns, *rows;
  } cases[] = {
      {"select * from t1 left outer join t2 on t1.a = t2.a", "\"t1\" LEFT OUTER JOIN \"t2\" ON \"t1\".\"a\" = \"t2\".\"a\"", "x, y",
       "one|uno,two|-"},
      {"select * from t1 right join t2 on t1.a = t2.a", "\"t1\" RIGHT OUTER JOIN \"t2\" ON \"t1\".\"a\" = \"t2\".\"a\"", "x, y",
       "-|tres,one|uno"},
      {"select * from t1 p left join t2 q on p.a = q.a left join t3 on q.a = t3.b",
       "\"t1\" \"p\" LEFT OUTER JOIN \"t2\" \"q\" ON \"p\".\"a\" = \"q\".\"a\" LEFT OUTER JOIN \"t3\" ON \"q\".\"a\" = \"t3\".\"b\"", "x, z", "one|eins,two|-"},
  };
  for (const Case& c : cases) {
    const std::string text = written_joins(t_, c.from);
    EXPECT_EQ(text, c.join);
    // The inner order by sorts on the first table's key, and SQLite puts NULL first: the right
    // join therefore gives "-|tres" before "one|uno". The method needs this-> because the local
    // text hides it.
    EXPECT_EQ(this->text("select group_concat(" + joined_row(c.columns) + ") from (select * from " + text + " order by 1)"),
              c.rows)
        << text;
  }
  // A null join must be refused and the output pointer, non-null before the call, set to null.
  char* text = (char*)1;
  DBI_OuterJoinSyntax(t_, nullptr, &text);
  EXPECT_EQ(+t_->error, 999);
  EXPECT_EQ(text, nullptr);
}

}  // namespace
