// Every test of the program runs with a platform root of its own, so that the
// date parser reads the default locale settings.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "kvplat_base.h"

namespace {

class PrivateRoot : public ::testing::Environment {
 public:
  void SetUp() override {
    char dir[] = "/tmp/tokenizer_test.XXXXXX";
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
