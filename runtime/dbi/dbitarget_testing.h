// A connection of the SQLite or the PostgreSQL driver to a database of the
// test's own, and that database seen through the DBMS's own client (sqlite3,
// psql), for the tests that run what the interface writes.
#ifndef KV_DBI_DBITARGET_TESTING_H
#define KV_DBI_DBITARGET_TESTING_H

#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "command_output.h"
#include "kvdbi.h"
#include "pg_server.h"

class DbmsTarget {
 public:
  virtual ~DbmsTarget() = default;
  DBI_TRANSACTION* t = nullptr;
  // What the DBMS's own client prints for the statements: rows as "a|b"
  // lines, nothing for commands, the message of a failure.
  virtual std::string peek(const std::string& sql) = 0;
  // The owner of a table the connection makes without naming one.
  virtual std::string own_owner() = 0;

  // A target of the DBMS "SQLite" or "PostgreSQL" (null without a test
  // server: the caller skips).
  static std::unique_ptr<DbmsTarget> make(const std::string& dbms, KVSTG_POOL* pool);
};

class SqliteTarget : public DbmsTarget {
 public:
  explicit SqliteTarget(KVSTG_POOL* pool) {
    dir_ = ::testing::TempDir() + "kvdbmsXXXXXX";
    EXPECT_NE(mkdtemp(dir_.data()), nullptr);
    file_ = dir_ + "/d.db";
    DBI_LogIn(pool, "SQLite", "", "", "", "", &t);
    DBI_Connect(t, file_.c_str(), "", "", "");
    EXPECT_EQ(+t->error, 0) << t->message;
  }
  ~SqliteTarget() override {
    DBI_Disconnect(t);
    unlink(file_.c_str());
    rmdir(dir_.c_str());
  }
  std::string peek(const std::string& sql) override {
    std::string quoted;
    for (char c : sql) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return kvtest::CommandOutput("sqlite3 -bail " + file_ + " '" + quoted + "' 2>&1");
  }
  std::string own_owner() override { return ""; }

 private:
  std::string dir_, file_;
};

class PostgresTarget : public DbmsTarget {
 public:
  explicit PostgresTarget(KVSTG_POOL* pool) {
    EXPECT_EQ(db_.created(), "");
    const PgServer& s = PgServer::get();
    DBI_LogIn(pool, "PostgreSQL", s.servername().c_str(), s.user().c_str(), s.password().c_str(), "", &t);
    DBI_Connect(t, db_.name().c_str(), "", "", "");
    EXPECT_EQ(+t->error, 0) << t->message;
  }
  ~PostgresTarget() override { DBI_Disconnect(t); }
  std::string peek(const std::string& sql) override { return db_.psql(sql); }
  std::string own_owner() override { return PgServer::get().user(); }

 private:
  PgDatabase db_;
};

inline std::unique_ptr<DbmsTarget> DbmsTarget::make(const std::string& dbms, KVSTG_POOL* pool) {
  if (dbms == "SQLite") return std::make_unique<SqliteTarget>(pool);
  if (!PgServer::get().available()) return nullptr;
  return std::make_unique<PostgresTarget>(pool);
}

#endif
