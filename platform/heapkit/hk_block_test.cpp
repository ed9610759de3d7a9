// Blocks by pointer: size, free and resize find the block's own pool from
// its address, whatever pool was used last and whatever kind of block it is.
#include <gtest/gtest.h>

#include <vector>

#include "hk_test_util.h"

namespace {

// Sizes that reach every kind of block: fixed-size classes, small classes,
// the coalescing heap and blocks in chunks of their own.
const size_t kSizes[] = {1, 7, 8, 9, 63, 64, 65, 200, 1000, 1024, 1025, 4000, 20000, 32768, 32769, 70000, 300000};

struct Pools : ::testing::Test {
  HK_POOL serial = hk_pool_create(HK_POOL_DEFAULT | HK_POOL_SERIALIZE);
  HK_POOL nofast = hk_pool_create(HK_POOL_DEFAULT);
  void SetUp() override {
    ASSERT_TRUE(serial && nofast);
    hk_pool_set_small_threshold(nofast, 0);
  }
  void TearDown() override {
    hk_pool_free(serial);
    hk_pool_free(nofast);
  }
};

TEST_F(Pools, BlocksAreFreedIntoTheirOwnPool) {
  std::vector<void*> a, b;
  for (size_t n : kSizes) {
    a.push_back(hk_alloc(serial, n, 0));
    b.push_back(hk_alloc(nofast, n, 0));
    ASSERT_TRUE(a.back() && b.back()) << n;
    EXPECT_GE(hk_size(a.back()), n);
    EXPECT_GE(hk_size(b.back()), n);
    fill_pattern(a.back(), n, 1);
    fill_pattern(b.back(), n, 2);
  }
  size_t count = std::size(kSizes);
  EXPECT_EQ(walk_totals(serial).blocks_in_use, count);
  EXPECT_EQ(walk_totals(nofast).blocks_in_use, count);

  // Free the second pool's blocks right after using the first pool.
  for (size_t i = 0; i < count; i++) {
    EXPECT_TRUE(has_pattern(b[i], kSizes[i], 2)) << kSizes[i];
    hk_alloc(serial, 16, 0);
    EXPECT_EQ(hk_free(b[i]), 1);
  }
  EXPECT_EQ(walk_totals(nofast).blocks_in_use, 0u);
  WalkTotals t = walk_totals(serial);
  EXPECT_EQ(t.blocks_in_use, 2 * count);
  for (size_t i = 0; i < count; i++) EXPECT_TRUE(has_pattern(a[i], kSizes[i], 1)) << kSizes[i];
}

TEST_F(Pools, SizeClassesAndThresholdDecideTheUsableSize) {
  struct Case {
    HK_POOL* pool;
    size_t n, usable;
  } cases[] = {
      {&serial, 1, 8},        {&serial, 9, 16},    {&serial, 65, 80},   {&serial, 1000, 1024},
      {&serial, 1025, 1028},  {&nofast, 1, 12},    {&nofast, 13, 20},   {&nofast, 100, 100},
      {&serial, 40000, 40960 - 32},
  };
  for (const Case& c : cases) {
    void* p = hk_alloc(*c.pool, c.n, 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(hk_size(p), c.usable) << c.n;
    hk_free(p);
  }
}

TEST_F(Pools, FixedSizeBlocks) {
  void* p = hk_alloc_fixed(serial);
  ASSERT_TRUE(p);
  EXPECT_EQ(hk_size(p), 8u);
  EXPECT_EQ(hk_pool_set_fixed_size(serial, 20), 24u);
  void* q = hk_alloc_fixed(serial);
  EXPECT_EQ(hk_size(q), 24u);
  EXPECT_EQ(hk_pool_set_fixed_size(serial, 0), 24u);
  EXPECT_EQ(hk_pool_set_fixed_size(serial, 5000), 24u);
  // The fixed-size allocator serves pools without small-block threshold too.
  void* r = hk_alloc_fixed(nofast);
  EXPECT_EQ(hk_size(r), 8u);
  EXPECT_EQ(walk_totals(serial).blocks_in_use, 2u);
  hk_free(p);
  hk_free(q);
  hk_free(r);
}

TEST_F(Pools, ResizeKeepsContentAndPool) {
  struct Case {
    size_t from, to;
  } cases[] = {
      {10, 14}, {10, 100}, {100, 10}, {900, 5000}, {5000, 6000}, {6000, 2000}, {3000, 40000},
      {40000, 100000}, {100000, 60000}, {100000, 20}, {30000, 32769},
  };
  for (HK_POOL pool : {serial, nofast}) {
    for (const Case& c : cases) {
      void* p = hk_alloc(pool, c.from, 0);
      ASSERT_TRUE(p);
      fill_pattern(p, c.from, 3);
      void* q = hk_realloc(p, c.to);
      ASSERT_TRUE(q) << c.from << " -> " << c.to;
      EXPECT_GE(hk_size(q), c.to);
      EXPECT_TRUE(has_pattern(q, c.from < c.to ? c.from : c.to, 3)) << c.from << " -> " << c.to;
      EXPECT_EQ(walk_totals(pool).blocks_in_use, 1u);
      hk_free(q);
    }
  }
}

TEST_F(Pools, ResizeInPlace) {
  // Same size class: the block stays.
  void* p = hk_alloc(serial, 10, 0);
  EXPECT_EQ(hk_realloc(p, 16), p);
  hk_free(p);
  // A heap block followed by free room grows where it is.
  void* h = hk_alloc(nofast, 2000, 0);
  fill_pattern(h, 2000, 4);
  EXPECT_EQ(hk_realloc(h, 9000), h);
  EXPECT_TRUE(has_pattern(h, 2000, 4));
  // Shrinking gives the tail back: a new block fits behind it.
  EXPECT_EQ(hk_realloc(h, 100), h);
  void* behind = hk_alloc(nofast, 5000, 0);
  EXPECT_EQ(static_cast<char*>(behind), static_cast<char*>(h) + 104);
  hk_free(behind);
  hk_free(h);
}

TEST_F(Pools, ZeroFilledBlocksAreZeroEvenWhenReused) {
  for (size_t n : kSizes) {
    void* p = hk_alloc(serial, n, 0);
    memset(p, 0xAA, n);
    hk_free(p);
    unsigned char* q = static_cast<unsigned char*>(hk_alloc(serial, n, HK_ZEROINIT));
    ASSERT_TRUE(q);
    size_t nonzero = 0;
    for (size_t i = 0; i < n; i++) nonzero += q[i] != 0;
    EXPECT_EQ(nonzero, 0u) << n;
    hk_free(q);
  }
}

TEST(Blocks, NullIsIgnored) {
  EXPECT_EQ(hk_free(nullptr), 0);
  EXPECT_EQ(hk_size(nullptr), 0u);
  EXPECT_EQ(hk_realloc(nullptr, 10), nullptr);
}

TEST(Blocks, DefaultPoolIsTheGeneralAllocator) {
  HK_POOL def = hk_default_pool();
  EXPECT_EQ(def, hk_default_pool());
  HK_POOL_INFO info;
  hk_pool_info(def, &info);
  EXPECT_TRUE(info.flags & HK_POOL_SERIALIZE);
  size_t before = walk_totals(def).blocks_in_use;
  void* p = hk_alloc(def, 100, 0);
  EXPECT_EQ(walk_totals(def).blocks_in_use, before + 1);
  EXPECT_EQ(hk_pool_free(def), 0);
  hk_free(p);
  EXPECT_EQ(walk_totals(def).blocks_in_use, before);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// In sanitizer builds the kit poisons free blocks: a use after free inside a
// live pool is caught.
TEST(SanitizerBuild, UseOfAFreedBlockIsCaught) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HK_POOL p = hk_pool_create(HK_POOL_DEFAULT);
  for (size_t n : {16, 3000, 100000}) {
    char* b = static_cast<char*>(hk_alloc(p, n, 0));
    hk_alloc(p, n, 0);  // keeps the page in use
    hk_free(b);
    EXPECT_DEATH(b[n / 2] = 1, "use-after-poison");
  }
  hk_pool_free(p);
}
#endif
