// The 15-bit generator: its known sequence and one state for the process.
#include <algorithm>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kvcrt.h"

namespace {

const int kSeed1[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};

std::vector<int> draw(size_t n) {
  std::vector<int> v;
  for (size_t i = 0; i < n; ++i) v.push_back(crt_rand());
  return v;
}

TEST(Rand, KnownSequenceFromSeedOne) {
  std::vector<int> expect(std::begin(kSeed1), std::end(kSeed1));
  crt_srand(1);
  EXPECT_EQ(draw(expect.size()), expect);
}

TEST(Rand, OneSequenceForTheWholeProcess) {
  crt_srand(12345);
  std::vector<int> first = draw(100);
  for (int v : first) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, CRT_RAND_MAX);
  }
  // A seed on another thread restarts the sequence this thread draws from.
  std::thread([] { crt_srand(12345); }).join();
  EXPECT_EQ(draw(100), first);

  // Draws from several threads at once take distinct steps of the one
  // sequence: together they are exactly its first 4000 values.
  crt_srand(7);
  std::vector<int> expect = draw(4000);
  crt_srand(7);
  std::vector<std::vector<int>> parts(4);
  std::vector<std::thread> threads;
  for (auto& part : parts) threads.emplace_back([&part] { part = draw(1000); });
  for (auto& t : threads) t.join();
  std::vector<int> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  std::sort(all.begin(), all.end());
  std::sort(expect.begin(), expect.end());
  EXPECT_EQ(all, expect);
}

}  // namespace
