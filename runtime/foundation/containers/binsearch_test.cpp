// Binary searches over arrays and (text, value) tables.
#include <gtest/gtest.h>

#include "shgrwblk.h"

namespace {

// Elements are 12-byte records sorted by their middle word.
struct Rec {
  int before, key, after;
};

int KVAPI key_vs_rec(const void* key, const void* element) {
  int k = *static_cast<const int*>(key), e = static_cast<const Rec*>(element)->key;
  return k < e ? -1 : k > e;
}

TEST(BinarySearch, FindsOrPlacesTheKey) {
  const Rec recs[] = {{0, 10, 0}, {0, 20, 0}, {0, 30, 0}, {0, 40, 0}, {0, 50, 0}};
  struct Case {
    int key;
    LONG count, index;
    int found;
  } cases[] = {
      {30, 5, 2, 1},  {10, 5, 0, 1},  {50, 5, 4, 1},   {35, 5, 2, 0}, {5, 5, -1, 0},
      {55, 5, 4, 0},  {20, 1, 0, 0},  {5, 1, -1, 0},   {10, 1, 0, 1}, {10, 0, -1, 0},
      {45, 4, 3, 0},  {40, 4, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " count " << c.count);
    int found = -7;
    EXPECT_EQ(sh_bin_search(&c.key, recs, sizeof(Rec), c.count, key_vs_rec, &found), c.index);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(sh_binary_search(&c.key, recs, sizeof(Rec), c.count, key_vs_rec), c.found ? c.index : -1);
  }
}

TEST(TextTableSearch, ExactAndCaseBlind) {
  // Sorted by _mbscmp, which orders by character value: "\x83\x41" (0x8341)
  // after the single bytes, "\xb1" (half-width katakana 0xB1) before it.
  const SH_TEXT_VALUE exact[] = {{"Apple", 1}, {"apple", 2}, {"b", 3}, {"\xb1", 4}, {"\x83\x41", 5}};
  struct Case {
    const char* key;
    LONG value;
  } exact_cases[] = {{"Apple", 1}, {"apple", 2}, {"b", 3}, {"\xb1", 4}, {"\x83\x41", 5},
                     {"APPLE", -1}, {"\x83\x61", -1}, {"", -1}, {"c", -1}};
  for (const Case& c : exact_cases) EXPECT_EQ(shBinSrch(c.key, exact, 5), c.value) << c.key;

  // Sorted by bytes with single-byte letters folded.
  const SH_TEXT_VALUE blind[] = {{"alpha", 10}, {"Beta", 11}, {"gamma", 12}, {"\x83\x41", 13}, {"\x83\x62", 14}};
  Case blind_cases[] = {{"ALPHA", 10}, {"beta", 11}, {"GaMmA", 12}, {"\x83\x41", 13}, {"\x83\x62", 14},
                        {"\x83\x61", -1},  // the trail byte "a" is not the trail byte "A"
                        {"\x83\x42", -1}, {"delta", -1}, {"alph", -1}};
  for (const Case& c : blind_cases) EXPECT_EQ(shBinSrchi(c.key, blind, 5), c.value) << c.key;
  EXPECT_EQ(shBinSrchi("alpha", blind, 0), -1);
}

}  // namespace
