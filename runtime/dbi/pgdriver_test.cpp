// The PostgreSQL driver under the interface's operations, directly
// ("PostgreSQL") and through the trace driver ("Trace PostgreSQL"), against
// the test server: a failed log-in, values that do not fit, fetches in
// batches while the session goes on, transactions as psql sees them,
// statement-level failures inside a transaction, prepared statements in the
// cache, cursor clones, delimited names, the parser's, key and join
// requests, procedure parameters (what it does as the SQLite driver does is
// in dbmsdriver_test.cpp). Each test has a database of its own, read back
// with psql.
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dbijoin_testing.h"
#include "dbi_request_codes.h"
#include "dbidriver_testing.h"
#include "kvdbi.h"
#include "kvdbicat.h"
#include "kvdbisql.h"
#include "kvplat_base.h"
#include "pg_server.h"

namespace {

class PostgresDriver : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!PgServer::get().available()) GTEST_SKIP() << PgServer::get().reason();
    db_ = std::make_unique<PgDatabase>();
    ASSERT_EQ(db_->created(), "");
    pool_ = kvstg_begin(0);
  }
  void TearDown() override {
    if (pool_) kvstg_end(pool_);
    db_.reset();
  }

  DBI_TRANSACTION* connect(const char* dbparm = "", const char* password = nullptr) {
    const PgServer& s = PgServer::get();
    DBI_TRANSACTION* t = nullptr;
    DBI_LogIn(pool_, GetParam(), s.servername().c_str(), s.user().c_str(),
              password ? password : s.password().c_str(), dbparm, &t);
    EXPECT_EQ(+t->error, 0) << t->message;
    DBI_Connect(t, db_->name().c_str(), "", "", "");
    return t;
  }
  void run(DBI_TRANSACTION* t, const char* sql) {
    DBI_RuntimeExecute(t, nullptr, 0, sql);
    EXPECT_EQ(+t->error, 0) << sql << ": " << t->message;
    DBI_Cancel(t);
  }
  std::string peek(const std::string& sql) { return db_->psql(sql); }
  DP_PARAM* param(SH_LIST* list, DWORD type, const void* value, DWORD size, bool null = false) {
    return add_param(pool_, list, type, value, size, null);
  }
  // Runs the statement with the list's values through request 26.
  void run_with(DBI_TRANSACTION* t, const char* sql, SH_LIST* list) {
    DBI_PrepareWithParms(t, sql, list, nullptr);
    t->request = 26;
    DBI_AttrInfo(t);
    EXPECT_EQ(+t->error, 0) << sql << ": " << t->message;
    DBI_Cancel(t);
  }

  std::unique_ptr<PgDatabase> db_;
  KVSTG_POOL* pool_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Drivers, PostgresDriver, ::testing::Values("PostgreSQL", "Trace PostgreSQL"));

TEST_P(PostgresDriver, ALogInThatFailsSaysWhy) {
  DBI_TRANSACTION* t = nullptr;
  const PgServer& s = PgServer::get();
  DBI_LogIn(pool_, GetParam(), s.servername().c_str(), s.user().c_str(), "wrong' password='", "", &t);
  DBI_Connect(t, db_->name().c_str(), "", "", "");
  EXPECT_EQ(+t->error, -8001);
  EXPECT_EQ(+t->dbcode, -1);
  EXPECT_NE(std::string(+t->message).find("password authentication failed"), std::string::npos) << t->message;
  EXPECT_EQ(+t->dbhandle, 0u);
  DBI_TerminateSQL(t);
}

// A value the delivered type cannot hold fails the fetch with SQLSTATE
// 22003, never wraps; a value that fits is delivered whole.
TEST_P(PostgresDriver, AValueThatDoesNotFitFailsTheFetch) {
  struct Case {
    const char* value;
    DWORD type;
    bool fits;
  } cases[] = {
      {"32767::smallint", DBI_TYPE_INT, true},       {"32768::integer", DBI_TYPE_INT, false},
      {"-32769::integer", DBI_TYPE_SMALLINT, false}, {"65535", DBI_TYPE_UINT, true},
      {"-1", DBI_TYPE_UINT, false},                  {"2147483647::bigint", DBI_TYPE_LONG4, true},
      {"2147483648::bigint", DBI_TYPE_LONG4, false}, {"4294967295::bigint", DBI_TYPE_ULONG, true},
      {"4294967296::bigint", DBI_TYPE_ULONG, false}, {"9223372036854775807::bigint", DBI_TYPE_DECIMAL, true},
      {"1e30::numeric", DBI_TYPE_DECIMAL, false},    {"1e39::float8", DBI_TYPE_REAL, false},
      {"70000.9::numeric", DBI_TYPE_LONG4, true},    {"1e300::float8", DBI_TYPE_DOUBLE, true},
  };
  DBI_TRANSACTION* t = connect();
  for (const Case& c : cases) {
    const std::string sql = std::string("select ") + c.value + ", 5";
    DBI_RuntimeExecute(t, nullptr, 0, sql.c_str());
    ASSERT_EQ(+t->error, 0) << sql << t->message;
    BYTE data[16] = {0};
    int32_t ind = 0, five = 0, ind5 = 0;
    DBI_SELECT_INFO info[2] = {{data, &ind, sizeof data, c.type, 0, 0, 0, {0}},
                               {(BYTE*)&five, &ind5, 4, DBI_TYPE_LONG4, 0, 0, 0, {0}}};
    DBI_BindSelectBuffer(t, info, 2);
    DBI_RuntimeFetchNext(t);
    if (c.fits) {
      EXPECT_EQ(+t->error, 0) << sql << t->message;
      EXPECT_EQ(five, 5) << sql;
    } else {
      EXPECT_EQ(+t->error, -22003) << sql;
      EXPECT_EQ(std::string(+t->message).rfind("SQLSTATE 22003: ", 0), 0u) << t->message;
    }
    DBI_Cancel(t);
  }
  // The decimal holds the int8 exactly.
  DBI_RuntimeExecute(t, nullptr, 0, "select 9223372036854775807::bigint");
  SH_DEC dec{};
  int32_t ind = 0;
  DBI_SELECT_INFO info{(BYTE*)&dec, &ind, sizeof dec, DBI_TYPE_DECIMAL, 0, 0, 0, {0}};
  DBI_BindSelectBuffer(t, &info, 1);
  DBI_RuntimeFetchNext(t);
  const uint16_t expected[5] = {0xFFFF, 0xFFFF, 0xFFFF, 0x7FFF, 0};
  EXPECT_EQ(memcmp(dec.mag, expected, sizeof expected), 0);
  EXPECT_EQ(dec.scale, 0);
  DBI_Disconnect(t);
}

// Rows come in batches from a cursor: more rows than one batch arrive in
// order, and other statements run on the session while the cursor is open,
// in a transaction and in autocommit.
TEST_P(PostgresDriver, ACursorReadsInBatchesAndLeavesTheSessionFree) {
  DBI_TRANSACTION* t = connect();
  run(t, "create table w(a integer)");
  run(t, "insert into w select g from generate_series(1, 2500) g");
  for (bool transaction : {true, false}) {
    if (transaction) DBI_StartTran(t);
    DBI_TRANSACTION* c = nullptr;
    DBI_CursorConnect(t, &c);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(+c->error, 0) << c->message;
    DBI_RuntimeExecute(c, nullptr, 0, "select a from w where a > 0 order by a");
    int32_t v = 0, ind = 0;
    DBI_SELECT_INFO info{(BYTE*)&v, &ind, 4, DBI_TYPE_LONG4, 0, 0, 0, {0}};
    DBI_BindSelectBuffer(c, &info, 1);
    long sum = 0, count = 0;
    bool ordered = true;
    for (DBI_RuntimeFetchNext(c); c->error == 0; DBI_RuntimeFetchNext(c)) {
      ordered = ordered && v == count + 1;
      sum += v, ++count;
      if (count == 1200) run(t, "insert into w values(0)");
    }
    EXPECT_EQ(+c->error, 1) << c->message;
    EXPECT_EQ(count, 2500) << transaction;
    EXPECT_EQ(sum, 2500L * 2501 / 2);
    EXPECT_TRUE(ordered);
    DBI_Disconnect(c);
    if (transaction) DBI_Commit(t);
    EXPECT_EQ(+t->error, 0) << t->message;
  }
  EXPECT_EQ(peek("select count(*) from w where a = 0"), "2\n");
  // Nothing of the cursors is left on the session (the protocol's unnamed
  // portals aside).
  DBI_RuntimeExecute(t, nullptr, 0, "select count(*) from pg_cursors where name <> ''");
  int32_t cursors = -1, ind = 0;
  DBI_SELECT_INFO info{(BYTE*)&cursors, &ind, 4, DBI_TYPE_LONG, 0, 0, 0, {0}};
  DBI_BindSelectBuffer(t, &info, 1);
  DBI_RuntimeFetchNext(t);
  EXPECT_EQ(cursors, 1);  // the query's own
  DBI_Disconnect(t);
}

// A cursor whose transaction a statement of the caller's own ended is gone;
// closing it later leaves the next transaction usable.
TEST_P(PostgresDriver, ACursorEndedWithItsTransactionClosesQuietly) {
  DBI_TRANSACTION* t = connect();
  run(t, "create table e(a integer)");
  run(t, "insert into e select g from generate_series(1, 1500) g");
  DBI_StartTran(t);
  DBI_TRANSACTION* c = nullptr;
  DBI_CursorConnect(t, &c);
  ASSERT_NE(c, nullptr);
  DBI_RuntimeExecute(c, nullptr, 0, "select a from e");
  ASSERT_EQ(+c->error, 0) << c->message;
  run(t, "commit");
  run(t, "begin");
  DBI_Cancel(c);
  run(t, "insert into e values(0)");
  DBI_Commit(t);
  EXPECT_EQ(+t->error, 0) << t->message;
  EXPECT_EQ(peek("select count(*) from e where a = 0"), "1\n");
  DBI_Disconnect(c);
  DBI_Disconnect(t);
}

TEST_P(PostgresDriver, AFailingStatementLeavesTheTransactionUsable) {
  DBI_TRANSACTION* t = connect();
  run(t, "create table k(a integer primary key)");
  DBI_StartTran(t);
  run(t, "insert into k values(1)");
  EXPECT_EQ(peek("select count(*) from k"), "0\n");
  DBI_RuntimeExecute(t, nullptr, 0, "insert into k values(1)");
  EXPECT_EQ(+t->error, -23505);
  DBI_RuntimeExecute(t, nullptr, 0, "selec 1");
  EXPECT_EQ(+t->error, -42601);
  run(t, "insert into k values(2)");
  DBI_Commit(t);
  EXPECT_EQ(+t->error, 0) << t->message;
  EXPECT_EQ(peek("select string_agg(a::text, ',' order by a) from k"), "1,2\n");
  DBI_StartTran(t);
  run(t, "insert into k values(3)");
  DBI_RollBack(t);
  EXPECT_EQ(peek("select count(*) from k"), "2\n");
  // Without a transaction a commit has nothing to do.
  DBI_Commit(t);
  EXPECT_EQ(+t->error, 0);
  DBI_Disconnect(t);
}

// Rows of a parameterised statement (requests 243 to 246) in a
// transaction: a row that fails is undone alone; the rows before it, a
// statement run between them and the rows after it stay.
TEST_P(PostgresDriver, AFailingRowOfAParameterisedStatementIsUndoneAlone) {
  DBI_TRANSACTION* t = connect();
  run(t, "create table k(a integer primary key)");
  DBI_StartTran(t);
  const auto send = [&](int request) {
    t->request = request;
    DBI_AttrInfo(t);
    return +t->error;
  };
  const auto prepare = [&] {
    t->arga = (DWORD)(uintptr_t) "insert into k (a) values (?)";
    EXPECT_EQ(send(DBI_REQ_PREPARE_PARMS), 0) << t->message;
  };
  const auto row = [&](const std::string& a) {
    SH_LIST* list = shlist_new(pool_, nullptr);
    param(list, DBI_TYPE_VARCHAR, a.c_str(), (DWORD)a.size());
    t->argc = (DWORD)(uintptr_t)list;
    return send(DBI_REQ_BIND_PARMS) == 0 ? send(DBI_REQ_EXECUTE_PARMS) : +t->error;
  };
  prepare();
  EXPECT_EQ(row("1"), 0);
  EXPECT_EQ(row("2"), 0);
  EXPECT_EQ(row("1"), -23505) << "the key is there";
  EXPECT_EQ(row("3"), 0) << t->message;
  run(t, "insert into k values(10)");
  EXPECT_EQ(row("4"), 0);
  EXPECT_EQ(row("x"), -99999) << "no number: SQLSTATE 22P02";
  EXPECT_EQ(row("5"), 0);
  EXPECT_EQ(send(DBI_REQ_CLOSE_PARMS), 0);
  // The statement prepared again, as after each block of a pipeline.
  prepare();
  EXPECT_EQ(row("5"), -23505);
  EXPECT_EQ(row("6"), 0);
  EXPECT_EQ(send(DBI_REQ_CLOSE_PARMS), 0);
  EXPECT_EQ(peek("select count(*) from k"), "0\n") << "nothing committed yet";
  DBI_Commit(t);
  EXPECT_EQ(+t->error, 0) << t->message;
  EXPECT_EQ(peek("select string_agg(a::text, ',' order by a) from k"), "1,2,3,4,5,6,10\n");
  DBI_Disconnect(t);
}

// A row run again after a later one failed that no longer runs as before
// (the sequence its check reads has moved on) was reported written: the
// commit fails and keeps none of the transaction's rows.
TEST_P(PostgresDriver, ARowThatCannotRunAgainFailsTheCommit) {
  DBI_TRANSACTION* t = connect();
  run(t, "create sequence once");
  run(t, "create table o(a integer not null check (nextval('once') < 2))");
  DBI_StartTran(t);
  const auto send = [&](int request) {
    t->request = request;
    DBI_AttrInfo(t);
    return +t->error;
  };
  t->arga = (DWORD)(uintptr_t) "insert into o (a) values (?)";
  ASSERT_EQ(send(DBI_REQ_PREPARE_PARMS), 0) << t->message;
  const auto row = [&](const char* a) {
    SH_LIST* list = shlist_new(pool_, nullptr);
    param(list, DBI_TYPE_VARCHAR, a ? a : "", a ? (DWORD)strlen(a) : 0, a == nullptr);
    t->argc = (DWORD)(uintptr_t)list;
    return send(DBI_REQ_BIND_PARMS) == 0 ? send(DBI_REQ_EXECUTE_PARMS) : +t->error;
  };
  EXPECT_EQ(row("1"), 0);
  EXPECT_NE(row(nullptr), 0) << "not null";
  EXPECT_EQ(send(DBI_REQ_CLOSE_PARMS), 0);
  DBI_Commit(t);
  EXPECT_EQ(+t->error, -40003) << t->message;
  EXPECT_EQ(peek("select count(*) from o"), "0\n");
  // The next transaction commits as usual.
  run(t, "alter table o drop constraint o_check");
  DBI_StartTran(t);
  run(t, "insert into o values (1)");
  DBI_Commit(t);
  EXPECT_EQ(+t->error, 0) << t->message;
  EXPECT_EQ(peek("select count(*) from o"), "1\n");
  DBI_Disconnect(t);
}

// Five equal inserts prepare once; the statements the cache lets go, and
// those left at disconnect, leave the session.
TEST_P(PostgresDriver, CachedStatementsArePreparedOnceAndDeallocated) {
  DBI_TRANSACTION* t = connect("SQLCache=10");
  run(t, "create table h(a integer)");
  for (int k = 0; k < 5; ++k) {
    SH_LIST* list = shlist_new(pool_, nullptr);
    const int32_t v = k;
    param(list, DBI_TYPE_LONG4, &v, 4);
    run_with(t, "insert into h values(?)", list);
    DBI_ReleaseInputParms(t, &list);
  }
  EXPECT_EQ(peek("select sum(a) from h"), "10\n");
  EXPECT_STREQ(DBI_SQLCacheStatistics(t, 1), "4 Cache Hits,2 Cache Misses,2 entries in Cache");
  DBI_RuntimeExecute(t, nullptr, 0, "select count(*) from pg_prepared_statements");
  int32_t prepared = -1, ind = 0;
  DBI_SELECT_INFO info{(BYTE*)&prepared, &ind, 4, DBI_TYPE_LONG, 0, 0, 0, {0}};
  DBI_BindSelectBuffer(t, &info, 1);
  DBI_RuntimeFetchNext(t);
  EXPECT_EQ(prepared, 3);  // create, insert, and this query
  DBI_Cancel(t);
  // The limit 0 keeps one statement: each one returned deallocates those
  // cached before.
  DBI_NewDBParm(t, "SQLCache=0");
  run(t, "select 1");
  run(t, "select 2");
  DBI_RuntimeExecute(t, nullptr, 0, "select statement from pg_prepared_statements order by statement");
  char text[80] = {};
  std::vector<std::string> left;
  DBI_SELECT_INFO text_info{(BYTE*)text, &ind, sizeof text, DBI_TYPE_CHAR, 0, 0, 0, {0}};
  DBI_BindSelectBuffer(t, &text_info, 1);
  for (DBI_RuntimeFetchNext(t); t->error == 0; DBI_RuntimeFetchNext(t)) left.push_back(text);
  EXPECT_EQ(left, (std::vector<std::string>{"select 2", "select statement from pg_prepared_statements order by statement"}));
  DBI_Disconnect(t);
}

// A clone shares its parent's session inside a transaction (it sees the
// parent's uncommitted rows); in autocommit it has a session of its own.
TEST_P(PostgresDriver, CursorClonesShareTheSessionOnlyInATransaction) {
  DBI_TRANSACTION* t = connect();
  run(t, "create table q(a integer)");
  t->request = 203;
  DBI_AttrInfo(t);
  EXPECT_EQ(+t->result, 1u);
  DBI_StartTran(t);
  run(t, "insert into q values(1)");
  t->request = 203;
  DBI_AttrInfo(t);
  EXPECT_EQ(+t->result, 0u);
  DBI_TRANSACTION* c = nullptr;
  DBI_CursorConnect(t, &c);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(+c->dbhandle, +t->dbhandle);
  DBI_RuntimeExecute(c, nullptr, 0, "select count(*) from q");
  int32_t n = -1, ind = 0;
  DBI_SELECT_INFO info{(BYTE*)&n, &ind, 4, DBI_TYPE_LONG, 0, 0, 0, {0}};
  DBI_BindSelectBuffer(c, &info, 1);
  DBI_RuntimeFetchNext(c);
  EXPECT_EQ(n, 1);
  DBI_Disconnect(c);
  DBI_RollBack(t);
  DBI_CursorConnect(t, &c);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(+c->error, 0) << c->message;
  EXPECT_NE(+c->dbhandle, +t->dbhandle);
  DBI_Disconnect(c);
  DBI_Disconnect(t);
}

// Names that would not survive unquoted are delimited, inner quotes
// doubled; the others are left as they are (an empty answer). The
// delimited names then work as names.
TEST_P(PostgresDriver, NamesThatNeedItAreDelimited) {
  const std::pair<std::string, std::string> cases[] = {
      {"order", "\"order\""},     {"SELECT", "\"SELECT\""},   {"Order Id", "\"Order Id\""},
      {"Name", "\"Name\""},       {"a\"b", "\"a\"\"b\""},    {"1st", "\"1st\""},
      {cp932("名前"), "\"" + cp932("名前") + "\""}, {"name", ""}, {"user_id", ""}, {"t2", ""}, {"_x", ""},
      {"ordering", ""},
  };
  DBI_TRANSACTION* t = connect();
  std::string create = "create table names(";
  for (const auto& [word, expected] : cases) {
    if (&word != &cases[0].first) create += ", ";
    char buffer[256] = "";
    t->arga = (DWORD)(uintptr_t)word.c_str();
    t->argc = (DWORD)(uintptr_t)buffer;
    t->request = 172;
    DBI_AttrInfo(t);
    EXPECT_EQ(+t->error, 0);
    EXPECT_EQ(std::string(buffer), expected) << word;
    create += (expected.empty() ? word : expected) + " integer";
  }
  run(t, (create + ")").c_str());
  EXPECT_EQ(peek("select string_agg(attname, '|' order by attnum) from pg_attribute where attrelid = 'names'::regclass "
                 "and attnum > 0"),
            "order|SELECT|Order Id|Name|a\"b|1st|名前|name|user_id|t2|_x|ordering\n");
  DBI_Disconnect(t);
}

// The parser takes apart FROM clauses with PostgreSQL's words and name
// rules; a clause it refuses is one the server refuses too, and each one it
// takes runs.
TEST_P(PostgresDriver, TheParserReadsFromClausesAsPostgresDoes) {
  DBI_TRANSACTION* t = connect();
  run(t, "create table t1(a integer, b integer)");
  run(t, "create schema owner2");
  run(t, "create table owner2.t2(a integer)");
  run(t, "create table \"order\"(a integer)");
  run(t, cp932("create table 受注(a integer)").c_str());
  const std::string user = t->userid ? t->userid : "";  // the owner of a name written without one
  struct Case {
    std::string sql, tables;  // the tables as "owner.name alias"; empty when refused
  } cases[] = {
      {"select * from t1 x, owner2.t2 where x.a = t2.a", user + ".t1 x; owner2.t2"},
      {"select * from only t1 limit 2 offset 1", user + ".t1"},
      {"select * from T1 y, \"order\" o fetch first 1 rows only", user + ".T1 y; " + user + ".order o"},
      {"select a from t1 except select a from owner2.t2", user + ".t1"},
      {"select * from t1 z window w as (order by a)", user + ".t1 z"},
      {cp932("select * from 受注 j"), user + "." + cp932("受注") + " j"},
      {"select * from table", ""},
      {"select * from t1, 2x", ""},
      {"select * from t-1", ""},
  };
  for (const Case& c : cases) {
    SH_LIST* list = nullptr;
    int correlated = -1;
    DBI_ParseFrom(t, c.sql.c_str(), &list, &correlated);
    std::string got;
    for (auto* e = list ? (DBI_TABLE_ENTRY*)shlist_get_first(list) : nullptr; e; e = (DBI_TABLE_ENTRY*)shlist_get_next(list))
      got += (got.empty() ? "" : "; ") + std::string(e->owner) + "." + e->name + (e->correlation[0] ? " " : "") +
             e->correlation;
    EXPECT_EQ(got, c.tables) << c.sql;
    EXPECT_EQ(+t->error, c.tables.empty() ? 999 : 0) << c.sql;
    if (list) DBI_FreePrepList(t, list);
    DBI_RuntimeExecute(t, nullptr, 0, c.sql.c_str());
    EXPECT_EQ(t->error != 0, c.tables.empty()) << c.sql << ": " << t->message;
    DBI_Cancel(t);
  }
  DBI_Disconnect(t);
}

// Key syntax runs on the server and the keys hold there; an altered key
// replaces the one before it.
TEST_P(PostgresDriver, KeysAreConstraintsThatThePostgresTableKeeps) {
  DBI_TRANSACTION* t = connect();
  run(t, "create table \"order\"(\"Order Id\" integer, v text)");
  DBI_PRIMARY_KEY key{};
  strcpy(key.name, "Order Id");
  char* failed = (char*)1;
  DBI_CreatePrimaryKeySyntax(t, &key, "order", &failed);
  ASSERT_EQ(+t->error, 0) << t->message;
  EXPECT_EQ(failed, nullptr);
  const std::string create = (const char*)shlist_get_last(t->syntax);
  EXPECT_EQ(create, "ALTER TABLE \"order\" ADD CONSTRAINT order_pkey PRIMARY KEY (\"Order Id\")");
  run(t, create.c_str());
  run(t, "insert into \"order\" values(1, 'a')");
  DBI_RuntimeExecute(t, nullptr, 0, "insert into \"order\" values(1, 'b')");
  EXPECT_EQ(+t->error, -23505);
  DBI_DeleteSyntaxList(t);
  char* text = nullptr;
  DBI_AlterPrimaryKeySyntax(t, &key, 0, "order", &text);
  ASSERT_EQ(shlist_get_count(t->syntax), 2u);
  for (auto* sql = (const char*)shlist_get_first(t->syntax); sql; sql = (const char*)shlist_get_next(t->syntax)) run(t, sql);
  EXPECT_EQ(peek("select conname from pg_constraint where conrelid = '\"order\"'::regclass"), "order_pkey\n");

  // A foreign key of two members of one constraint, on a table of a schema.
  run(t, "create schema s");
  run(t, "create table s.line(a integer, b integer, primary key (a, b))");
  run(t, "create table s.part(x integer, y integer)");
  DBI_FOREIGN_KEY members[2] = {{"x", "line", "a", 1, 1}, {"y", "line", "b", 1, 2}};
  DBI_TABLE table{};
  strcpy(table.name, "part");
  table.owner = (char*)"s";
  table.foreignkeys = shlist_new(pool_, nullptr);
  for (DBI_FOREIGN_KEY& m : members) shlist_insert(table.foreignkeys, &m);
  DBI_DeleteSyntaxList(t);
  DBI_CreateForeignKeySyntax(t, &table, &text);
  ASSERT_EQ(+t->error, 0) << t->message;
  EXPECT_STREQ(text, "ALTER TABLE s.part ADD CONSTRAINT part_x_fkey FOREIGN KEY (x, y) REFERENCES line (a, b)");
  run(t, "set search_path = s, public");
  run(t, text);
  run(t, "insert into s.line values(1, 2)");
  run(t, "insert into s.part values(1, 2)");
  DBI_RuntimeExecute(t, nullptr, 0, "insert into s.part values(2, 1)");
  EXPECT_EQ(+t->error, -23503);
  DBI_DeleteSyntaxList(t);
  DBI_AlterForeignKeySyntax(t, &table, 0, "part", &text);
  ASSERT_EQ(shlist_get_count(t->syntax), 2u);
  for (auto* sql = (const char*)shlist_get_first(t->syntax); sql; sql = (const char*)shlist_get_next(t->syntax)) run(t, sql);
  EXPECT_EQ(peek("select conname from pg_constraint where conrelid = 's.part'::regclass and contype = 'f'"),
            "part_x_fkey\n");
  shlist_delete(table.foreignkeys);
  table.foreignkeys = nullptr;
  DBI_CreateForeignKeySyntax(t, &table, &text);  // no members
  EXPECT_EQ(+t->error, 999);
  DBI_CreatePrimaryKeySyntax(t, "", "order", &failed);  // no key column
  EXPECT_EQ(+t->error, 999);
  DWORD options[3] = {1, 2, 3};
  DBI_GetForeignKYOptions(t, options);
  EXPECT_EQ(+t->error, 0);
  EXPECT_EQ(options[0] | options[1] | options[2], 0u);
  DBI_DeleteSyntaxList(t);
  DBI_Disconnect(t);
}

// Outer joins the parser took apart are written back in the standard form,
// and the server returns the rows of the joins they were.
TEST_P(PostgresDriver, OuterJoinsRunAsPostgresReadsThem) {
  DBI_TRANSACTION* t = connect();
  run(t, "create table t1(a integer, x text)");
  run(t, "create table t2(a integer, y text)");
  run(t, "create table t3(b integer, z text)");
  run(t, "insert into t1 values(1, 'one'), (2, 'two')");
  run(t, "insert into t2 values(1, 'uno'), (3, 'tres')");
  run(t, "insert into t3 values(1, 'eins')");
  struct Case {
    const char *from, *join, *columns, *rows;
  } cases[] = {
      {"select * from t1 p left join t2 q on p.a = q.a", "\"t1\" \"p\" LEFT OUTER JOIN \"t2\" \"q\" ON \"p\".\"a\" = \"q\".\"a\"", "x, y",
       "one|uno,two|-"},
      {"select * from t2 right outer join t1 on t2.a = t1.a", "\"t2\" RIGHT OUTER JOIN \"t1\" ON \"t2\".\"a\" = \"t1\".\"a\"", "y, x",
       "-|two,uno|one"},
      {"select * from t1 p left join t2 q on p.a = q.a right join t3 on q.a = t3.b",
       "\"t1\" \"p\" LEFT OUTER JOIN \"t2\" \"q\" ON \"p\".\"a\" = \"q\".\"a\" RIGHT OUTER JOIN \"t3\" ON \"q\".\"a\" = \"t3\".\"b\"", "x, z", "one|eins"},
  };
  t->request = 207;
  DBI_AttrInfo(t);
  EXPECT_EQ(+t->result, 1u);  // the standard form
  for (const Case& c : cases) {
    const std::string text = written_joins(t, c.from), row = joined_row(c.columns);
    EXPECT_EQ(text, c.join);
    EXPECT_EQ(peek("select string_agg(" + row + ", ',' order by " + row + ") from " + text), std::string(c.rows) + "\n")
        << text;
  }
  DBI_Disconnect(t);
}

// The parameters of functions and procedures come from the catalogue: in,
// in-out and output parameters with their type codes, the columns of a
// returned table left out; a name outside the session's schema names none.
TEST_P(PostgresDriver, ProcedureParametersComeFromTheCatalogue) {
  DBI_TRANSACTION* t = connect();
  run(t, "create schema s");
  run(t, "create function s.price(item integer, inout day date, out total numeric) language sql "
         "as 'select day, 12.34::numeric'");
  run(t, "create procedure tidy() language sql as 'select 1'");
  run(t, "create function rows_of(n bigint) returns table(v text) language sql as 'select ''x'''");
  struct Case {
    const char *name, *params;
  } cases[] = {
      {"s.price", "item 22; ref day 7; ref total 4"},
      {"tidy", ""},
      {"public.rows_of", "n 4"},
      {"price", ""},
  };
  for (const Case& c : cases) {
    SH_LIST* list = nullptr;
    DBI_ProcDescribe(t, c.name, &list);
    ASSERT_EQ(+t->error, 0) << c.name << ": " << t->message;
    ASSERT_NE(list, nullptr) << c.name;
    std::string got;
    for (auto* p = (DBI_PROC_PARAM*)shlist_get_first(list); p; p = (DBI_PROC_PARAM*)shlist_get_next(list))
      got += (got.empty() ? "" : "; ") + std::string(p->output ? "ref " : "") + p->name + " " + std::to_string(p->type);
    EXPECT_EQ(got, c.params) << c.name;
  }
  DBI_Disconnect(t);
}

}  // namespace
