// Binding blocks to driver libraries: library names, entry points, the
// missing driver's failure and the outcome test.
#include <string>

#include "dbimock_testing.h"

namespace {

TEST(DbiLibraryName, TakesThreeCharactersOfTheDbmsValue) {
  struct Case {
    std::string dbms, library;
  } cases[] = {
      {"ODBC", "kvODB70j.dll"},
      {"Trace ODBC", "kvTra70j.dll"},
      {"ab", "kvab70j.dll"},
      {"a", "kva70j.dll"},
      {"SQLite", "kvSQL70j.dll"},
      {"abc/def", "kvabc70j.dll"},
      // Three bytes at most, never half of a double-byte character.
      {cp932("日本語"), "kv" + cp932("日") + "70j.dll"},
      {"a" + cp932("日本"), "kva" + cp932("日") + "70j.dll"},
      {"ab" + cp932("日"), "kvab70j.dll"},
      // Names that could lead out of the library folder name no library.
      {"../x", ""},
      {"a/b", ""},
      {"a\\b", ""},
      {"C:x", ""},
      {".so", ""},
  };
  for (const Case& c : cases) {
    char buffer[16] = "garbage";
    EXPECT_EQ(DBI_LibraryName(nullptr, 0, buffer, c.dbms.c_str(), nullptr), 0);
    EXPECT_EQ(std::string(buffer), c.library) << c.dbms;
  }
}

TEST(DbiErrorSql, OnlyZeroOneAndTwoAreSuccess) {
  const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 0}, {100, 1}, {999, 1}, {-5, 1}, {3, 1}};
  for (auto [error, failed] : cases) {
    DBI_TRANSACTION t{};
    t.error = error;
    EXPECT_EQ(DBI_ErrorSQL(&t), failed) << error;
  }
}

using DbiBinding = MockDriver;

TEST_F(DbiBinding, EntryPointFollowsTheLowerCasedLibraryName) {
  char mock[] = "KVMOC70J.DLL";
  EXPECT_NE(KVGetDBIProc(mock, +control_->module), nullptr);
  EXPECT_STREQ(mock, "kvmoc70j.dll");
  // The trace driver's name asks for its own entry point, which the mock lacks.
  char trace[] = "kvTra70j.dll";
  EXPECT_EQ(KVGetDBIProc(trace, +control_->module), nullptr);
  EXPECT_STREQ(trace, "kvtra70j.dll");
}

TEST_F(DbiBinding, MissingDriverLeavesItsMessageAndTakesNoRequest) {
  DBI_TRANSACTION* t = nullptr;
  DBI_LogIn(pool_, "Nowhere", "srv", "me", "pw", "", &t);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(std::string(+t->message), cp932("DBMS Nowhere は現在のインストールではサポートされていません。"));
  EXPECT_EQ(+t->error, 999);
  EXPECT_EQ(+t->dbcode, -1);
  EXPECT_STREQ(t->dbms, "Nowhere");
  EXPECT_EQ(+t->entry, nullptr);
  EXPECT_EQ(+t->module, nullptr);
  // A connect leaves the failure in place; the end sends nothing.
  DBI_Connect(t, "db", "u", "p", "");
  EXPECT_EQ(+t->error, 999);
  EXPECT_EQ(DBI_TerminateSQL(t), 0);
  EXPECT_TRUE(codes().empty());
}

TEST_F(DbiBinding, LongDbmsValueIsKeptAs127Characters) {
  const std::string dbms = "Mock" + std::string(196, 'x');
  DBI_TRANSACTION* t = DBI_NewTransaction(pool_, dbms.c_str(), nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(std::string(+t->dbms), dbms.substr(0, 127));
  EXPECT_NE(+t->entry, nullptr);  // the library name takes the first three characters
  DBI_TerminateSQL(t);
  // A double-byte character that would not fit is left out whole.
  const std::string dbcs = std::string(126, 'y') + cp932("日");
  t = DBI_NewTransaction(pool_, dbcs.c_str(), nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(std::string(+t->dbms), std::string(126, 'y'));
  DBI_TerminateSQL(t);
}

TEST_F(DbiBinding, NewBlockCopiesLogInTextsAndReadsTheSwitches) {
  DBI_TRANSACTION* t = DBI_NewTransaction(pool_, "Mock", "srv", "me", "pw", "UseContextObject='yes'", 0);
  EXPECT_STREQ(t->servername, "srv");
  EXPECT_STREQ(t->logid, "me");
  EXPECT_STREQ(t->logpass, "pw");
  EXPECT_EQ(+t->usecontextobject, 1u);
  EXPECT_EQ(+t->commitondisconnect, 1);
  EXPECT_EQ(+t->pool, pool_);
  DBI_TerminateSQL(t);
  // Without any DBParm text the switches stay 0.
  t = DBI_NewTransaction(pool_, "Mock", nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(+t->commitondisconnect, 0);
  EXPECT_EQ(+t->usecontextobject, 0u);
  DBI_TerminateSQL(t);
  EXPECT_EQ(codes(), (std::vector<int>{219, 219}));
}

TEST_F(DbiBinding, DummyConnectBindsWithoutLogIn) {
  DBI_TRANSACTION* t = nullptr;
  EXPECT_EQ(DBI_DummyConnect(pool_, 0, "Mock", "SQLCache=3", &t), 0);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(+t->entry, nullptr);
  EXPECT_EQ(+t->dbparm, nullptr);
  EXPECT_EQ(+t->logid, nullptr);
  DBI_TerminateSQL(t);
  EXPECT_EQ(DBI_DummyConnect(pool_, 0, "Nowhere", nullptr, &t), 0);
  EXPECT_EQ(t, nullptr);
}

TEST_F(DbiBinding, PassThroughCallsSendTheStoredRequest) {
  DBI_TRANSACTION* t = connected();
  forget();
  answer(223, 0, 0, 1);
  t->request = 223;
  DBI_AttrInfo(t);
  EXPECT_EQ(+t->result, 1u);
  t->request = 95;
  DBI_DatabaseInfo(t);
  EXPECT_EQ(codes(), (std::vector<int>{223, 95}));
  DBI_Disconnect(t);
}

}  // namespace
