// Test fixture of the file services: drive C (and every other letter) maps
// to a fresh temporary directory, the platform root to another, and the
// current directory is C:\ .
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "test_env.h"
#include "windows.h"
#include "hostfile.h"

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() : drive_env_("KVDRIVE_ROOT", drive_.path().c_str()), root_env_("KVROOT", root_.path().c_str()) {}

  void SetUp() override { ASSERT_TRUE(SetCurrentDirectoryA("C:\\")); }
  void TearDown() override { chdir("/"); }

  // The host path of a name below the drive root.
  std::string host(const std::string& rel) const { return drive_.path() + "/" + rel; }

  void write_host(const std::string& rel, const std::string& content) const {
    kvtest::write_file(host(rel), content);
  }
  std::string read_host(const std::string& rel) const { return kvtest::read_file(host(rel)); }
  bool host_exists(const std::string& rel) const { return access(host(rel).c_str(), F_OK) == 0; }
  void mkdir_host(const std::string& rel) const { ASSERT_EQ(mkdir(host(rel).c_str(), 0755), 0) << rel; }

  static HANDLE open(const char* name, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0) {
    return CreateFileA(name, access, share, nullptr, disposition, flags, nullptr);
  }

  TempDir drive_;
  TempDir root_;

 private:
  ScopedEnv drive_env_;
  ScopedEnv root_env_;
};
