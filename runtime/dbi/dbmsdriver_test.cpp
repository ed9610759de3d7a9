// What the SQLite and the PostgreSQL drivers do alike, in the same cases
// over both, directly and through the trace driver: outcomes by the status
// table (each DBMS its own codes and messages), parameters of every type
// stored and fetched back, literals read back as their values, statements
// described without being run, value buffers filled row by row (across the
// PostgreSQL driver's batches), blobs written and read by their row, and
// prepared inserts through the parameter requests. The stored values are
// read back by the DBMS's own tools: SQLite itself on the file, psql on the
// test server (where there is none, the PostgreSQL cases skip with the
// fixture's reason).
#include <sqlite3.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

#include "dbidriver_testing.h"
#include "kvdbi.h"
#include "kvplat_base.h"
#include "shdt.h"
#include "pg_server.h"

namespace {

class DbmsDriver : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (postgres() && !PgServer::get().available()) GTEST_SKIP() << PgServer::get().reason();
    pool_ = kvstg_begin(0);
    dir_ = ::testing::TempDir() + "kvdbmsXXXXXX";
    ASSERT_NE(mkdtemp(dir_.data()), nullptr);
    WriteProfileStringA("DBTrace", "LogFile", (dir_ + "/trace.log").c_str());
    if (postgres()) {
      db_ = std::make_unique<PgDatabase>();
      ASSERT_EQ(db_->created(), "");
    }
  }
  void TearDown() override {
    if (!pool_) return;
    WriteProfileStringA("DBTrace", "LogFile", nullptr);
    for (const char* f : {"/t.db", "/trace.log"}) unlink((dir_ + f).c_str());
    rmdir(dir_.c_str());
    kvstg_end(pool_);
    db_.reset();
  }
  bool postgres() const { return strstr(GetParam(), "PostgreSQL") != nullptr; }

  DBI_TRANSACTION* connect() {
    DBI_TRANSACTION* t = nullptr;
    if (postgres()) {
      const PgServer& s = PgServer::get();
      DBI_LogIn(pool_, GetParam(), s.servername().c_str(), s.user().c_str(), s.password().c_str(), "", &t);
      EXPECT_EQ(+t->error, 0) << t->message;
      DBI_Connect(t, db_->name().c_str(), "", "", "");
    } else {
      DBI_LogIn(pool_, GetParam(), "", "", "", "", &t);
      EXPECT_EQ(+t->error, 0) << t->message;
      DBI_Connect(t, (dir_ + "/t.db").c_str(), "", "", "");
    }
    EXPECT_EQ(+t->error, 0) << t->message;
    return t;
  }
  void run(DBI_TRANSACTION* t, const char* sql) {
    DBI_RuntimeExecute(t, nullptr, 0, sql);
    EXPECT_EQ(+t->error, 0) << sql << ": " << t->message;
    DBI_Cancel(t);
  }
  // The rows of the statement (SQLite's, PostgreSQL's) as the DBMS's own
  // tool reads them: columns separated by "|", each row ended by a line end.
  std::string rows(const char* sqlite, const char* postgres_sql) {
    if (postgres()) return db_->psql(postgres_sql);
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir_ + "/t.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::string out = "(error)";
    if (sqlite3_prepare_v2(db, sqlite, -1, &st, nullptr) == SQLITE_OK) {
      out.clear();
      while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
          const unsigned char* text = sqlite3_column_text(st, i);
          out += std::string(i ? "|" : "") + (text ? (const char*)text : "");
        }
        out += "\n";
      }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  }
  std::string rows(const char* sql) { return rows(sql, sql); }
  DP_PARAM* param(SH_LIST* list, DWORD type, const void* value, DWORD size, bool null = false) {
    return add_param(pool_, list, type, value, size, null);
  }

  KVSTG_POOL* pool_ = nullptr;
  std::string dir_;
  std::unique_ptr<PgDatabase> db_;
};

INSTANTIATE_TEST_SUITE_P(Drivers, DbmsDriver,
                         ::testing::Values("SQLite", "Trace SQLite", "PostgreSQL", "Trace PostgreSQL"));

// The outcome of each statement as the status table gives it: SQLite's
// failures with their extended result code, PostgreSQL's with their SQLSTATE
// (99999 when it holds a letter), a statement touching no row a success
// without rows; then fetching past the end, and a request neither driver
// offers.
TEST_P(DbmsDriver, OutcomesFollowTheStatusTable) {
  const DWORD kUnchecked = 99;
  const struct {
    const char* sql;
    int sqlite;
    const char* sqlite_message;
    int postgres;
    const char* postgres_message;
    DWORD rows;
  } cases[] = {
      {"create table t(id integer primary key, a text)", 0, "", 0, "", kUnchecked},
      {"selec 1", -1, "near \"selec\": syntax error", -42601, "SQLSTATE 42601: syntax error at or near \"selec\"",
       kUnchecked},
      {"insert into t values(1, 'x')", 0, "", 0, "", 1},
      {"insert into t values(1, 'y')", -1555, "UNIQUE constraint failed: t.id", -23505,
       "SQLSTATE 23505: duplicate key value violates unique constraint \"t_pkey\"", kUnchecked},
      // A failure while PostgreSQL reads the rows shows at the execute.
      {"select 1/0 from t", 0, "", -22012, "SQLSTATE 22012: division by zero", kUnchecked},
      {"rollback to savepoint nowhere", -1, "no such savepoint: nowhere", -99999,
       "SQLSTATE 25P01: ROLLBACK TO SAVEPOINT can only be used in transaction blocks", kUnchecked},
      {"update t set a = 'z' where id = 7", 0, "", 0, "", 0},
  };
  DBI_TRANSACTION* t = connect();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    DBI_RuntimeExecute(t, nullptr, 0, c.sql);
    const int error = postgres() ? c.postgres : c.sqlite;
    expect_outcome(t, error, error ? -1 : 0, postgres() ? c.postgres_message : c.sqlite_message);
    DWORD rows = kUnchecked;
    if (c.rows != kUnchecked) DBI_Rows(t, &rows);
    EXPECT_EQ(rows, c.rows);
    DBI_Cancel(t);
  }
  DBI_RuntimeExecute(t, nullptr, 0, "select a from t");
  char data[40];
  int32_t ind = 0;
  DBI_SELECT_INFO info{(BYTE*)data, &ind, sizeof data, DBI_TYPE_CHAR, 0, 0, 0, {0}};
  DBI_BindSelectBuffer(t, &info, 1);
  DBI_RuntimeFetchNext(t);
  expect_outcome(t, 0, 0, "");
  EXPECT_STREQ(data, "x");
  DBI_RuntimeFetchNext(t);
  expect_outcome(t, 1, 100, "");
  DBI_FetchFirst(t);
  expect_outcome(t, 999, -1, cp932("この要求は DBMS ではサポートされていません。"));
  DBI_Disconnect(t);
}

// One value of each type code, in a column of a fitting type of each DBMS:
// bound as a parameter, stored as the DBMS's own tool shows it, and fetched
// back as the same bytes.
TEST_P(DbmsDriver, ParametersOfEveryTypeAreStoredAndFetchedBack) {
  const struct {
    const char *sqlite, *postgres;  // the column's type
    DWORD type;
    std::string bytes;  // the value as the interface holds it; empty: NULL
    const char* shown;
  } cases[] = {
      {"int", "smallint", DBI_TYPE_INT, bytes_of<int16_t>(-12), "-12"},
      {"integer", "integer", DBI_TYPE_LONG4, bytes_of<int32_t>(-70000), "-70000"},
      {"real", "real", DBI_TYPE_REAL, bytes_of(1.5f), "1.5"},
      {"double", "double precision", DBI_TYPE_DOUBLE, bytes_of(2.25), "2.25"},
      {"decimal(10,2)", "numeric(10,2)", DBI_TYPE_DECIMAL, bytes_of(decimal(SHDEC_NEGATIVE, 2, 12345)), "-123.45"},
      {"text", "text", DBI_TYPE_VARCHAR, "x'); DROP TABLE v; --", "x'); DROP TABLE v; --"},
      {"int", "integer", DBI_TYPE_UINT, bytes_of<uint16_t>(65535), "65535"},
      {"integer", "bigint", DBI_TYPE_ULONG, bytes_of<uint32_t>(4000000000u), "4000000000"},
      {"date", "date", DBI_TYPE_DATE, bytes_of(SH_TIME{0, 126, 11, 28, SH_NO_TIME, 0, 0, 0}), "2026-12-28"},
      {"time", "time", DBI_TYPE_TIME, bytes_of(SH_TIME{5, SH_NO_DATE, 0, 0, 7, 8, 9, 0}), "07:08:09.000005"},
      {"datetime", "timestamp", DBI_TYPE_DATETIME, bytes_of(SH_TIME{0, 126, 0, 2, 3, 4, 5, 0}), "2026-01-02 03:04:05"},
      {"text", "text", DBI_TYPE_VARCHAR, "", ""},
      {"varchar(20)", "varchar(20)", DBI_TYPE_VARCHAR, cp932("日本語のテキスト"), "日本語のテキスト"},
  };
  const size_t n = sizeof cases / sizeof cases[0];
  DBI_TRANSACTION* t = connect();
  std::string create = "create table v(", insert = "insert into v values(", select = "select ", shown;
  SH_LIST* list = shlist_new(pool_, nullptr);
  for (size_t k = 0; k < n; ++k) {
    const auto& c = cases[k];
    const std::string name = "c" + std::to_string(k), sep = k + 1 < n ? ", " : ")";
    create += name + " " + (postgres() ? c.postgres : c.sqlite) + sep;
    insert += std::string("?") + sep;
    select += name + (k + 1 < n ? ", " : " from v");
    shown += std::string(c.shown) + (k + 1 < n ? "|" : "\n");
    param(list, c.type, c.bytes.data(), (DWORD)c.bytes.size(), c.bytes.empty());
  }
  run(t, create.c_str());
  DBI_PrepareWithParms(t, insert.c_str(), list, nullptr);
  t->request = 26;
  DBI_AttrInfo(t);
  expect_outcome(t, 0, 0, "");
  DBI_Cancel(t);
  DBI_ReleaseInputParms(t, &list);
  EXPECT_EQ(rows(select.c_str()), shown);

  DBI_RuntimeExecute(t, nullptr, 0, select.c_str());
  DWORD items = 0;
  DBI_GetSelectItems(t, &items);
  ASSERT_EQ(items, n);
  std::vector<DBI_SELECT_INFO> info(n);
  DBI_GetSelectInfo(t, info.data(), n);
  EXPECT_STREQ(info[5].name, "c5");
  if (postgres()) {
    // int8 and numeric are described as decimals; varchar(20) as twenty
    // characters of up to two bytes.
    EXPECT_EQ(info[7].described, (DWORD)DBI_TYPE_DECIMAL);
    EXPECT_EQ(info[4].described, (DWORD)DBI_TYPE_DECIMAL);
    EXPECT_EQ(info[12].length, 41u);
  }
  std::vector<std::vector<BYTE>> data(n, std::vector<BYTE>(64));
  std::vector<int32_t> ind(n, 7);
  for (size_t k = 0; k < n; ++k) {
    const DWORD type = cases[k].type == DBI_TYPE_VARCHAR ? DBI_TYPE_CHAR : cases[k].type;
    info[k].data = data[k].data(), info[k].indicator = &ind[k], info[k].length = 64, info[k].type = type;
  }
  DBI_BindSelectBuffer(t, info.data(), n);
  DBI_RuntimeFetchNext(t);
  expect_outcome(t, 0, 0, "");
  for (size_t k = 0; k < n; ++k) {
    const auto& c = cases[k];
    EXPECT_EQ(ind[k], c.bytes.empty() ? -1 : 0) << k;
    if (!c.bytes.empty()) {
      EXPECT_EQ(std::string((char*)data[k].data(), c.bytes.size()), c.bytes) << k;
    }
  }
  DBI_Cancel(t);
  DBI_Disconnect(t);
}

// Each literal of the driver (dates and times 49, decimals 222, doubles
// 251, numbers through the numeric text) is the DBMS's standard form and,
// selected, gives back the value it was made from in the type it stands for.
TEST_P(DbmsDriver, LiteralsReadBackAsTheirValues) {
  DBI_TRANSACTION* t = connect();
  auto ask = [&](int request, const void* value) {
    t->argc = (DWORD)(uintptr_t)value;
    t->request = request;
    DBI_AttrInfo(t);
    EXPECT_EQ(+t->error, 0) << t->message;
    return std::string((const char*)(uintptr_t)t->result);
  };
  // Dates and decimals as the interface's callers ask for them.
  auto date_text = [&](const SH_TIME* value) {
    char* text = nullptr;
    DBI_DateString(t, value, &text);
    return std::string(text ? text : "(none)");
  };
  auto decimal_text = [&](const SH_DEC* value) {
    DBI_DecimalString(t, value);
    return std::string((const char*)(uintptr_t)t->result);
  };
  const SH_TIME date{0, 126, 11, 28, SH_NO_TIME, 0, 0, 0}, time{0, SH_NO_DATE, 0, 0, 23, 59, 1, 0},
      stamp{250000, 99, 0, 1, 0, 0, 0, 0};
  const SH_DEC dec = decimal(SHDEC_NEGATIVE, 3, 5);  // -0.005
  char number[] = "12,5";
  DBI_NumericString(t, number, 1, ',', 1, 0);
  const std::string numeric((const char*)(uintptr_t)t->result);
  const double third = 1.0 / 3, big = -1.5e300;
  const struct {
    std::string literal;
    DWORD type;
    std::string bytes;  // the value read back, as the interface holds it
    const char *sqlite, *postgres;  // the literal itself
  } cases[] = {
      {ask(49, &date), DBI_TYPE_DATE, bytes_of(date), "'2026-12-28'", "DATE '2026-12-28'"},
      {date_text(&time), DBI_TYPE_TIME, bytes_of(time), "'23:59:01'", "TIME '23:59:01'"},
      {date_text(&stamp), DBI_TYPE_DATETIME, bytes_of(stamp), "'1999-01-01 00:00:00.250000'",
       "TIMESTAMP '1999-01-01 00:00:00.250000'"},
      {ask(222, &dec), DBI_TYPE_DECIMAL, bytes_of(dec), "-0.005", "-0.005"},
      {decimal_text(&dec), DBI_TYPE_DECIMAL, bytes_of(dec), "-0.005", "-0.005"},
      {ask(251, &third), DBI_TYPE_DOUBLE, bytes_of(third), "0.3333333333333333",
       "0.3333333333333333::double precision"},
      {ask(251, &big), DBI_TYPE_DOUBLE, bytes_of(big), "-1.5e+300", "-1.5e+300::double precision"},
      {numeric, DBI_TYPE_DECIMAL, bytes_of(decimal(0, 1, 125)), "12.5", "12.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.literal);
    EXPECT_EQ(c.literal, postgres() ? c.postgres : c.sqlite);
    const std::string sql = "select " + c.literal;
    DBI_RuntimeExecute(t, nullptr, 0, sql.c_str());
    BYTE data[16] = {0};
    int32_t ind = 0;
    DBI_SELECT_INFO info{data, &ind, sizeof data, c.type, 0, 0, 0, {0}};
    DBI_BindSelectBuffer(t, &info, 1);
    DBI_RuntimeFetchNext(t);
    EXPECT_EQ(+t->error, 0) << t->message;
    EXPECT_EQ(std::string((char*)data, c.bytes.size()), c.bytes);
    DBI_Cancel(t);
  }
  // Stored, they read as the DBMS's own tool shows the values.
  run(t, "create table l(d date, m decimal)");
  const std::string insert = "insert into l values(" + cases[0].literal + ", " + cases[3].literal + ")";
  run(t, insert.c_str());
  EXPECT_EQ(rows("select d || '|' || m from l"), "2026-12-28|-0.005\n");
  DBI_Disconnect(t);
}

// Describing a statement does not run it: an insert leaves the table
// empty, a select with a marker gets its columns.
TEST_P(DbmsDriver, DescribeOutputDescribesWithoutRunningTheStatement) {
  DBI_TRANSACTION* t = connect();
  run(t, "create table o(a integer, b text)");
  DBI_DescribeOutput(t, "insert into o values(?, 'x')");
  EXPECT_EQ(+t->error, 0) << t->message;
  EXPECT_EQ(rows("select count(*) from o"), "0\n");
  DBI_CleanUpColumnList(t);
  DBI_DescribeOutput(t, "select a, b from o where a = ?");
  EXPECT_EQ(+t->error, 0) << t->message;
  ASSERT_NE(+t->columns, nullptr);
  EXPECT_EQ(shlist_get_count(t->columns), 2u);
  EXPECT_STREQ(((DBI_COLUMN*)shlist_get_last(t->columns))->name, "b");
  DBI_CleanUpColumnList(t);
  DBI_Disconnect(t);
}

// A select's value buffers take each row in turn, NULL in the indicator,
// more rows than one batch of the PostgreSQL driver holds.
TEST_P(DbmsDriver, ValueBuffersAreFilledRowByRow) {
  DBI_TRANSACTION* t = connect();
  run(t, "create table f(a integer, b text, c double precision)");
  run(t, "with recursive g(n) as (select 1 union all select n + 1 from g where n < 2500) "
         "insert into f select n, case when n % 1000 = 0 then null else 'r' || n end, n + 0.5 from g");
  DBI_Prepare(t, "select a, b, c from f order by a", 1);
  SH_LIST* columns = nullptr;
  DBI_Describe(t, 1, &columns);
  ASSERT_EQ(shlist_get_count(columns), 3u);
  std::vector<std::vector<BYTE>> buffers = value_buffers(columns);
  auto* first = (DBI_COLUMN*)shlist_get_first(columns);
  EXPECT_STREQ(first->name, "a");
  EXPECT_EQ(first->type, (DWORD)DBI_TYPE_LONG4);
  EXPECT_EQ(strcasecmp(first->nativetypetext, "integer"), 0) << first->nativetypetext;  // as the DBMS writes it
  DBI_Execute(t, 0, nullptr);
  DWORD answer = 0;
  int count = 0, nulls = 0, wrong = 0;
  for (DBI_FetchNext(t, &answer); t->error == 0; DBI_FetchNext(t, &answer)) {
    ++count;
    const int32_t a = *(int32_t*)(buffers[0].data() + 4);
    const bool null = *(int32_t*)buffers[1].data() == -1;
    double c = 0;
    memcpy(&c, buffers[2].data() + 4, sizeof c);
    nulls += null;
    wrong += a != count || c != a + 0.5 ||
             (!null && std::string((char*)buffers[1].data() + 4) != "r" + std::to_string(a));
  }
  expect_outcome(t, 1, 100, "");
  EXPECT_EQ(count, 2500);
  EXPECT_EQ(nulls, 2);
  EXPECT_EQ(wrong, 0);
  DBI_CleanUpColumnList(t);
  DBI_Disconnect(t);
}

// Blobs of every byte value go in and come back whole; a NULL blob is no
// blob, a missing row no more rows, for reading and writing.
TEST_P(DbmsDriver, BlobsAreWrittenAndReadByTheirRow) {
  DBI_TRANSACTION* t = connect();
  run(t, postgres() ? "create table b(id integer, pic bytea)" : "create table b(id integer, pic blob)");
  run(t, "insert into b values(1, null), (2, null), (3, null)");
  std::string all, hex;
  for (int v = 0; v < 256; ++v) {
    all += (char)v;
    char digits[3];
    snprintf(digits, sizeof digits, "%02x", v);
    hex += digits;
  }
  auto* blob = (DBI_BLOB*)kvstg_alc(pool_, 4 + all.size(), nullptr);
  blob->length = (DWORD)all.size();
  memcpy(blob->data, all.data(), all.size());
  DBI_WriteBlob(t, pool_, nullptr, "pic", "b", " FROM b WHERE id = 1", blob);
  expect_outcome(t, 0, 0, "");
  DBI_WriteBlob(t, pool_, nullptr, "pic", "b", " FROM b WHERE id = 3", nullptr);
  expect_outcome(t, 0, 0, "");
  // A condition that finds no row writes nothing: no data.
  DBI_WriteBlob(t, pool_, nullptr, "pic", "b", " FROM b WHERE id = 4", blob);
  expect_outcome(t, 1, 100, "");
  EXPECT_EQ(rows("select id, lower(hex(pic)) from b order by id", "select id, encode(pic, 'hex') from b order by id"),
            "1|" + hex + "\n2|\n3|\n");
  struct Case {
    const char* from;
    int error, dbcode;
    const char* bytes;  // null: no blob
  } cases[] = {{"             from b where id = 1", 0, 0, all.c_str()},
               {" from b where id = 2", 0, 0, nullptr},
               {" from b where id = 4", 1, 100, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    DWORD answer = 7;
    DBI_ReadBlob(t, pool_, nullptr, "pic", "b", c.from, &answer);
    expect_outcome(t, c.error, c.dbcode, "");
    auto* back = (DBI_BLOB*)(uintptr_t)answer;
    if (!c.bytes) {
      EXPECT_EQ(back, nullptr);
      continue;
    }
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::string((char*)back->data, back->length), all);
  }
  DBI_Disconnect(t);
}

// The parameter requests in a transaction: an insert that fails fails
// alone (a duplicate key: SQLite's extended code, PostgreSQL's SQLSTATE),
// and the statement goes on with the next values.
TEST_P(DbmsDriver, PreparedInsertsThroughTheParameterRequests) {
  DBI_TRANSACTION* t = connect();
  run(t, "create table p(a integer primary key, b text)");
  DBI_StartTran(t);
  t->arga = (DWORD)(uintptr_t) "insert into p values(?, ?)";
  t->request = 243;
  DBI_AttrInfo(t);
  SH_LIST* list = shlist_new(pool_, nullptr);
  int32_t v = 0;
  DP_PARAM* a = param(list, DBI_TYPE_LONG4, &v, 4);
  param(list, DBI_TYPE_VARCHAR, "row", 3);
  const int duplicate = postgres() ? -23505 : -1555;
  for (int32_t value : {1, 2, 2, 3}) {
    memcpy(a->value, &value, 4);
    t->argc = (DWORD)(uintptr_t)list;
    t->request = 244;
    DBI_AttrInfo(t);
    t->request = 245;
    DBI_AttrInfo(t);
    EXPECT_EQ(+t->error, value == 2 && v++ == 1 ? duplicate : 0) << value << t->message;
  }
  t->request = 246;
  DBI_AttrInfo(t);
  DBI_Commit(t);
  EXPECT_EQ(+t->error, 0) << t->message;
  DBI_ReleaseInputParms(t, &list);
  EXPECT_EQ(rows("select a || b from p order by a"), "1row\n2row\n3row\n");
  DBI_Disconnect(t);
}

}  // namespace
