// Linked into a test program, this gives every test of the program a platform
// root of its own (KVROOT in a fresh temporary directory, removed at the end),
// so that settings such as the locale section of win.ini start from defaults.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "kvplat_base.h"

namespace {

class PrivateRoot : public ::testing::Environment {
 public:
  void SetUp() override {
    char dir[] = "/tmp/kvtest_root.XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
    setenv("KVROOT", dir, 1);
    kvplat_reset_settings();
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

 private:
  std::string root_;
};

::testing::Environment* const g_root = ::testing::AddGlobalTestEnvironment(new PrivateRoot);

}  // namespace
