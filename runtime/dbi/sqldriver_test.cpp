// The SQLite driver under the interface's operations, directly ("SQLite")
// and through the trace driver ("Trace SQLite"): texts cut to their
// buffers, times and decimals fetched by their type, transactions
// as a second connection sees them, the statement cache, and the file
// closed at disconnect (what it does as the PostgreSQL driver does is in
// dbmsdriver_test.cpp). The file is read back with SQLite itself; the trace
// log is read back as the text it is.
#include <dirent.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

#include "dbidriver_testing.h"
#include "kvdbi.h"
#include "shdt.h"
#include "shdec.h"
#include "kvplat_base.h"

namespace {

class SqliteDriver : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    pool_ = kvstg_begin(0);
    std::string dir = ::testing::TempDir() + "kvsqlXXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    dir_ = dir;
    file_ = dir_ + "/t.db";
    log_ = dir_ + "/trace.log";
    WriteProfileStringA("DBTrace", "LogFile", log_.c_str());
  }
  void TearDown() override {
    WriteProfileStringA("DBTrace", "LogFile", nullptr);
    unlink(file_.c_str());
    unlink(log_.c_str());
    rmdir(dir_.c_str());
    kvstg_end(pool_);
  }

  DBI_TRANSACTION* connect(const char* dbms = nullptr, const char* dbparm = "") {
    if (!dbms) dbms = GetParam();
    DBI_TRANSACTION* t = nullptr;
    DBI_LogIn(pool_, dbms, "", "", "", dbparm, &t);
    EXPECT_EQ(+t->error, 0) << t->message;
    DBI_Connect(t, file_.c_str(), "", "", "");
    EXPECT_EQ(+t->error, 0) << t->message;
    return t;
  }
  // Runs a statement at once (the embedded-SQL road without host variables).
  void run(DBI_TRANSACTION* t, const char* sql) {
    DBI_RuntimeExecute(t, nullptr, 0, sql);
    DBI_Cancel(t);
  }
  // A value read by a connection of SQLite's own.
  std::string peek(const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::string out = "(error)";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
      out = sqlite3_step(st) == SQLITE_ROW ? (sqlite3_column_type(st, 0) == SQLITE_NULL ? "(null)"
                                                                                         : (const char*)sqlite3_column_text(st, 0))
                                           : "(none)";
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  }
  // Whether the process holds the database file open.
  bool file_open() {
    DIR* d = opendir("/proc/self/fd");
    bool found = false;
    while (dirent* e = readdir(d)) {
      char target[1024];
      const std::string link = std::string("/proc/self/fd/") + e->d_name;
      const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
      if (n > 0 && std::string(target, (size_t)n) == file_) found = true;
    }
    closedir(d);
    return found;
  }
  DP_PARAM* param(SH_LIST* list, DWORD type, const void* value, DWORD size, bool null = false) {
    return add_param(pool_, list, type, value, size, null);
  }

  std::vector<std::string> log_lines() {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  KVSTG_POOL* pool_ = nullptr;
  std::string dir_, file_, log_;
};

INSTANTIATE_TEST_SUITE_P(Drivers, SqliteDriver, ::testing::Values("SQLite", "Trace SQLite"));

TEST_P(SqliteDriver, OverLongTextIsCutOnACharacterBoundary) {
  DBI_TRANSACTION* t = connect();
  run(t, "create table c(a text)");
  const std::string text = cp932("あいう");  // six bytes
  SH_LIST* list = shlist_new(pool_, nullptr);
  param(list, DBI_TYPE_VARCHAR, text.data(), (DWORD)text.size());
  DBI_PrepareWithParms(t, "insert into c values(?)", list, nullptr);
  t->request = 26;
  DBI_AttrInfo(t);
  DBI_ReleaseInputParms(t, &list);
  run(t, "insert into c values('abcdefgh')");
  DBI_RuntimeExecute(t, nullptr, 0, "select a from c");
  char data[6];
  int32_t ind = 0;
  DBI_SELECT_INFO info{(BYTE*)data, &ind, sizeof data, DBI_TYPE_CHAR, 0, 0, 0, {0}};
  DBI_BindSelectBuffer(t, &info, 1);
  DBI_RuntimeFetchNext(t);
  EXPECT_EQ(std::string(data), cp932("あい"));
  EXPECT_EQ(ind, 6);
  DBI_RuntimeFetchNext(t);
  EXPECT_STREQ(data, "abcde");
  EXPECT_EQ(ind, 8);
  DBI_Disconnect(t);
}

TEST_P(SqliteDriver, AnotherConnectionSeesOnlyCommittedRows) {
  DBI_TRANSACTION* t = connect();
  run(t, "create table k(a int)");
  DBI_StartTran(t);
  run(t, "insert into k values(1)");
  EXPECT_EQ(peek("select count(*) from k"), "0");
  DBI_Commit(t);
  EXPECT_EQ(+t->error, 0) << t->message;
  EXPECT_EQ(peek("select count(*) from k"), "1");
  DBI_StartTran(t);
  run(t, "insert into k values(2)");
  DBI_RollBack(t);
  EXPECT_EQ(peek("select count(*) from k"), "1");
  // Without a transaction a commit has nothing to do.
  DBI_Commit(t);
  EXPECT_EQ(+t->error, 0);
  DBI_Disconnect(t);
}

TEST_P(SqliteDriver, EqualInsertsAreOneMissAndFourHits) {
  DBI_TRANSACTION* t = connect(nullptr, "SQLCache=10");
  run(t, "create table h(a int)");
  for (int k = 0; k < 5; ++k) {
    SH_LIST* list = shlist_new(pool_, nullptr);
    const int32_t v = k;
    param(list, DBI_TYPE_LONG4, &v, 4);
    DBI_PrepareWithParms(t, "insert into h values(?)", list, nullptr);
    t->request = 26;
    DBI_AttrInfo(t);
    EXPECT_EQ(+t->error, 0) << t->message;
    DBI_ReleaseInputParms(t, &list);
  }
  EXPECT_EQ(peek("select sum(a) from h"), "10");
  // The create statement is the other miss; the last insert is still held
  // by its statement, so the cache holds the create alone.
  EXPECT_STREQ(DBI_SQLCacheStatistics(t, 1), "4 Cache Hits,2 Cache Misses,1 entries in Cache");
  DBI_Disconnect(t);
  EXPECT_FALSE(file_open());
}

// Without "SQLCache" the cache keeps one statement: the second prepare
// returns the first statement and so discards the one cached before, and
// still binds its own parameter list.
TEST_P(SqliteDriver, APrepareThatDiscardsACachedStatementBindsItsOwnParameters) {
  DBI_TRANSACTION* t = connect();
  run(t, "create table d(a int)");
  const char* texts[] = {"insert into d values(?)", "insert into d values(? + 10)"};
  SH_LIST* lists[2] = {};
  for (int k = 0; k < 2; ++k) {
    lists[k] = shlist_new(pool_, nullptr);
    const int32_t v = k + 1;
    param(lists[k], DBI_TYPE_LONG4, &v, 4);
    DBI_PrepareWithParms(t, texts[k], lists[k], nullptr);
    EXPECT_EQ(+t->error, 0) << t->message;
    t->request = 26;
    DBI_AttrInfo(t);
    EXPECT_EQ(+t->error, 0) << t->message;
  }
  DBI_Cancel(t);
  for (SH_LIST*& list : lists) DBI_ReleaseInputParms(t, &list);
  EXPECT_EQ(peek("select group_concat(a) from d"), "1,12");
  DBI_Disconnect(t);
}

// The row count after the end of a transaction is that of the COMMIT or
// ROLLBACK itself, whether a transaction was open or not.
TEST_P(SqliteDriver, EndingATransactionAffectsNoRows) {
  struct Case {
    bool open;
    int(KVAPI* end)(DBI_TRANSACTION*);
    const char* name;
  } cases[] = {{true, DBI_Commit, "commit"}, {true, DBI_RollBack, "rollback"}, {false, DBI_Commit, "commit alone"}};
  DBI_TRANSACTION* t = connect();
  run(t, "create table r(a int)");
  for (const Case& c : cases) {
    if (c.open) DBI_StartTran(t);
    run(t, "insert into r values(1), (2)");
    DWORD rows = 0;
    DBI_Rows(t, &rows);
    EXPECT_EQ(rows, 2u) << c.name;
    c.end(t);
    EXPECT_EQ(+t->error, 0) << c.name << t->message;
    DBI_Rows(t, &rows);
    EXPECT_EQ(rows, 0u) << c.name;
  }
  DBI_Disconnect(t);
}

// A time with a zone offset after it is a time, not a date, and a negative
// one no time of day; a decimal of
// more digits than a decimal holds fails the fetch with the runtime's own
// outcome instead of being delivered cut.
TEST_P(SqliteDriver, FetchedTimesAndDecimalsAreReadByTheirType) {
  DBI_TRANSACTION* t = connect();
  run(t, "create table v(n integer, d decimal(40, 2), tm time)");
  run(t, "insert into v values(1, '1.25', '12:30:15-05:00'), (2, '7', '-01:00'),"
         " (3, '123456789012345678901234567890.5', '01:00:00')");
  DBI_Prepare(t, "select d, tm from v order by n", 1);
  SH_LIST* columns = nullptr;
  DBI_Describe(t, 1, &columns);
  ASSERT_EQ(shlist_get_count(columns), 2u);
  std::vector<std::vector<BYTE>> buffers = value_buffers(columns);
  DBI_Execute(t, 0, nullptr);
  const struct {
    const char* decimal;
    int hour, minute, second;
  } rows[] = {{"1.25", 12, 30, 15}, {"7", 0, 0, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.decimal);
    DWORD answer = 0;
    DBI_FetchNext(t, &answer);
    ASSERT_EQ(+t->error, 0) << t->message;
    SH_DEC d;
    memcpy(&d, buffers[0].data() + 4, sizeof d);
    char text[SHDEC_TEXT_SIZE];
    EXPECT_STREQ(ConvDecimalToAscii(text, &d), row.decimal);
    SH_TIME tm;
    memcpy(&tm, buffers[1].data() + 4, sizeof tm);
    EXPECT_EQ(+tm.year, SH_NO_DATE);
    // "-01:00" is no time of day: it reads as midnight.
    EXPECT_EQ(tm.hour, row.hour);
    EXPECT_EQ(tm.minute, row.minute);
    EXPECT_EQ(tm.second, row.second);
  }
  DWORD answer = 0;
  DBI_FetchNext(t, &answer);
  expect_outcome(t, DBI_ERROR_RUNTIME, DBI_DBCODE_FAILED, cp932("取得した値が列の型に収まりません。"));
  DBI_CleanUpColumnList(t);
  DBI_Disconnect(t);
}

TEST_P(SqliteDriver, ClonesShareTheConnectionAndDisconnectClosesTheFile) {
  DBI_TRANSACTION* t = connect(nullptr, "SQLCache=5");
  run(t, "create table q(a int)");
  run(t, "insert into q values(1), (2)");
  DBI_TRANSACTION* c = nullptr;
  DBI_CursorConnect(t, &c);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(+c->error, 0) << c->message;
  EXPECT_EQ(+c->parent, t);
  EXPECT_EQ(+c->dbhandle, +t->dbhandle);
  // The clone's cursor stays open while the parent writes.
  DBI_RuntimeExecute(c, nullptr, 0, "select a from q order by a");
  int32_t v = 0, ind = 0;
  DBI_SELECT_INFO info{(BYTE*)&v, &ind, 4, DBI_TYPE_LONG4, 0, 0, 0, {0}};
  DBI_BindSelectBuffer(c, &info, 1);
  DBI_RuntimeFetchNext(c);
  EXPECT_EQ(v, 1);
  run(t, "insert into q values(3)");
  EXPECT_EQ(+t->error, 0) << t->message;
  DBI_RuntimeFetchNext(c);
  EXPECT_EQ(v, 2);
  DBI_Disconnect(c);
  EXPECT_TRUE(file_open());
  DBI_Disconnect(t);
  EXPECT_FALSE(file_open());
}

TEST_P(SqliteDriver, TheNameRuleTakesAnyValueBeginningSql) {
  DBI_TRANSACTION* t = connect(std::string(GetParam()) == "SQLite" ? "SQLServerish" : "Trace SQLServerish");
  run(t, "create table n(a int)");
  EXPECT_EQ(+t->error, 0);
  DBI_Disconnect(t);
  EXPECT_EQ(peek("select count(*) from n"), "0");
}

using TraceDriver = SqliteDriver;
INSTANTIATE_TEST_SUITE_P(Trace, TraceDriver, ::testing::Values("Trace SQLite"));

TEST_P(TraceDriver, LogsEveryRequestWithoutPasswordsOrValues) {
  DBI_TRANSACTION* t = nullptr;
  // The secrets are words that no other text of the log holds by chance
  // (the database file's name is random).
  DBI_LogIn(pool_, GetParam(), "srv", "me", "logsecret", "SQLCache=2,pwd='pwdsecret',UserPassword='usersecret',Other='keep'",
            &t);
  DBI_Connect(t, file_.c_str(), "user", "dbsecret", "");
  run(t, "create table s(a text)");
  SH_LIST* list = shlist_new(pool_, nullptr);
  const std::string value = "x'); DROP TABLE s; --";
  param(list, DBI_TYPE_VARCHAR, value.data(), (DWORD)value.size());
  DBI_PrepareWithParms(t, "insert into s values(?)", list, nullptr);
  t->request = 26;
  DBI_AttrInfo(t);
  DBI_ReleaseInputParms(t, &list);
  DBI_RuntimeExecute(t, nullptr, 0, "selec 1");
  DBI_Disconnect(t);
  EXPECT_EQ(peek("select a from s"), value);

  struct stat st {};
  ASSERT_EQ(stat(log_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::vector<std::string> lines = log_lines();
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  for (const char* secret : {"logsecret", "dbsecret", "pwdsecret", "usersecret", "DROP"})
    EXPECT_EQ(all.find(secret), std::string::npos) << secret;
  EXPECT_NE(all.find("logpass=**** "), std::string::npos);
  EXPECT_NE(all.find("pwd=****,UserPassword=****,Other='keep'"), std::string::npos);
  EXPECT_NE(all.find("224 PREPARE_WITH_PARMS 419='insert into s values(?)'"), std::string::npos);
  EXPECT_NE(all.find("| 259=-1 503=-1 267=0x0 | near \"selec\": syntax error |"), std::string::npos);
  // One line per request: log-in, connect, create and its cancel, prepare,
  // execute, the failed statement, the release of the two cached
  // statements (create and insert), disconnect, end.
  std::vector<std::string> names;
  for (const std::string& l : lines) {
    std::istringstream words(l);
    std::string date, time, code, name;
    words >> date >> time >> code >> name;
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"LOGIN", "CONNECT", "RUNTIME_EXECUTE", "CANCEL", "PREPARE_WITH_PARMS",
                                             "EXECUTE_DIRECT", "RUNTIME_EXECUTE", "RELEASE_STATEMENT", "RELEASE_STATEMENT",
                                             "DISCONNECT", "TERMINATE"}));
}

TEST_P(TraceDriver, MissingInnerDriverIsReportedAndLogged) {
  DBI_TRANSACTION* t = nullptr;
  DBI_LogIn(pool_, "Trace Nowhere", "", "", "", "", &t);
  EXPECT_EQ(+t->error, 999);
  EXPECT_EQ(+t->dbcode, -1);
  EXPECT_EQ(std::string(+t->message), cp932("DBMS Nowhere は現在のインストールではサポートされていません。"));
  DBI_TerminateSQL(t);
  const std::vector<std::string> lines = log_lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("35 LOGIN"), std::string::npos);
  EXPECT_NE(lines[0].find("| 259=999 503=-1"), std::string::npos);
  EXPECT_NE(lines[0].find("DBMS Nowhere は"), std::string::npos);  // UTF-8 in the file
}

}  // namespace
