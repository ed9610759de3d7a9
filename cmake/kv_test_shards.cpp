// Linked into a test program that CTest runs as several shards: once the
// program has taken its share of the tests (GoogleTest reads the shard
// variables before any test environment is set up), the variables are
// cleared, so that programs the tests start, the test program itself run
// again for a single test among them, run every test they are asked for.
#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

class ShardSettingsCleared : public ::testing::Environment {
 public:
  void SetUp() override {
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
    unsetenv("GTEST_SHARD_STATUS_FILE");
  }
};

::testing::Environment* const g_shards = ::testing::AddGlobalTestEnvironment(new ShardSettingsCleared);

}  // namespace
