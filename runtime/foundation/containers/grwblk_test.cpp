// Growable blocks: the growth rules of adding, appending and storing at an
// index, and handing the data over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shgrwblk.h"

namespace {

// Drives growable blocks through adding, appending, setting and closing, and checks the exact
// capacity, count and contents after each. The capacities are pinned because the three ways to
// store grow differently: by one step when full, by whole steps past the shortfall, or to the
// index plus one step. Each test works in a pool of its own.
class GrowableBlock : public ::testing::Test {
 protected:
  void SetUp() override { pool = kvstg_begin(0); }
  void TearDown() override { kvstg_end(pool); }
  KVSTG_POOL* pool = nullptr;
};

std::vector<int> items_of(const SH_GRWBLK* b) {
  const int* p = static_cast<const int*>(b->data);
  return std::vector<int>(p, p + b->count);
}

TEST_F(GrowableBlock, AddGrowsByOneStepWhenFull) {
  SH_GRWBLK b;
  sh_grwblk_init(&b, 10, sizeof(int));
  EXPECT_EQ(b.data, nullptr);
  std::vector<int> expect;
  for (int i = 0; i < 21; ++i) {
    EXPECT_EQ(sh_add_to_grwblk(pool, &b, &i, nullptr), i);
    expect.push_back(i);
    EXPECT_EQ(b.capacity, i < 10 ? 10u : i < 20 ? 20u : 30u) << "after item " << i + 1;
    // At least, not exactly: the pool's block may be larger than the size asked for.
    EXPECT_GE(kvstg_sz(pool, b.data), b.capacity * sizeof(int));
  }
  EXPECT_EQ(items_of(&b), expect);
  // The header is a local variable here, so only the data goes back to the pool; sh_grwblk_delete
  // would free the header as well.
  kvstg_fee(pool, b.data);
}

TEST_F(GrowableBlock, SetAtAnIndexPastTheEnd) {
  // The new capacity is index + step, not rounded to a multiple of the step: 25 + 10 = 35 and 3 +
  // 4 = 7. The count becomes index + 1.
  struct Case {
    DWORD step, index, capacity, count;
  } cases[] = {
      {10, 25, 35, 26},
      {10, 0, 10, 1},
      {4, 3, 7, 4},
      {0, 5, 6, 6},  // a step of 0 grows by one item
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    SH_GRWBLK* b = sh_new_grwblk(pool, c.step, sizeof(int), nullptr);
    int v = 77;
    EXPECT_EQ(sh_set_grwblk_item(pool, b, c.index, &v, nullptr), 1);
    EXPECT_EQ(b->capacity, c.capacity);
    EXPECT_EQ(b->count, c.count);
    EXPECT_EQ(static_cast<int*>(b->data)[c.index], 77);
    sh_grwblk_delete(pool, b);
  }
}

TEST_F(GrowableBlock, SetWithinTheCountKeepsCountAndCapacity) {
  SH_GRWBLK* b = sh_new_grwblk(pool, 10, sizeof(int), nullptr);
  int values[] = {1, 2, 3};
  sh_append_to_grwblk(pool, b, values, 3, nullptr);
  int v = 9;
  EXPECT_EQ(sh_set_grwblk_item(pool, b, 1, &v, nullptr), 1);
  EXPECT_EQ(b->count, 3u);
  EXPECT_EQ(b->capacity, 10u);
  EXPECT_EQ(items_of(b), (std::vector<int>{1, 9, 3}));
  sh_grwblk_delete(pool, b);
}

TEST_F(GrowableBlock, AppendGrowsByWholeStepsBeyondTheShortfall) {
  // Starting with 25 items at step 10 gives capacity 30. Five more fill it exactly without
  // growing, while six need 31, a shortfall of 1, and lead to 40.
  struct Case {
    DWORD step, before, n, capacity;
  } cases[] = {
      {10, 0, 25, 30}, {10, 25, 1, 30}, {10, 25, 5, 30}, {10, 25, 6, 40},
      {10, 0, 20, 30}, {3, 0, 1, 3},    {0, 0, 4, 5},    {10, 0, 0, 0},
  };
  std::vector<int> source(64);
  // Distinct values, so a lost, repeated or misplaced item changes the comparison.
  for (int i = 0; i < 64; ++i) source[i] = 1000 + i;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " before " << c.before << " n " << c.n);
    SH_GRWBLK* b = sh_new_grwblk(pool, c.step, sizeof(int), nullptr);
    if (c.before) {
      ASSERT_EQ(sh_append_to_grwblk(pool, b, source.data(), c.before, nullptr), (LONG)c.before);
    }
    DWORD capacity = b->capacity;
    void* data = b->data;
    // Continues in source where the first append stopped, so the finished block must equal the
    // first before + n values.
    EXPECT_EQ(sh_append_to_grwblk(pool, b, source.data() + c.before, c.n, nullptr), (LONG)(c.before + c.n));
    EXPECT_EQ(b->capacity, c.capacity);
    if (capacity >= c.before + c.n) {
      EXPECT_EQ(b->data, data) << "a block with room is not resized";
    }
    EXPECT_EQ(items_of(b), std::vector<int>(source.begin(), source.begin() + c.before + c.n));
    sh_grwblk_delete(pool, b);
  }
}

// An item copied from the block's own data arrives whole although growing
// moves the data (and frees where it was) first.
TEST_F(GrowableBlock, ItemsFromTheBlockItselfSurviveGrowth) {
  // The different ending makes a truncated or shifted copy visible.
  const std::string pattern = std::string(300, 'x') + "end";
  enum Op { kAdd, kAppend, kSet };
  for (Op op : {kAdd, kAppend, kSet}) {
    SCOPED_TRACE(op);
    // With step 1, adding and setting at the count grow the block every round; appending takes one
    // step extra and so grows every second round.
    SH_GRWBLK* b = sh_new_grwblk(pool, 1, (DWORD)pattern.size(), nullptr);
    sh_add_to_grwblk(pool, b, pattern.data(), nullptr);
    for (int i = 0; i < 8; ++i) {
      // Read anew each round, because the previous growth may have moved the data.
      const void* own = b->data;
      int ok = op == kAdd      ? sh_add_to_grwblk(pool, b, own, nullptr) >= 0
               : op == kAppend ? sh_append_to_grwblk(pool, b, own, 1, nullptr) >= 0
                               : sh_set_grwblk_item(pool, b, b->count, own, nullptr);
      ASSERT_TRUE(ok);
      // Other blocks taken meanwhile keep the data from growing in place.
      kvstg_alc(pool, 64, nullptr);
    }
    const char* data = static_cast<const char*>(b->data);
    for (DWORD i = 0; i < b->count; ++i)
      EXPECT_EQ(std::string(data + i * pattern.size(), pattern.size()), pattern) << "item " << i;
    sh_grwblk_delete(pool, b);
  }
}

TEST_F(GrowableBlock, CloseHandsTheDataOver) {
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  SH_GRWBLK* b = sh_new_grwblk(pool, 4, sizeof(short), sub);
  short values[] = {5, 6, 7, 8, 9};
  // Five items at step 4 take 5 / 4 + 1 = 2 steps, which is why room for 8 is expected below.
  sh_append_to_grwblk(pool, b, values, 5, sub);
  DWORD count = 0;
  short* data = static_cast<short*>(sh_grwblk_close(pool, b, &count));
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(std::vector<short>(data, data + 5), std::vector<short>(values, values + 5));
  EXPECT_GE(kvstg_sz(pool, data), 8 * sizeof(short));
  // Closing has freed the header, so the data is released by itself.
  kvstg_fee(pool, data);
  kvstg_free_pool(pool, sub);
}

}  // namespace
