// The sequence counter: many threads asking at once, from the very first use
// on, each get numbers no other thread got.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "shgrwblk.h"

namespace {

constexpr int kThreads = 8;
constexpr int kEach = 100000;

// Runs in a fresh child process, so that the threads also race to create the
// counter. Exit code 0 when the numbers are exactly 1 to kThreads * kEach.
void take_numbers_in_threads() {
  std::vector<std::vector<DWORD>> taken(kThreads);
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      taken[t].reserve(kEach);
      ready.fetch_add(1);
      while (ready.load() < kThreads) {
      }
      for (int i = 0; i < kEach; ++i) taken[t].push_back(sh_get_next_sequence_number());
    });
  }
  for (std::thread& th : threads) th.join();
  std::vector<DWORD> all;
  for (auto& v : taken) {
    if (!std::is_sorted(v.begin(), v.end())) {
      fprintf(stderr, "a thread's numbers do not increase\n");
      _exit(2);
    }
    all.insert(all.end(), v.begin(), v.end());
  }
  std::sort(all.begin(), all.end());
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] != i + 1) {
      fprintf(stderr, "position %zu holds %lu\n", i, (unsigned long)all[i]);
      _exit(1);
    }
  }
  _exit(0);
}

TEST(SequenceNumberDeathTest, ThreadsRacingFromTheFirstUseGetDistinctNumbers) {
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(take_numbers_in_threads(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
