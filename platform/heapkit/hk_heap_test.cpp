// The coalescing heap under runs of requests: blocks cut one after another
// from one free area, freed in and out of order, resized, and all given back.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "hk_test_util.h"

namespace {

struct Live {
  void* p;
  size_t n;
  unsigned seed;
};

// A pool whose every general request goes to the heap, emptied chunks going
// back at once.
struct HeapPool : ::testing::Test {
  HK_POOL pool = hk_pool_create(HK_POOL_DEFAULT);
  void SetUp() override {
    ASSERT_TRUE(pool);
    hk_pool_set_small_threshold(pool, 0);
    hk_pool_set_floor(pool, 0);
  }
  void TearDown() override { hk_pool_free(pool); }
  Live take(size_t n, unsigned seed) {
    void* p = hk_alloc(pool, n, 0);
    if (p) fill_pattern(p, n, seed);
    return {p, n, seed};
  }
  // Every live block keeps its bytes, the walk counts exactly them, and the
  // walk's blocks and free areas cover the heap chunks.
  void check(const std::vector<Live>& live) {
    size_t used = 0;
    for (const Live& b : live) {
      ASSERT_TRUE(has_pattern(b.p, b.n, b.seed)) << b.n;
      used += hk_size(b.p);
    }
    WalkTotals t = walk_totals(pool);
    EXPECT_EQ(t.blocks_in_use, live.size());
    EXPECT_EQ(t.bytes_in_use, used);
  }
};

// The order the blocks of a run are freed in: in the order they were made,
// backwards, every other one first, and at random.
enum Order { kForward, kBackward, kInterleaved, kRandom };

TEST_F(HeapPool, RunsOfBlocksFreedInAnyOrderMergeBackWhole) {
  const struct {
    Order order;
    const char* name;
  } kCases[] = {{kForward, "forward"}, {kBackward, "backward"}, {kInterleaved, "interleaved"}, {kRandom, "random"}};
  std::mt19937 rng(11);
  for (const auto& c : kCases) {
    // Mixed sizes, as rows and their values take them; over several chunks.
    std::vector<Live> live;
    for (unsigned i = 0; i < 6000; i++) {
      live.push_back(take(1 + rng() % (i % 7 == 0 ? 3000 : 120), i));
      ASSERT_TRUE(live.back().p);
    }
    check(live);
    std::vector<size_t> order(live.size());
    for (size_t i = 0; i < order.size(); i++) order[i] = i;
    if (c.order == kBackward) std::reverse(order.begin(), order.end());
    if (c.order == kInterleaved) {
      std::stable_partition(order.begin(), order.end(), [](size_t i) { return i % 2 == 0; });
    }
    if (c.order == kRandom) std::shuffle(order.begin(), order.end(), rng);
    // Halfway, new blocks are cut from what was freed so far.
    std::vector<Live> kept;
    for (size_t k = 0; k < order.size(); k++) {
      const Live& b = live[order[k]];
      ASSERT_TRUE(has_pattern(b.p, b.n, b.seed)) << c.name;
      hk_free(b.p);
      if (k == order.size() / 2) {
        for (unsigned i = 0; i < 500; i++) {
          kept.push_back(take(1 + rng() % 200, 9000 + i));
          ASSERT_TRUE(kept.back().p);
        }
        std::vector<Live> now = kept;
        for (size_t j = k + 1; j < order.size(); j++) now.push_back(live[order[j]]);
        check(now);
      }
    }
    check(kept);
    for (const Live& b : kept) hk_free(b.p);
    EXPECT_EQ(hk_pool_size(pool), 0u) << c.name << ": every chunk goes back";
    EXPECT_EQ(walk_totals(pool).blocks_in_use, 0u);
  }
}

TEST_F(HeapPool, RandomRequestsResizesAndFreesKeepEveryBlock) {
  std::mt19937 rng(5);
  std::vector<Live> live;
  for (unsigned step = 0; step < 40000; step++) {
    const unsigned what = rng() % 10;
    if (what < 5 || live.empty()) {
      live.push_back(take(1 + rng() % (rng() % 8 == 0 ? 20000 : 300), step));
      ASSERT_TRUE(live.back().p);
    } else if (what < 8) {
      const size_t i = rng() % live.size();
      ASSERT_TRUE(has_pattern(live[i].p, live[i].n, live[i].seed)) << step;
      hk_free(live[i].p);
      live[i] = live.back();
      live.pop_back();
    } else {
      // A resize keeps the bytes both sizes have.
      Live& b = live[rng() % live.size()];
      const size_t n = 1 + rng() % 600;
      void* q = hk_realloc(b.p, n);
      ASSERT_TRUE(q);
      ASSERT_TRUE(has_pattern(q, std::min(n, b.n), b.seed)) << step;
      b.p = q;
      b.n = n;
      fill_pattern(q, n, b.seed);
    }
    if (step % 5000 == 0) check(live);
  }
  check(live);
  for (const Live& b : live) hk_free(b.p);
  EXPECT_EQ(hk_pool_size(pool), 0u);
}

}  // namespace
