// Points the platform's state directory at a fresh temporary directory for
// the whole test program.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "kvplat_base.h"

namespace {

class KvRootEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    char tmpl[] = "/tmp/kvmodroot.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    setenv("KVROOT", root_.c_str(), 1);
    kvplat_reset_settings();
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

private:
  std::string root_;
};

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new KvRootEnvironment);

} // namespace
