// The collation of CompareStringA, lstrcmpA and lstrcmpiA: a table of pairs,
// the documented order of a list, and the properties of a total order.
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "windows.h"

namespace {

#define HYO "\x95\x5C"    // 表
#define A_KANA "\x83\x41" // ア
#define FW_A "\x82\x60"   // Ａ
#define FW_a "\x82\x81"   // ａ

int cmp(const std::string& a, const std::string& b, DWORD flags) {
  return CompareStringA(LOCALE_USER_DEFAULT, flags, a.c_str(), -1, b.c_str(), -1) - 2;
}

TEST(Collate, PairsInEachMode) {
  struct Case {
    const char *a, *b;
    int word, ignore_case, string_sort;  // -1, 0, 1 for: no flags, NORM_IGNORECASE, SORT_STRINGSORT
  } cases[] = {
      {"abc", "abc", 0, 0, 0},
      {"abc", "ABC", -1, 0, -1},     // lower case first
      {"ab", "Aa", 1, 1, 1},         // letters before case
      {"a_b", "a1", -1, -1, -1},     // punctuation before digits
      {"a1", "ab", -1, -1, -1},      // digits before letters
      {"a9", "aA", -1, -1, -1},
      {"Z", "a", 1, 1, 1},           // not byte order
      {"co-op", "coop", -1, -1, -1}, // hyphen ignored first, then the bytes decide
      {"co-op", "coo", 1, 1, -1},    // ... with SORT_STRINGSORT '-' is punctuation
      {"it's", "its", -1, -1, -1},
      {"it's", "itr", 1, 1, -1},
      {"-", "", 1, 1, 1},
      {"a", "ab", -1, -1, -1},
      {"z", "\xB1", -1, -1, -1},     // letters before half-width katakana
      {"\xDF", A_KANA, -1, -1, -1},  // single bytes before double-byte characters
      {FW_A, FW_a, 1, 0, 1},         // full-width letters have case too
      {FW_a "x", FW_A "y", -1, -1, -1},
      {A_KANA, HYO, -1, -1, -1},     // double-byte characters by code
      {" ", "!", -1, -1, -1},
      // The same beginning, then the first difference decides as alone.
      {"name 01", "name 0a", -1, -1, -1},
      {"ab" HYO, "ab" A_KANA, 1, 1, 1},
      {"x\x83\x41", "x\x83\x42", -1, -1, -1},  // the same lead byte, then the trail byte
      {"x\x83", "x" A_KANA, -1, -1, -1},          // a lead byte at the end stands alone
      {"abc-", "abc", 1, 1, 1},
      {"abc-d", "abcd", -1, -1, -1},
      {"ab'z", "ab-z", -1, -1, -1},
      {"abcA", "abca", 1, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cmp(c.a, c.b, 0), c.word) << c.a << " / " << c.b;
    EXPECT_EQ(cmp(c.a, c.b, NORM_IGNORECASE), c.ignore_case) << c.a << " / " << c.b;
    EXPECT_EQ(cmp(c.a, c.b, SORT_STRINGSORT), c.string_sort) << c.a << " / " << c.b;
    EXPECT_EQ(cmp(c.a, c.b, NORM_IGNORENONSPACE), c.word) << c.a << " / " << c.b;
    // lstrcmpA and lstrcmpiA are the same collation.
    EXPECT_EQ(lstrcmpA(c.a, c.b), c.word) << c.a << " / " << c.b;
    EXPECT_EQ(lstrcmpiA(c.a, c.b), c.ignore_case) << c.a << " / " << c.b;
  }
}

const std::vector<std::string> kSorted = {
    "",      "-",      " x",    "!",    "#1",    "0",     "1",    "10",   "2",
    "a",     "A",      "a'b",   "a-b",  "ab",    "aB",    "Ab",   "AB",   "b",
    "co-op", "coop",   "coops", "z",    "Z",     "\xB1",  "\xDF", FW_a,   FW_A,
    A_KANA,  HYO,
};

TEST(Collate, SortingGivesTheDocumentedOrder) {
  std::vector<std::string> v(kSorted.rbegin(), kSorted.rend());
  std::rotate(v.begin(), v.begin() + 7, v.end());
  std::sort(v.begin(), v.end(), [](const std::string& a, const std::string& b) { return cmp(a, b, 0) < 0; });
  EXPECT_EQ(v, kSorted);
}

TEST(Collate, TotalOrderInEveryMode) {
  std::vector<std::string> texts = kSorted;
  for (const char* extra : {"a-", "-a", "A-", "'", "''", "co'op", "CO-OP", "\x81", "a\x81", "~", "a~"})
    texts.push_back(extra);
  for (DWORD flags : {0ul, (DWORD)NORM_IGNORECASE, (DWORD)SORT_STRINGSORT, (DWORD)(NORM_IGNORECASE | SORT_STRINGSORT)}) {
    for (const auto& a : texts) {
      for (const auto& b : texts) {
        int ab = cmp(a, b, flags);
        ASSERT_EQ(ab, -cmp(b, a, flags)) << a << " / " << b << " " << flags;
        if (!(flags & NORM_IGNORECASE)) {
          ASSERT_EQ(ab == 0, a == b) << a << " / " << b;
        } else {
          ASSERT_EQ(ab == 0, lstrcmpiA(a.c_str(), b.c_str()) == 0);
        }
        for (const auto& c : texts) {
          if (ab <= 0 && cmp(b, c, flags) <= 0) {
            ASSERT_LE(cmp(a, c, flags), 0) << a << " / " << b << " / " << c << " " << flags;
          }
        }
      }
    }
  }
}

TEST(Collate, CountsNullsAndErrors) {
  EXPECT_EQ(CompareStringA(0x411, 0, "abcX", 3, "abcY", 3), CSTR_EQUAL);
  EXPECT_EQ(CompareStringA(0x411, 0, "abc", 2, "ab", -1), CSTR_EQUAL);
  EXPECT_EQ(CompareStringA(0x411, 0, "ab\0z", 4, "ab", -1), CSTR_EQUAL);  // a count ends at a NUL
  EXPECT_EQ(CompareStringA(0x411, 0, HYO, 1, "\x95", 1), CSTR_EQUAL);   // half a character
  EXPECT_EQ(CompareStringA(0x411, 0, "a", 0, "", -1), CSTR_EQUAL);
  EXPECT_EQ(CompareStringA(0x411, NORM_IGNORECASE, "ABC", -1, "abd", -1), CSTR_LESS_THAN);
  EXPECT_EQ(CompareStringA(0x411, 0, "b", -1, "a", -1), CSTR_GREATER_THAN);

  EXPECT_EQ(lstrcmpA(nullptr, nullptr), 0);
  EXPECT_EQ(lstrcmpA(nullptr, ""), -1);
  EXPECT_EQ(lstrcmpiA("", nullptr), 1);

  struct Bad {
    DWORD flags;
    const char *a, *b;
    int ca;
    DWORD error;
  } bad[] = {
      {0x10000, "a", "b", -1, ERROR_INVALID_FLAGS},  // NORM_IGNOREKANATYPE is not supported
      {0, nullptr, "b", -1, ERROR_INVALID_PARAMETER},
      {0, "a", "b", -2, ERROR_INVALID_PARAMETER},
  };
  for (const Bad& c : bad) {
    SetLastError(0);
    EXPECT_EQ(CompareStringA(0x411, c.flags, c.a, c.ca, c.b, -1), 0);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

}  // namespace
