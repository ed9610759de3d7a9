// Kit pools: settings, freeing a whole pool, statistics by walking, and a
// serialised pool shared by threads.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "hk_test_util.h"

namespace {

TEST(PoolSettings, ValuesInEffect) {
  HK_POOL p = hk_pool_create(HK_POOL_DEFAULT);
  HK_POOL_INFO info;
  hk_pool_info(p, &info);
  EXPECT_EQ(info.flags, HK_POOL_DEFAULT);
  EXPECT_EQ(info.page_size, HK_DEFAULT_PAGE_SIZE);
  EXPECT_EQ(info.small_threshold, HK_DEFAULT_SMALL_THRESHOLD);
  EXPECT_EQ(info.fixed_size, HK_DEFAULT_FIXED_SIZE);
  EXPECT_EQ(info.size, 0u);
  struct {
    unsigned asked, got;
  } pages[] = {{0, 4096}, {1, 4096}, {4096, 4096}, {5000, 8192}, {0x10000, 0x10000}, {0x100000, 0x10000}, {~0u, 0x10000}};
  for (auto c : pages) EXPECT_EQ(hk_pool_set_page_size(p, c.asked), c.got) << c.asked;
  EXPECT_EQ(hk_pool_set_small_threshold(p, 0), 0u);
  EXPECT_EQ(hk_pool_set_small_threshold(p, 5000), HK_SMALL_MAX);
  EXPECT_EQ(hk_pool_set_floor(p, 12345), 12345u);
  EXPECT_EQ(hk_pool_set_limit(p, 777), 0u);
  EXPECT_EQ(hk_pool_set_limit(p, 0), 777u);
  hk_pool_info(p, &info);
  EXPECT_EQ(info.page_size, 0x10000u);
  EXPECT_EQ(info.small_threshold, HK_SMALL_MAX);
  EXPECT_EQ(info.floor, 12345u);
  hk_pool_free(p);
}

TEST(PoolSettings, PageSizeIsTheRoomOfASizeClass) {
  // One block of each of five size classes: each class takes a page.
  struct Case {
    unsigned page;
    size_t pool_size;
  } cases[] = {{4096, 0x10000}, {16384, 0x20000}, {65536, 0x50000}};
  for (const Case& c : cases) {
    HK_POOL p = hk_pool_create(HK_POOL_DEFAULT);
    hk_pool_set_page_size(p, c.page);
    for (size_t n : {16, 32, 64, 128, 256}) hk_alloc(p, n, 0);
    EXPECT_EQ(hk_pool_size(p), c.pool_size) << c.page;
    EXPECT_EQ(walk_totals(p).blocks_in_use, 5u);
    hk_pool_free(p);
  }
}

TEST(PoolFree, FreesEveryBlockAtOnce) {
  HK_POOL p = hk_pool_create(HK_POOL_DEFAULT | HK_POOL_SERIALIZE);
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; i++) ASSERT_TRUE(hk_alloc(p, 1 + rng() % 3000, 0));
  ASSERT_TRUE(hk_alloc(p, 500000, 0));
  EXPECT_GT(hk_pool_size(p), 3000u * 1500);
  EXPECT_EQ(walk_totals(p).blocks_in_use, 3001u);
  EXPECT_EQ(hk_pool_free(p), 1);
  // Under AddressSanitizer with leak checking, anything left over is reported.
}

TEST(PoolFree, EmptiedChunksGoBackDownToTheFloor) {
  struct Case {
    size_t floor, left;
  } cases[] = {{0, 0}, {1, 0x10000}, {0x20000, 0x20000}, {0x100000, 0x40000}};
  for (const Case& c : cases) {
    HK_POOL p = hk_pool_create(HK_POOL_DEFAULT);
    hk_pool_set_floor(p, c.floor);
    // Three heap blocks of 20000 bytes fill a chunk: four chunks.
    std::vector<void*> blocks;
    for (int i = 0; i < 12; i++) blocks.push_back(hk_alloc(p, 20000, 0));
    EXPECT_EQ(hk_pool_size(p), 0x40000u);
    for (void* b : blocks) hk_free(b);
    EXPECT_EQ(hk_pool_size(p), c.left) << c.floor;
    hk_pool_free(p);
  }
}

TEST(PoolFree, SmallPagesGoBackWhenTheirClassHasOthers) {
  HK_POOL p = hk_pool_create(HK_POOL_DEFAULT);
  std::vector<void*> blocks;
  for (int i = 0; i < 5000; i++) blocks.push_back(hk_alloc(p, 64, 0));
  size_t full = hk_pool_size(p);
  EXPECT_GE(full, 5000u * 64);
  for (void* b : blocks) hk_free(b);
  // One page of the class stays for the next block of that size.
  EXPECT_EQ(hk_pool_size(p), 0x10000u);
  EXPECT_EQ(walk_totals(p).blocks_in_use, 0u);
  hk_pool_free(p);
}

TEST(PoolWalk, CountsBlocksAndFreeRoom) {
  HK_POOL p = hk_pool_create(HK_POOL_DEFAULT);
  const size_t sizes[] = {8, 100, 1000, 3000, 20000, 100000};
  std::vector<void*> blocks;
  size_t used = 0;
  for (int round = 0; round < 3; round++)
    for (size_t n : sizes) {
      blocks.push_back(hk_alloc(p, n, 0));
      used += hk_size(blocks.back());
    }
  WalkTotals t = walk_totals(p);
  EXPECT_EQ(t.blocks_in_use, blocks.size());
  EXPECT_EQ(t.bytes_in_use, used);
  EXPECT_LE(t.bytes_in_use + t.bytes_free, hk_pool_size(p));
  EXPECT_GT(t.bytes_in_use + t.bytes_free, hk_pool_size(p) * 9 / 10);
  // Every other block freed: counted as free room now.
  size_t freed = 0;
  for (size_t i = 0; i < blocks.size(); i += 2) {
    freed += hk_size(blocks[i]);
    hk_free(blocks[i]);
  }
  WalkTotals u = walk_totals(p);
  EXPECT_EQ(u.blocks_in_use, blocks.size() / 2);
  EXPECT_EQ(u.bytes_in_use, used - freed);
  hk_pool_free(p);
}

int CALLBACK stop_at_first(const HK_BLOCK_INFO*, void* ctx) {
  ++*static_cast<int*>(ctx);
  return 0;
}

TEST(PoolWalk, StopsWhenAsked) {
  HK_POOL p = hk_pool_create(HK_POOL_DEFAULT);
  for (int i = 0; i < 10; i++) hk_alloc(p, 50, 0);
  int calls = 0;
  EXPECT_EQ(hk_pool_walk(p, stop_at_first, &calls), 0);
  EXPECT_EQ(calls, 1);
  hk_pool_free(p);
  HK_POOL empty = hk_pool_create(HK_POOL_DEFAULT);
  EXPECT_EQ(hk_pool_walk(empty, stop_at_first, &calls), 1);
  EXPECT_EQ(calls, 1);
  hk_pool_free(empty);
}

// The thread that made a pool works on it without its lock until another
// thread joins; the joining thread waits for the running operation and both
// lock from then on. Here the maker never stops while the other joins.
TEST(PoolThreads, AThreadJoinsWhileTheMakerWorks) {
  struct Block {
    void* p;
    size_t n;
  };
  for (int round = 0; round < 20; round++) {
    HK_POOL p = hk_pool_create(HK_POOL_DEFAULT | HK_POOL_SERIALIZE);
    // Small blocks and heap blocks in turn.
    hk_pool_set_small_threshold(p, round % 2 ? 0 : HK_DEFAULT_SMALL_THRESHOLD);
    std::atomic<bool> done{false};
    std::atomic<int> damaged{0};
    auto work = [&](std::mt19937& rng, std::vector<Block>& blocks) {
      const size_t n = 1 + rng() % 300;
      void* b = hk_alloc(p, n, 0);
      fill_pattern(b, n, static_cast<unsigned>(n));
      blocks.push_back({b, n});
      if (blocks.size() > 64) {
        std::swap(blocks[rng() % blocks.size()], blocks.back());
        const Block old = blocks.back();
        blocks.pop_back();
        if (hk_size(old.p) < old.n || !has_pattern(old.p, old.n, static_cast<unsigned>(old.n))) damaged++;
        hk_free(old.p);
      }
    };
    std::vector<Block> mine, theirs;
    std::thread other([&] {
      std::mt19937 rng(1000 + round);
      for (int i = 0; i < 3000; i++) work(rng, theirs);
      done = true;
    });
    // The maker keeps taking and freeing blocks before, while and after the
    // other thread joins.
    std::mt19937 rng(round);
    for (int i = 0; !done || i < 3000; i++) work(rng, mine);
    other.join();
    EXPECT_EQ(damaged.load(), 0) << round;
    for (const auto* list : {&mine, &theirs})
      for (const Block& b : *list) EXPECT_TRUE(has_pattern(b.p, b.n, static_cast<unsigned>(b.n))) << round;
    EXPECT_EQ(walk_totals(p).blocks_in_use, mine.size() + theirs.size()) << round;
    hk_pool_free(p);
  }
}

TEST(PoolThreads, SerialisedPoolSharedByEightThreads) {
  // Threads swap blocks in shared slots: each frees what another allocated.
  HK_POOL p = hk_pool_create(HK_POOL_DEFAULT | HK_POOL_SERIALIZE);
  constexpr int kSlots = 256, kThreads = 8, kRounds = 20000;
  std::atomic<void*> slots[kSlots];
  for (auto& s : slots) s.store(nullptr);
  std::atomic<int> damaged{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++)
    threads.emplace_back([&, t] {
      std::mt19937 rng(t);
      for (int i = 0; i < kRounds; i++) {
        size_t n = 4 + rng() % 2000;
        void* mine = hk_alloc(p, n, 0);
        // A block carries its size in its first word and a pattern behind it.
        *static_cast<size_t*>(mine) = n;
        fill_pattern(static_cast<char*>(mine) + 4, n - 4, static_cast<unsigned>(n));
        void* theirs = slots[rng() % kSlots].exchange(mine);
        if (theirs) {
          size_t m = *static_cast<size_t*>(theirs);
          if (hk_size(theirs) < m || !has_pattern(static_cast<char*>(theirs) + 4, m - 4, static_cast<unsigned>(m)))
            damaged++;
          hk_free(theirs);
        }
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(damaged.load(), 0);
  size_t left = 0;
  for (auto& s : slots) left += s.load() != nullptr;
  EXPECT_EQ(walk_totals(p).blocks_in_use, left);
  hk_pool_free(p);
}

}  // namespace
