// The Win32 string helpers: copies that never split a double-byte character,
// case mapping of texts and single characters, stepping, classes.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "windows.h"

namespace {

#define HYO "\x95\x5C"     // 表
#define A_KANA "\x83\x41"  // ア: trail 'A'
#define DI "\x83\x61"      // ヂ: trail 'a'
#define FW_A "\x82\x60"    // Ａ
#define FW_a "\x82\x81"    // ａ

TEST(Lstr, CopiesLengthsAndConcatenation) {
  struct Case {
    const char* src;
    int max;
    const char* expect;
  } cases[] = {
      {"abc", 10, "abc"}, {"abc", 3, "ab"},       {"a" HYO "b", 3, "a"},  // 表 does not fit whole
      {"a" HYO "b", 4, "a" HYO}, {"abc", 1, ""},
  };
  for (const Case& c : cases) {
    char buf[16];
    memset(buf, 'X', sizeof buf);
    EXPECT_EQ(lstrcpynA(buf, c.src, c.max), buf);
    EXPECT_STREQ(buf, c.expect) << c.src << " " << c.max;
  }
  char buf[16] = "Z";
  EXPECT_EQ(lstrcpynA(buf, "abc", 0), buf);
  EXPECT_STREQ(buf, "Z");
  EXPECT_EQ(lstrcatA(lstrcpyA(buf, HYO), "x"), buf);
  EXPECT_STREQ(buf, HYO "x");
  EXPECT_EQ(lstrlenA(buf), 3);
  EXPECT_EQ(lstrlenA(nullptr), 0);
  EXPECT_EQ(lstrcpyA(nullptr, "a"), nullptr);
}

TEST(Lstr, CaseMappingOfTextsAndCharacters) {
  char s[] = "abC" A_KANA DI FW_a FW_A "z";
  EXPECT_EQ(CharUpperA(s), s);
  EXPECT_STREQ(s, "ABC" A_KANA DI FW_A FW_A "Z");
  EXPECT_EQ(CharLowerA(s), s);
  EXPECT_STREQ(s, "abc" A_KANA DI FW_a FW_a "z");
  // A "pointer" with a zero high word is one character.
  EXPECT_EQ((ULONG_PTR)CharUpperA((LPSTR)(ULONG_PTR)'q'), (ULONG_PTR)'Q');
  EXPECT_EQ((ULONG_PTR)CharLowerA((LPSTR)(ULONG_PTR)'Q'), (ULONG_PTR)'q');
  EXPECT_EQ((ULONG_PTR)CharLowerA((LPSTR)(ULONG_PTR)0xC1), (ULONG_PTR)0xC1);
}

TEST(Lstr, SteppingAndClasses) {
  const char* s = "a" HYO "\x81";
  EXPECT_EQ(CharNextA(s), s + 1);
  EXPECT_EQ(CharNextA(s + 1), s + 3);
  EXPECT_EQ(CharNextA(s + 3), s + 4);  // a lone lead byte
  EXPECT_EQ(CharNextA(s + 4), s + 4);  // stays on the terminator
  EXPECT_EQ(CharPrevA(s, s), s);
  EXPECT_EQ(CharPrevA(s, s + 4), s + 3);
  EXPECT_EQ(CharPrevA(s, s + 3), s + 1);

  struct Cls {
    unsigned char c;
    bool alpha, alnum, upper, lower;
  } cls[] = {
      {'a', 1, 1, 0, 1}, {'Z', 1, 1, 1, 0}, {'5', 0, 1, 0, 0}, {'_', 0, 0, 0, 0},
      {0xB1, 1, 1, 0, 0}, {0xA5, 0, 0, 0, 0}, {0x83, 0, 0, 0, 0},
  };
  for (const Cls& c : cls) {
    EXPECT_EQ(!!IsCharAlphaA((CHAR)c.c), c.alpha) << (int)c.c;
    EXPECT_EQ(!!IsCharAlphaNumericA((CHAR)c.c), c.alnum) << (int)c.c;
    EXPECT_EQ(!!IsCharUpperA((CHAR)c.c), c.upper) << (int)c.c;
    EXPECT_EQ(!!IsCharLowerA((CHAR)c.c), c.lower) << (int)c.c;
  }
}

}  // namespace
