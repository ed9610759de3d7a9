// Argument blocks: every argument padded to whole 4-byte stack slots.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "oscallc.h"

namespace {

// Builds argument blocks in a pool and compares the bytes handed over at the end with the expected
// slot layout, covering padding, growth, pointers and a block without arguments.
std::vector<BYTE> bytes_of(const void* data, DWORD len) {
  const BYTE* p = static_cast<const BYTE*>(data);
  return std::vector<BYTE>(p, p + len);
}

TEST(ArgumentBlock, EachArgumentFillsWholeSlots) {
  KVSTG_POOL* pool = kvstg_begin(0);
  struct Case {
    std::vector<BYTE> value;
    std::vector<BYTE> block;
  } cases[] = {
      {{0xFB}, {0xFB, 0, 0, 0}},
      {{0x34, 0x12}, {0x34, 0x12, 0, 0}},
      {{1, 2, 3}, {1, 2, 3, 0}},
      {{1, 2, 3, 4}, {1, 2, 3, 4}},
      {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6, 0, 0}},
      {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    OS_VABUILD b;
    ASSERT_EQ(os_vabuild_start(pool, &b, nullptr), 1);
    // A full slot in front shows that padding follows from each argument's own size and that
    // earlier bytes stay as they were. The empty value must add nothing after it.
    BYTE before[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    ASSERT_EQ(os_vabuild_add(pool, &b, sizeof before, before), 1);
    ASSERT_EQ(os_vabuild_add(pool, &b, c.value.size(), c.value.data()), 1);
    // Preset to a value that no case produces, so end has to write the length.
    DWORD len = 99;
    void* data = os_vabuild_end(pool, &b, &len);
    std::vector<BYTE> expect = {0xAA, 0xAA, 0xAA, 0xAA};
    expect.insert(expect.end(), c.block.begin(), c.block.end());
    EXPECT_EQ(bytes_of(data, len), expect) << "value of " << c.value.size() << " bytes";
    EXPECT_EQ(b.block, nullptr);
    kvstg_fee(pool, data);
  }
  kvstg_end(pool);
}

TEST(ArgumentBlock, KeepsOrderAcrossGrowthAndCarriesPointers) {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  OS_VABUILD b;
  ASSERT_EQ(os_vabuild_start(pool, &b, sub), 1);
  // Each value takes 2 bytes plus 2 of padding, so value i lies at offset i * 4 and the pointer
  // added afterwards at 30 * 4 = 120.
  EXPECT_EQ(b.sub, sub);
  // 30 arguments of 2 bytes: 120 bytes, three growth steps.
  for (WORD i = 0; i < 30; ++i) ASSERT_EQ(os_vabuild_add(pool, &b, 2, &i), 1);
  int target = 0;
  ASSERT_EQ(os_vabuild_ptrarg(pool, &b, &target), 1);
  DWORD len = 0;
  BYTE* data = static_cast<BYTE*>(os_vabuild_end(pool, &b, &len));
  ASSERT_EQ(len, 30u * 4 + 4);
  for (DWORD i = 0; i < 30; ++i) {
    WORD w;
    memcpy(&w, data + i * 4, 2);
    EXPECT_EQ(w, i);
    EXPECT_EQ(data[i * 4 + 2], 0);
    EXPECT_EQ(data[i * 4 + 3], 0);
  }
  void* p;
  memcpy(&p, data + 120, 4);
  EXPECT_EQ(p, &target);
  kvstg_end(pool);
}

// Nothing was added, so the block never got any data: end returns null and overwrites the 99 with
// 0.
TEST(ArgumentBlock, EmptyBlockHandsOverNothing) {
  KVSTG_POOL* pool = kvstg_begin(0);
  OS_VABUILD b;
  ASSERT_EQ(os_vabuild_start(pool, &b, nullptr), 1);
  DWORD len = 99;
  EXPECT_EQ(os_vabuild_end(pool, &b, &len), nullptr);
  EXPECT_EQ(len, 0u);
  kvstg_end(pool);
}

}  // namespace
