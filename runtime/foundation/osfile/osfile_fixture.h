// Test fixture of the file layer: drive C maps to a fresh temporary
// directory, the platform root to a directory below it, TMP to another, and
// the current directory is C:\ .
#pragma once
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "fileapi.h"
#include "kvplat_base.h"
#include "kvstg.h"
#include "hostfile.h"

class OsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/osfile_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    mkdir((dir_ + "/c").c_str(), 0755);
    mkdir((dir_ + "/root").c_str(), 0755);
    mkdir((dir_ + "/tmp").c_str(), 0755);
    setenv("KVDRIVE_ROOT", (dir_ + "/c").c_str(), 1);
    setenv("KVROOT", (dir_ + "/root").c_str(), 1);
    setenv("TMP", (dir_ + "/tmp").c_str(), 1);
    kvplat_reset_settings();
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    pool_ = kvstg_begin(0);
    ASSERT_NE(pool_, nullptr);
  }
  void TearDown() override {
    kvstg_end(pool_);
    chdir("/");
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }

  // Host path of a name below drive C.
  std::string host(const std::string& rel) const { return dir_ + "/c/" + rel; }
  void write_host(const std::string& rel, const std::string& content) const {
    kvtest::write_file(host(rel), content);
  }
  std::string read_host(const std::string& rel) const { return kvtest::read_file(host(rel)); }

  std::string dir_;
  KVSTG_POOL* pool_ = nullptr;
};
