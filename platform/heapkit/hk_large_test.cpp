// Freed large chunks a pool keeps: which requests they serve, how many the
// pool keeps, and that they never count as the pool's size.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "hk_internal.h"
#include "hk_test_util.h"

namespace {

// The bytes of the chunk of a large block of n bytes.
size_t chunk_bytes(size_t n) { return (hk::kLargeHeader + n + hk::kPage - 1) & ~(hk::kPage - 1); }

TEST(LargeChunks, FreedChunkServesTheNextLargeBlockThatFits) {
  struct Case {
    size_t first, second, limit;
    bool reused;
  } cases[] = {
      {100000, 100000, 0, true},
      {100000, 99000, 0, true},    // same pages
      {100000, 85000, 0, true},    // a little smaller
      {100000, 103000, 0, false},  // does not fit
      {100000, 40000, 0, false},   // would waste more than a quarter
      {100000, 20000, 0, false},   // a heap block
      {100000, 90000, chunk_bytes(90000), false},  // the kept chunk would pass the limit
  };
  for (const Case& c : cases) {
    HK_POOL p = hk_pool_create(HK_POOL_DEFAULT | HK_POOL_SERIALIZE);
    void* a = hk_alloc(p, c.first, 0);
    ASSERT_TRUE(a);
    hk_free(a);
    EXPECT_EQ(hk_pool_size(p), 0u) << c.second;
    EXPECT_EQ(p->kept_count, 1u) << c.second;
    hk_pool_set_limit(p, c.limit);
    char* b = static_cast<char*>(hk_alloc(p, c.second, 0));
    ASSERT_TRUE(b) << c.second;
    EXPECT_EQ(b == a, c.reused) << c.second;
    EXPECT_EQ(p->kept_count, c.reused ? 0u : 1u) << c.second;
    const size_t usable = hk_size(b);
    EXPECT_GE(usable, c.second);
    fill_pattern(b, usable, 3);
    EXPECT_TRUE(has_pattern(b, usable, 3));
    if (c.limit) {
      EXPECT_LE(hk_pool_size(p), c.limit);
    }
    WalkTotals t = walk_totals(p);
    EXPECT_EQ(t.blocks_in_use, 1u);
    EXPECT_LE(t.bytes_in_use + t.bytes_free, hk_pool_size(p));
    hk_free(b);
    hk_pool_free(p);
  }
}

// Pools together keep a bounded number of bytes: a pool freeing a chunk
// once the others hold the process's share gives it back.
TEST(LargeChunks, AllPoolsTogetherKeepABoundedNumberOfBytes) {
  const size_t size = 900000;
  const unsigned pools = unsigned(hk::kProcessKeptBytes / chunk_bytes(size)) + 2;
  std::vector<HK_POOL> made;
  unsigned keeping = 0;
  for (unsigned i = 0; i < pools; ++i) {
    HK_POOL p = hk_pool_create(HK_POOL_DEFAULT | HK_POOL_SERIALIZE);
    void* a = hk_alloc(p, size, 0);
    ASSERT_TRUE(a);
    hk_free(a);
    keeping += p->kept_count;
    made.push_back(p);
  }
  EXPECT_LT(keeping, pools);
  EXPECT_LE(keeping * chunk_bytes(size), hk::kProcessKeptBytes);
  for (HK_POOL p : made) hk_pool_free(p);
  // Freeing the pools gave their share back: a new pool keeps again.
  HK_POOL p = hk_pool_create(HK_POOL_DEFAULT | HK_POOL_SERIALIZE);
  hk_free(hk_alloc(p, size, 0));
  EXPECT_EQ(p->kept_count, 1u);
  hk_pool_free(p);
}

TEST(LargeChunks, AFewAreKeptTheOldestGoBack) {
  struct Case {
    size_t size;
    unsigned freed, kept;
  } cases[] = {
      {100000, 6, hk::kKeptChunks},
      {300000, 4, unsigned(hk::kKeptBytes / chunk_bytes(300000))},  // the byte bound
      {2000000, 1, 0},                                              // too big to keep
  };
  for (const Case& c : cases) {
    HK_POOL p = hk_pool_create(HK_POOL_DEFAULT);
    std::vector<void*> blocks;
    for (unsigned i = 0; i < c.freed; i++) blocks.push_back(hk_alloc(p, c.size, 0));
    for (void* b : blocks) hk_free(b);
    EXPECT_EQ(p->kept_count, c.kept) << c.size;
    EXPECT_EQ(p->kept_bytes, c.kept * chunk_bytes(c.size)) << c.size;
    EXPECT_LE(p->kept_bytes, hk::kKeptBytes);
    EXPECT_EQ(hk_pool_size(p), 0u);
    // The chunks freed last are the ones that serve again.
    std::set<void*> newest(blocks.end() - c.kept, blocks.end()), again;
    for (unsigned i = 0; i < c.kept; i++) again.insert(hk_alloc(p, c.size, 0));
    EXPECT_EQ(again, newest) << c.size;
    EXPECT_EQ(p->kept_count, 0u);
    hk_pool_free(p);
  }
}

// Mappings too big for a pool to keep, or left by a freed pool, serve the
// next large blocks of any pool as they were (their bytes still written),
// a few of them; a request they would waste more than a quarter of takes a
// new mapping.
TEST(LargeChunks, MappingsGivenBackServeTheNextPools) {
#if HK_ASAN
  GTEST_SKIP() << "builds with AddressSanitizer keep no mappings";
#endif
  const size_t size = 3u << 20;
  auto given_back = [&](unsigned seed) {
    HK_POOL p = hk_pool_create(HK_POOL_DEFAULT);
    void* a = hk_alloc(p, size, 0);
    fill_pattern(a, 4096, seed);
    hk_pool_free(p);
    return a;
  };
  struct Case {
    size_t asked;
    bool reused;
  } cases[] = {{size, true}, {size - 100000, true}, {size / 2, false}, {size + 4096 * 2, false}};
  for (const Case& c : cases) {
    void* a = given_back(7);
    HK_POOL q = hk_pool_create(HK_POOL_DEFAULT);
    void* b = hk_alloc(q, c.asked, 0);
    ASSERT_TRUE(b) << c.asked;
    EXPECT_EQ(b == a && has_pattern(b, 4096, 7), c.reused) << c.asked;
    if (b) {
      EXPECT_GE(hk_size(b), c.asked);
    }
    hk_pool_free(q);
  }
  // A few are kept: of six given back together, the newest four serve again.
  std::vector<HK_POOL> pools;
  std::vector<void*> back;
  for (unsigned i = 0; i < 6; i++) {
    pools.push_back(hk_pool_create(HK_POOL_DEFAULT));
    back.push_back(hk_alloc(pools.back(), size, 0));
    fill_pattern(back.back(), 4096, 20 + i);
  }
  for (HK_POOL p : pools) hk_pool_free(p);
  HK_POOL q = hk_pool_create(HK_POOL_DEFAULT);
  unsigned reused = 0;
  for (unsigned i = 0; i < 6; i++) {
    char* b = static_cast<char*>(hk_alloc(q, size, 0));
    for (unsigned j = 0; j < 6; j++) reused += b == back[j] && has_pattern(b, 4096, 20 + j) && j >= 2;
    fill_pattern(b, 4096, 99);
  }
  EXPECT_EQ(reused, 4u);
  hk_pool_free(q);
}

// Freeing a pool gives its kept chunks back too: in sanitizer builds with
// leak checking, a kept chunk left behind is reported at exit.
TEST(LargeChunks, FreedPoolGivesKeptChunksBack) {
  HK_POOL p = hk_pool_create(HK_POOL_DEFAULT);
  void* a = hk_alloc(p, 70000, 0);
  void* b = hk_alloc(p, 200000, 0);
  ASSERT_TRUE(a && b);
  hk_free(a);
  hk_free(b);
  ASSERT_EQ(p->kept_count, 2u);
  EXPECT_EQ(hk_pool_free(p), 1);
}

}  // namespace
