// A block connected to a fresh SQLite file through the trace driver, whose
// log shows which requests went out, for the tests of the catalogue and the
// extended attributes.
#ifndef KV_DBI_DBISQLITE_TESTING_H
#define KV_DBI_DBISQLITE_TESTING_H

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <windows.h>

#include <gtest/gtest.h>

#include "kvdbi.h"

class SqliteBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = kvstg_begin(0);
    dir_ = ::testing::TempDir() + "kvcatXXXXXX";
    ASSERT_NE(mkdtemp(dir_.data()), nullptr);
    log_ = dir_ + "/trace.log";
    WriteProfileStringA("DBTrace", "LogFile", log_.c_str());
    DBI_LogIn(pool_, "Trace SQLite", "", "", "", "", &t_);
    DBI_Connect(t_, (dir_ + "/c.db").c_str(), "", "", "");
    ASSERT_EQ(+t_->error, 0) << t_->message;
  }
  void TearDown() override {
    DBI_Disconnect(t_);
    WriteProfileStringA("DBTrace", "LogFile", nullptr);
    unlink((dir_ + "/c.db").c_str());
    unlink(log_.c_str());
    rmdir(dir_.c_str());
    kvstg_end(pool_);
  }
  void run(const char* sql) {
    DBI_RuntimeExecute(t_, nullptr, 0, sql);
    ASSERT_EQ(+t_->error, 0) << sql << ": " << t_->message;
    DBI_Cancel(t_);
  }
  // How many requests of that name the trace log holds.
  int logged(const std::string& name) {
    std::ifstream in(log_);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(" " + name + " ") != std::string::npos;
    return n;
  }

  KVSTG_POOL* pool_ = nullptr;
  DBI_TRANSACTION* t_ = nullptr;
  std::string dir_, log_;
};

#endif
