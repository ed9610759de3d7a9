// The error handler: out of memory (here the pool's limit) and zero-size
// requests, retried or failed as the handler answers.
#include <gtest/gtest.h>

#include <vector>

#include "hk_test_util.h"

namespace {

// Provokes failing requests on a pool and checks what the error handler is told and what its
// answer leads to. The handler gets no context argument, so it reaches the running test's record
// through a global pointer that the fixture sets before installing it. A nonzero answer asks for
// another try, zero lets the request fail.
struct Recorded {
  std::vector<HK_ERROR_INFO> calls;
  int answer = 0;
  int lift_after = -1;  // lifts the pool's limit on this call (0-based)
};
Recorded* rec;

int CALLBACK record_error(HK_ERROR_INFO* info) {
  rec->calls.push_back(*info);
  // The call is already recorded, so size minus one is its own index; the default of -1 never
  // matches. A limit of 0 means none.
  if (static_cast<int>(rec->calls.size()) - 1 == rec->lift_after) hk_pool_set_limit(info->pool, 0);
  return rec->answer;
}

struct ErrorHandler : ::testing::Test {
  Recorded r;
  HK_ERROR_HANDLER before = nullptr;
  HK_POOL pool = hk_pool_create(HK_POOL_DEFAULT | HK_POOL_SERIALIZE);
  void SetUp() override {
    rec = &r;
    before = hk_set_error_handler(record_error);
  }
  void TearDown() override {
    // Also proves that the test left its handler installed.
    EXPECT_EQ(hk_set_error_handler(before), record_error);
    hk_pool_free(pool);
  }
  // Blocks the pool from taking more memory than it has.
  void limit_to_current() { hk_pool_set_limit(pool, hk_pool_size(pool) ? hk_pool_size(pool) : 1); }
};

TEST_F(ErrorHandler, OutOfMemoryFailsWhenTheHandlerAnswersZero) {
  limit_to_current();
  // Spans the block kinds: 8 and 500 are within HK_SMALL_MAX, 5000 is above it, and 100000 exceeds
  // kHeapMax and needs its own chunk.
  const size_t sizes[] = {8, 500, 5000, 100000};
  for (size_t n : sizes) EXPECT_EQ(hk_alloc(pool, n, 0), nullptr) << n;
  EXPECT_EQ(hk_alloc_fixed(pool), nullptr);
  ASSERT_EQ(r.calls.size(), std::size(sizes) + 1);
  for (size_t i = 0; i < std::size(sizes); i++) {
    EXPECT_EQ(r.calls[i].code, unsigned(HK_ERR_NO_MEMORY));
    EXPECT_EQ(r.calls[i].pool, pool);
    EXPECT_EQ(r.calls[i].size, sizes[i]);
  }
}

TEST_F(ErrorHandler, RetryUntilTheHandlerMadeRoom) {
  limit_to_current();
  r.answer = 1;
  // Calls 0 and 1 retry in vain; call 2 lifts the limit, so the third retry succeeds.
  r.lift_after = 2;
  void* p = hk_alloc(pool, 100000, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(r.calls.size(), 3u);
  EXPECT_GE(hk_size(p), 100000u);
}

TEST_F(ErrorHandler, FailedResizeLeavesTheBlock) {
  void* p = hk_alloc(pool, 3000, 0);
  fill_pattern(p, 3000, 9);
  limit_to_current();
  EXPECT_EQ(hk_realloc(p, 200000), nullptr);
  EXPECT_EQ(r.calls.size(), 1u);
  EXPECT_TRUE(has_pattern(p, 3000, 9));
  EXPECT_EQ(walk_totals(pool).blocks_in_use, 1u);
  // With room made by the handler the same resize succeeds.
  r.answer = 1;
  // Call 0 was the failed resize above, so index 1 is this resize's first call.
  r.lift_after = 1;
  void* q = hk_realloc(p, 200000);
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(has_pattern(q, 3000, 9));
}

TEST_F(ErrorHandler, ZeroSizeIsReportedAndNeverRetried) {
  // Asks for a retry each time, so exactly two calls below show the answer is ignored.
  r.answer = 1;
  EXPECT_EQ(hk_alloc(pool, 0, 0), nullptr);
  void* p = hk_alloc(pool, 40, 0);
  EXPECT_EQ(hk_realloc(p, 0), nullptr);
  EXPECT_EQ(hk_size(p), 40u);
  ASSERT_EQ(r.calls.size(), 2u);
  for (const HK_ERROR_INFO& e : r.calls) {
    EXPECT_EQ(e.code, unsigned(HK_ERR_ZERO_SIZE));
    EXPECT_EQ(e.size, 0u);
  }
  EXPECT_EQ(walk_totals(pool).blocks_in_use, 1u);
}

TEST(NoErrorHandler, RequestsJustFail) {
  HK_ERROR_HANDLER before = hk_set_error_handler(nullptr);
  HK_POOL p = hk_pool_create(HK_POOL_DEFAULT);
  hk_pool_set_limit(p, 1);
  EXPECT_EQ(hk_alloc(p, 10, 0), nullptr);
  EXPECT_EQ(hk_alloc(p, 0, 0), nullptr);
  hk_pool_free(p);
  hk_set_error_handler(before);
}

}  // namespace
