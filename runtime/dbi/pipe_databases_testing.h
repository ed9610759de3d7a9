// Test support of the pipeline tests that copy between real databases: the
// SQLite source and destination files, a PostgreSQL database where the
// test's parameter names it, their connections and the pipeline.
#ifndef KV_DBI_PIPE_DATABASES_TESTING_H
#define KV_DBI_PIPE_DATABASES_TESTING_H

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/api/fdhooks.h"
#include "kvdbipipe.h"
#include "pg_server.h"
#include "sqlite_file.h"

class PipeDatabases : public ::testing::TestWithParam<const char*> {
 protected:
  bool postgres() const { return std::string(GetParam()) == "PostgreSQL"; }
  DBI_TRANSACTION* connect_sqlite(const std::string& path) {
    DBI_TRANSACTION* t = nullptr;
    DBI_LogIn(pool_, "SQLite", "", "", "", "", &t);
    DBI_Connect(t, path.c_str(), "", "", "");
    EXPECT_EQ(+t->error, 0) << t->message;
    return t;
  }
  // A connection to a PostgreSQL database made for the test.
  DBI_TRANSACTION* connect_postgres() {
    pg_ = std::make_unique<PgDatabase>();
    EXPECT_EQ(pg_->created(), "");
    const PgServer& s = PgServer::get();
    DBI_TRANSACTION* t = nullptr;
    DBI_LogIn(pool_, "PostgreSQL", s.servername().c_str(), s.user().c_str(), s.password().c_str(), "", &t);
    DBI_Connect(t, pg_->name().c_str(), "", "", "");
    return t;
  }
  // Both connections closed, the session hooks given back, the pool ended.
  void disconnect() {
    for (DBI_TRANSACTION* t : {source_, dest_})
      if (t) DBI_Disconnect(t);
    fd_set_session_hooks(previous_);
    kvstg_end(pool_);
    pg_.reset();
  }

  KVSTG_POOL* pool_ = nullptr;
  const FD_SESSION_HOOKS* previous_ = nullptr;
  kvtest::SqliteFile src_{"source.db"};
  kvtest::SqliteFile dst_{"dest.db"};
  std::unique_ptr<PgDatabase> pg_;
  DBI_TRANSACTION* source_ = nullptr;
  DBI_TRANSACTION* dest_ = nullptr;
  DP_PIPE* pipe_ = nullptr;
};

#endif
