// Test fixture of the registry tests: one state directory per test program
// (a child process started by a test inherits its parent's), and a key of
// its own below HKEY_CURRENT_USER for every test.
#ifndef KVPLAT_REGISTRY_FIXTURE_H
#define KVPLAT_REGISTRY_FIXTURE_H

#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "kvplat_base.h"
#include "winerror.h"
#include "winreg.h"

// Set in the environment of a child process started by a test.
inline const char kChildFlag[] = "KVREG_CHILD";

class RegistryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static bool done = false;
    if (done || getenv(kChildFlag)) return;
    char tmpl[] = "/tmp/kvreg.XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    setenv("KVROOT", tmpl, 1);
    kvplat_reset_settings();
    static std::string root = tmpl;
    atexit([] { EXPECT_EQ(0, system(("rm -rf '" + root + "'").c_str())); });
    done = true;
  }
  void SetUp() override {
    path_ = std::string("Software\\KvTest\\") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key_, nullptr));
  }
  void TearDown() override { RegCloseKey(key_); }

  std::string path_;  // of key_, below HKEY_CURRENT_USER
  HKEY key_ = nullptr;
};

#endif
