// Blocks kept by a thread for its next ones, and the thread's end.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "kept_blocks.h"

namespace {

TEST(KeptBlocks, TheLastBlockGivenIsTakenFirstAndOnlySoManyAreKept) {
  using Blocks = KeptBlocks<24, 3>;
  std::thread([] {
    std::vector<void*> made;
    for (int i = 0; i < 5; ++i) made.push_back(Blocks::take());
    for (void* block : made) Blocks::give(block);
    EXPECT_EQ(Blocks::kept(), 3u) << "the last two went to the heap";
    EXPECT_EQ(Blocks::take(), made[2]);
    EXPECT_EQ(Blocks::take(), made[1]);
    EXPECT_EQ(Blocks::kept(), 1u);
    ::operator delete(made[1]);
    ::operator delete(made[2]);
  }).join();
  // Another thread keeps its own.
  std::thread([] { EXPECT_EQ(Blocks::kept(), 0u); }).join();
}

// What a thread-local object ended after the thread's kept blocks saw.
std::atomic<int> kept_after_end{-1};

using LateBlocks = KeptBlocks<28, 4>;

// Made before the thread first keeps a block, so ended after the kept
// blocks are: its destructor gives a block back.
struct LateGiver {
  void* block = nullptr;
  ~LateGiver() {
    if (!block) return;
    LateBlocks::give(block);
    kept_after_end = static_cast<int>(LateBlocks::kept());
  }
};

// A block given back after the thread's kept blocks went is not kept (it
// would never be freed: the sanitizer build sees the leak).
TEST(KeptBlocks, ABlockGivenBackLaterInTheThreadsEndGoesToTheHeap) {
  kept_after_end = -1;
  std::thread([] {
    thread_local LateGiver late;
    late.block = LateBlocks::take();
    LateBlocks::give(LateBlocks::take());
    EXPECT_EQ(LateBlocks::kept(), 1u);
  }).join();
  EXPECT_EQ(kept_after_end.load(), 0);
}

}  // namespace
