// Test fixture of the file layer: drive C maps to a fresh temporary
// directory, the platform root to a directory below it, TMP to another, and
// the current directory is C:\ . The settings and the current directory are
// given back when the test ends.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "fileapi.h"
#include "kvplat_base.h"
#include "kvstg.h"
#include "hostfile.h"
#include "scoped_env.h"

class OsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cwd_ = std::filesystem::current_path();
    char tmpl[] = "/tmp/osfile_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    mkdir((dir_ + "/c").c_str(), 0755);
    mkdir((dir_ + "/root").c_str(), 0755);
    mkdir((dir_ + "/tmp").c_str(), 0755);
    drive_.emplace("KVDRIVE_ROOT", dir_ + "/c");
    root_.emplace("KVROOT", dir_ + "/root");
    tmp_.emplace("TMP", dir_ + "/tmp");
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    pool_ = kvstg_begin(0);
    ASSERT_NE(pool_, nullptr);
  }
  void TearDown() override {
    kvstg_end(pool_);
    std::filesystem::current_path(cwd_);
    tmp_.reset();
    root_.reset();
    drive_.reset();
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

 private:
  std::optional<ScopedEnv> drive_, root_, tmp_;
  std::filesystem::path cwd_;
};
