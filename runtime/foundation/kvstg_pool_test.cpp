// Pools and sub-pools: the ring, names, kit pool settings, freeing and
// statistics.
#include <gtest/gtest.h>

#include <atomic>
#include <string.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "kvstg.h"

namespace {

// Follows next from the default sub-pool and checks the matching prev link at each step. The cap
// of 100 ends the walk if a broken ring never leads back to the default.
std::vector<KVSTG_SUBPOOL*> ring_of(KVSTG_POOL* pool) {
  std::vector<KVSTG_SUBPOOL*> ring;
  KVSTG_SUBPOOL* s = pool->defsub;
  do {
    EXPECT_EQ(s->next->prev, s);
    ring.push_back(s);
    s = s->next;
  } while (s != pool->defsub && ring.size() < 100);
  return ring;
}

struct Search {
  const void* block;
  bool found;
};

int CALLBACK find_block(const HK_BLOCK_INFO* info, void* ctx) {
  Search* s = static_cast<Search*>(ctx);
  // The result is overwritten for each block rather than accumulated, so the walk has to stop at
  // the hit. Returning 0 does that; otherwise the next block would reset found to false.
  s->found = info->in_use && info->block == s->block;
  return !s->found;
}

// Whether the block is in use in the kit pool.
bool owns(HK_POOL kit, const void* block) {
  Search s{block, false};
  hk_pool_walk(kit, find_block, &s);
  return s.found;
}

// Gives kvstg_begin_allocflags the signature of the other begin functions, so that it fits the
// case table. The table expects the same settings as for kvstg_begin, which shows that the flags
// change nothing.
KVSTG_POOL* KVAPI begin_with_flags(WORD pagesize) { return kvstg_begin_allocflags(pagesize, 0x1234); }

HK_POOL_INFO info_of(HK_POOL kit) {
  HK_POOL_INFO info;
  hk_pool_info(kit, &info);
  return info;
}

// Runs each way to begin a pool through the same checks. A page size of 0 must become 4096, and
// only the no-fast variant may have a small-block threshold of 0.
TEST(Pool, BeginSetsUpTheKitPoolAndDefaultSubPool) {
  struct Case {
    KVSTG_POOL*(KVAPI* begin)(WORD);
    WORD pagesize;
    DWORD expect_page;
    unsigned threshold;
  } cases[] = {
      {kvstg_begin, 0, 4096, HK_DEFAULT_SMALL_THRESHOLD},
      {kvstg_begin, 0x2000, 0x2000, HK_DEFAULT_SMALL_THRESHOLD},
      {begin_with_flags, 0, 4096, HK_DEFAULT_SMALL_THRESHOLD},
      {kvstg_begin_nofast, 0x4000, 0x4000, 0},
  };
  for (const Case& c : cases) {
    KVSTG_POOL* pool = c.begin(c.pagesize);
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->pagesize, c.expect_page);
    EXPECT_EQ(pool->subflags, 0x8000u);
    HK_POOL_INFO info = info_of(pool->kitpool);
    EXPECT_EQ(info.flags, 0x8002u);
    EXPECT_EQ(info.fixed_size, 8u);
    EXPECT_EQ(info.page_size, c.expect_page);
    EXPECT_EQ(info.floor, 0u);
    EXPECT_EQ(info.small_threshold, c.threshold);
    KVSTG_SUBPOOL* def = pool->defsub;
    EXPECT_EQ(def->next, def);
    EXPECT_EQ(def->prev, def);
    // The default sub-pool has no kit pool of its own; kvstg_free_pool and kvstg_end depend on
    // this sharing.
    EXPECT_EQ(def->kitpool, pool->kitpool);
    EXPECT_STREQ(def->name, "@SP@<default>");
    EXPECT_TRUE(owns(pool->kitpool, pool));
    EXPECT_TRUE(owns(pool->kitpool, def));
    EXPECT_TRUE(owns(pool->kitpool, def->name));
    KVSTG_STAT st;
    kvstg_stat(pool, &st);
    // The pool record, the default sub-pool's record and its name block.
    EXPECT_EQ(st.blocks_in_use, 3u);
    kvstg_end(pool);
  }
}

// Each new sub-pool is inserted right behind the default, so creating a, b, c, d gives the ring
// default, d, c, b, a. The page size of 0 for d falls back to the pool's 0x3000.
TEST(Pool, NewSubPoolsGoDirectlyBehindTheDefault) {
  KVSTG_POOL* pool = kvstg_begin(0x3000);
  KVSTG_SUBPOOL* a = kvstg_new_pool(pool);
  KVSTG_SUBPOOL* b = kvstg_new_pool_nofast(pool);
  KVSTG_SUBPOOL* c = kvstg_new_pool_nofast_pagesize(pool, 0x8000);
  KVSTG_SUBPOOL* d = kvstg_new_pool_nofast_pagesize(pool, 0);
  EXPECT_EQ(ring_of(pool), (std::vector<KVSTG_SUBPOOL*>{pool->defsub, d, c, b, a}));
  struct {
    KVSTG_SUBPOOL* sub;
    unsigned page, threshold;
  } cases[] = {{a, 0x3000, HK_DEFAULT_SMALL_THRESHOLD}, {b, 0x3000, 0}, {c, 0x8000, 0}, {d, 0x3000, 0}};
  for (auto& k : cases) {
    EXPECT_STREQ(k.sub->name, "@SP@<none>");
    // The record belongs to the parent's kit pool and the name to the sub-pool's own, so freeing a
    // sub-pool has to release both places.
    EXPECT_TRUE(owns(pool->kitpool, k.sub));
    EXPECT_TRUE(owns(k.sub->kitpool, k.sub->name));
    EXPECT_NE(k.sub->kitpool, pool->kitpool);
    HK_POOL_INFO info = info_of(k.sub->kitpool);
    EXPECT_EQ(info.flags, 0x8000u);
    EXPECT_EQ(info.page_size, k.page);
    EXPECT_EQ(info.small_threshold, k.threshold);
    EXPECT_EQ(info.floor, 0u);
  }
  // Freeing one from the middle keeps the ring closed.
  kvstg_free_pool(pool, c);
  // c stood between d and b, so these two must now be linked to each other; ring_of checks both
  // directions.
  EXPECT_EQ(ring_of(pool), (std::vector<KVSTG_SUBPOOL*>{pool->defsub, d, b, a}));
  kvstg_end(pool);
}

TEST(Pool, NamesKeepFiftyNineBytesBehindThePrefix) {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  std::string seventy;
  // The letters run through the alphabet, so the kept text shows that the front of the name
  // survives and not some other part.
  for (int i = 0; i < 70; i++) seventy += static_cast<char>('a' + i % 26);
  // A double-byte character that would straddle the end is left out whole.
  std::string straddling = std::string(58, 'x') + "\x93\xfa" + "tail";
  // In the straddling name, 58 single bytes and one two-byte character make 60, one more than the
  // 59 that fit. Keeping only its lead byte would leave half a character, so 58 bytes are
  // expected.
  struct {
    KVSTG_SUBPOOL* sub;
    std::string name, kept;
  } cases[] = {
      {nullptr, "session", "session"},
      {sub, seventy, seventy.substr(0, 59)},
      {sub, straddling, std::string(58, 'x')},
      {sub, "", ""},
  };
  for (auto& c : cases) {
    kvstg_set_pool_name(pool, c.sub, c.name.c_str());
    KVSTG_SUBPOOL* named = c.sub ? c.sub : pool->defsub;
    EXPECT_EQ(std::string(named->name), "@SP@" + c.kept);
  }
  // The null sub-pool in the first case named the default one, and the later renames of sub did
  // not touch it.
  EXPECT_STREQ(pool->defsub->name, "@SP@session");
  kvstg_end(pool);
}

TEST(Pool, TheDefaultSubPoolCannotBeFreedAlone) {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  // This text lies in the kit pool shared by the pool and its default sub-pool. It would be lost
  // if either call below freed that kit pool.
  char* text = kvstg_strdup(pool, "still here", nullptr);
  kvstg_free_pool(pool, pool->defsub);
  kvstg_free_pool(pool, nullptr);
  EXPECT_EQ(ring_of(pool), (std::vector<KVSTG_SUBPOOL*>{pool->defsub, sub}));
  EXPECT_STREQ(text, "still here");
  EXPECT_STREQ(pool->defsub->name, "@SP@<default>");
  EXPECT_TRUE(kvstg_alc(pool, 100, nullptr));
  kvstg_end(pool);
}

TEST(Pool, EndFreesEverySubPoolAndThePool) {
  // Leak checking of the sanitizer build reports anything left behind.
  KVSTG_POOL* pool = kvstg_begin(0);
  for (int i = 0; i < 3; i++) {
    KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
    kvstg_set_pool_name(pool, sub, "worker");
    // Sizes 1, 3, 9 and so on up to 59049, eleven blocks in all, from tiny requests to ones far
    // larger than the 4096-byte page.
    for (DWORD n = 1; n < 70000; n *= 3) ASSERT_TRUE(kvstg_alc(pool, n, sub));
  }
  for (DWORD n = 1; n < 70000; n *= 3) ASSERT_TRUE(kvstg_alc(pool, n, nullptr));
  // Three workers and the default sub-pool.
  EXPECT_EQ(ring_of(pool).size(), 4u);
  kvstg_end(pool);
}

// Blocks of 100 to 1099 bytes are never freed one by one; they have to disappear with their
// sub-pool.
TEST(Pool, FreeingASubPoolFreesItsBlocks) {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_STAT before, after;
  kvstg_stat(pool, &before);
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  for (int i = 0; i < 1000; i++) kvstg_alc(pool, 100 + i, sub);
  kvstg_free_pool(pool, sub);
  kvstg_stat(pool, &after);
  // An equal count also shows that the sub-pool's record went back to the parent's kit pool, since
  // that would otherwise remain as one extra block.
  EXPECT_EQ(after.blocks_in_use, before.blocks_in_use);
  EXPECT_EQ(after.total_size, before.total_size);
  kvstg_end(pool);
}

// One sub-pool starts with the pool's page size and one with its own 0x2000. The new size replaces
// both, because the call walks the whole ring.
TEST(Pool, PageSizeGoesToEveryKitPoolOfTheRing) {
  KVSTG_POOL* pool = kvstg_begin(0);
  kvstg_new_pool(pool);
  kvstg_new_pool_nofast_pagesize(pool, 0x2000);
  EXPECT_EQ(kvstg_set_poolpagesize(pool, 0x10000), 1);
  EXPECT_EQ(pool->pagesize, 0x10000u);
  for (KVSTG_SUBPOOL* s : ring_of(pool)) EXPECT_EQ(info_of(s->kitpool).page_size, 0x10000u);
  // New sub-pools take it too.
  EXPECT_EQ(info_of(kvstg_new_pool(pool)->kitpool).page_size, 0x10000u);
  kvstg_end(pool);
}

TEST(Pool, StatSumsTheKitPoolsOfTheRing) {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_SUBPOOL* sub = kvstg_new_pool_nofast(pool);
  KVSTG_STAT empty;
  DWORD empty_total = kvstg_stat(pool, &empty);
  // Three records and two name blocks.
  EXPECT_EQ(empty.blocks_in_use, 5u);
  // Two blocks go to the pool's own kit pool and two to the sub-pool's, so a sum that missed
  // either one would fail.
  void* blocks[] = {kvstg_alc(pool, 5, nullptr), kvstg_alc(pool, 300, nullptr), kvstg_alc(pool, 5000, sub),
                    kvstg_alc(pool, 100000, sub)};
  DWORD added = 0;
  // Adds the sizes the kit granted, not those requested, because the statistics count block sizes.
  // The request for 5 bytes, for example, occupies a block of 8.
  for (void* b : blocks) added += kvstg_sz(pool, b);
  KVSTG_STAT st;
  // Filled with a nonzero pattern so that a field kvstg_stat failed to write would not pass for a
  // zero.
  memset(&st, 0xEE, sizeof st);
  DWORD total = kvstg_stat(pool, &st);
  EXPECT_EQ(st.blocks_in_use, empty.blocks_in_use + 4);
  EXPECT_EQ(st.bytes_in_use, empty.bytes_in_use + added);
  EXPECT_EQ(total, hk_pool_size(pool->kitpool) + hk_pool_size(sub->kitpool));
  EXPECT_GT(total, empty_total);
  EXPECT_EQ(st.total_size, total);
  EXPECT_EQ(st.total_size2, total);
  EXPECT_EQ(st.total_size3, total);
  // Only an upper bound is checked, as a kit pool's size may include bytes that the walk reports
  // in no block.
  EXPECT_LE(st.bytes_in_use + st.bytes_free, total);
  EXPECT_GT(st.bytes_free, 0u);
  kvstg_end(pool);
}

// The default pool is shared by the whole process and may already hold blocks, so the test
// compares the change instead of fixed counts.
TEST(Pool, StatOfNoPoolReportsTheProcessDefaultPool) {
  KVSTG_STAT before, after;
  kvstg_stat(nullptr, &before);
  char* text = kvstg_strdup_malloc("in the general heap");
  DWORD total = kvstg_stat(nullptr, &after);
  EXPECT_EQ(after.blocks_in_use, before.blocks_in_use + 1);
  EXPECT_EQ(after.bytes_in_use, before.bytes_in_use + hk_size(text));
  EXPECT_EQ(total, hk_pool_size(hk_default_pool()));
  hk_free(text);
}

// Runs in the child process of the death test and reports through the exit code. _exit ends the
// child at once, without running static destructors or exit handlers.
void exit_with_first_generations() {
  DWORD first = kvstg_nextGeneration();
  DWORD second = kvstg_nextGeneration();
  _exit(first == 2 && second == 3 ? 0 : 1);
}

TEST(Pool, GenerationsStartAtTwo) {
  // A fresh process sees the first value.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style starts the test program anew for the child, so the counter there has not
  // been used by earlier tests.
  EXPECT_EXIT(exit_with_first_generations(), ::testing::ExitedWithCode(0), "");
  // In the parent, other tests may already have drawn numbers, so only the step of one is checked.
  DWORD a = kvstg_nextGeneration();
  EXPECT_EQ(kvstg_nextGeneration(), a + 1);
}

// Checks which kit pool serves a request: the sub-pool's when one is given, the pool's own
// otherwise. Naming the default sub-pool explicitly leads to the same kit pool as passing null.
TEST(Blocks, AllocationRules) {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_SUBPOOL* sub = kvstg_new_pool_nofast(pool);
  EXPECT_EQ(kvstg_alc(pool, 0, nullptr), nullptr);
  EXPECT_EQ(kvstg_alc(pool, 0, sub), nullptr);
  struct {
    DWORD size;
    KVSTG_SUBPOOL* sub;
    HK_POOL kit;
  } cases[] = {
      {1, nullptr, pool->kitpool}, {8, nullptr, pool->kitpool}, {9, nullptr, pool->kitpool},
      {5000, nullptr, pool->kitpool}, {1, sub, sub->kitpool}, {8, sub, sub->kitpool},
      {200, sub, sub->kitpool}, {100000, sub, sub->kitpool}, {8, pool->defsub, pool->kitpool},
  };
  for (auto& c : cases) {
    void* b = kvstg_alc(pool, c.size, c.sub);
    ASSERT_TRUE(b) << c.size;
    EXPECT_TRUE(owns(c.kit, b)) << c.size;
    EXPECT_GE(kvstg_sz(pool, b), c.size);
    // Writes all the requested bytes, so a block shorter than it reports would damage its
    // surroundings or trip the sanitizer.
    memset(b, 0x5A, c.size);
  }
  // Up to 8 bytes without a sub-pool: a fixed-size block of 8; the sub-pool
  // without small blocks gives the same request a heap block.
  EXPECT_EQ(kvstg_sz(pool, kvstg_alc(pool, 3, nullptr)), 8u);
  EXPECT_NE(kvstg_sz(pool, kvstg_alc(pool, 3, sub)), 8u);
  kvstg_end(pool);
}

TEST(Blocks, ResizeAndFreeByPointer) {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  // A null block frees nothing and gives 0; a real block gives 1, as the cross-pool test below
  // checks.
  EXPECT_EQ(kvstg_fee(pool, nullptr), 0);
  // A null block is allocated, in the sub-pool given.
  char* p = static_cast<char*>(kvstg_realc(pool, nullptr, 40, sub));
  ASSERT_TRUE(p);
  EXPECT_TRUE(owns(sub->kitpool, p));
  strcpy(p, "grows within its own kit pool");
  // The sub-pool argument does not move a block to another pool.
  char* q = static_cast<char*>(kvstg_realc(pool, p, 30000, nullptr));
  ASSERT_TRUE(q);
  EXPECT_STREQ(q, "grows within its own kit pool");
  EXPECT_TRUE(owns(sub->kitpool, q));
  EXPECT_GE(kvstg_sz(pool, q), 30000u);
  // Size 0 on an existing block frees it and returns null, so null does not always mean failure
  // here. Afterwards q serves only as an address to search for.
  EXPECT_EQ(kvstg_realc(pool, q, 0, sub), nullptr);
  EXPECT_FALSE(owns(sub->kitpool, q));
  EXPECT_EQ(kvstg_realc(pool, nullptr, 0, sub), nullptr);
  kvstg_end(pool);
}

// The pool passed to kvstg_fee does not decide where a block goes. Blocks of b are freed with a as
// the context, and the counts must fall in b by four and stay unchanged in a.
TEST(Blocks, FreedIntoTheirOwnPoolFromAnotherPoolsContext) {
  KVSTG_POOL* a = kvstg_begin(0);
  KVSTG_POOL* b = kvstg_begin_nofast(0);
  KVSTG_SUBPOOL* bsub = kvstg_new_pool(b);
  // Covers a fixed-size block, an ordinary one, and a small and a large one from a sub-pool.
  void* blocks[] = {kvstg_alc(b, 4, nullptr), kvstg_alc(b, 700, nullptr), kvstg_alc(b, 50, bsub),
                    kvstg_alc(b, 90000, bsub)};
  KVSTG_STAT sa, sb, sb_after;
  kvstg_stat(a, &sa);
  kvstg_stat(b, &sb);
  for (void* blk : blocks) EXPECT_EQ(kvstg_fee(a, blk), 1);
  KVSTG_STAT sa_after;
  kvstg_stat(a, &sa_after);
  kvstg_stat(b, &sb_after);
  EXPECT_EQ(sa_after.blocks_in_use, sa.blocks_in_use);
  EXPECT_EQ(sb_after.blocks_in_use, sb.blocks_in_use - 4);
  kvstg_end(a);
  kvstg_end(b);
}

// Each thread fills its blocks with its own letter, from 'a' to 'h', so a block handed out twice
// or overlapping another shows up as a foreign letter.
TEST(Blocks, EightThreadsShareAPoolWithoutSubPool) {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_STAT before, after;
  kvstg_stat(pool, &before);
  std::vector<std::thread> threads;
  std::atomic<int> damaged{0};
  for (int t = 0; t < 8; t++)
    threads.emplace_back([&, t] {
      // The list is private to the thread and needs no lock; the pool is what the threads contend
      // for.
      std::vector<std::pair<char*, DWORD>> mine;
      auto intact = [&](const std::pair<char*, DWORD>& b) {
        for (DWORD k = 0; k < b.second; k++)
          if (b.first[k] != 'a' + t) return false;
        return kvstg_sz(pool, b.first) >= b.second;
      };
      for (int i = 0; i < 5000; i++) {
        // Sizes stay between 1 and 600 and differ between threads: round 0 asks for 1 byte in
        // thread 0 and 12 in thread 1.
        DWORD n = 1 + (i * 37 + t * 11) % 600;
        char* b = static_cast<char*>(kvstg_alc(pool, n, nullptr));
        memset(b, 'a' + t, n);
        mine.emplace_back(b, n);
        // Freeing in every third round mixes frees with allocations while the list still grows:
        // 5000 rounds free 1666 blocks and leave 3334 for the last loop.
        if (i % 3 == 2) {
          // Give back an older block, checked first.
          size_t k = (i * 7) % mine.size();
          if (!intact(mine[k])) damaged++;
          kvstg_fee(pool, mine[k].first);
          // Moves the last entry into the gap, so removal shifts nothing. The order of the list
          // does not matter.
          mine[k] = mine.back();
          mine.pop_back();
        }
      }
      for (auto& b : mine) {
        if (!intact(b)) damaged++;
        kvstg_fee(pool, b.first);
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(damaged.load(), 0);
  kvstg_stat(pool, &after);
  // Each block was freed once by its owner, so the count must be back at its start.
  EXPECT_EQ(after.blocks_in_use, before.blocks_in_use);
  kvstg_end(pool);
}

}  // namespace
