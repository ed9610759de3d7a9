// Double-byte strings of code page 932: a trail byte is never a character.
#include <gtest/gtest.h>

#include <string.h>

#include "fjstr.h"

namespace {

// "表" (0x95 0x5C) and "ソ" (0x83 0x5C) end in the byte of '\'; "ア" is 0x83 0x41
// (its trail byte is 'A').
const char kHyo[] = "\x95\x5C";
const char kSo[] = "\x83\x5C";
const char kMixed[] = "\x95\x5C" "ab";  // one double-byte and two single-byte characters

TEST(FjstrSearch, TrailBytesAreNeverSingleCharacters) {
  struct Case {
    const char* text;
    unsigned short ch;
    int found;  // index, or -1
  } cases[] = {
      {"\x95\x5C", '\\', -1},
      {"\x83\x5C", '\\', -1},
      {"\x95\x5C\x83\x5C", '\\', -1},
      {"\x95\x5C\\", '\\', 2},
      {"\x83\x41", 'A', -1},
      {"x\x83\x41" "A", 'A', 3},
      {"\x95\x5C\x83\x5C", 0x835C, 2},
      {"\\\x95\x5C", 0x955C, 1},
      {"\x95\x5C", 0x95, -1},  // a lead byte alone is no character
      {"abc", 'c', 2},
      {"abc", 'd', -1},
      {"", 'a', -1},
  };
  for (const Case& c : cases) {
    char* p = fjstrchr(c.text, c.ch);
    EXPECT_EQ(p ? p - c.text : -1, c.found) << "fjstrchr " << c.ch << " in case " << (&c - cases);
  }
}

TEST(FjstrSearch, LastOccurrence) {
  const char text[] = "\\\x95\x5C\\\x83\x5C" "a\x83\x5C";
  EXPECT_EQ(fjstrrchr(text, '\\') - text, 3);
  EXPECT_EQ(fjstrrchr(text, 0x835C) - text, 7);
  EXPECT_EQ(fjstrrchr(kHyo, '\\'), nullptr);
  EXPECT_EQ(fjstrrchr(text, 0), text + strlen(text));
}

TEST(FjstrSearch, CharacterZeroFindsTheTerminator) {
  for (const char* t : {"", "abc", kHyo, kMixed, "a\x95"})  // the last one ends in a lead byte alone
    EXPECT_EQ(fjstrchr(t, 0), t + strlen(t)) << strlen(t);
}

TEST(FjstrSearch, PatternsStartOnCharacterBoundaries) {
  const char text[] = "\x83\x5C" "A\x83\x41" "A";  // ソ A ア A
  EXPECT_EQ(fjstrstr(text, "\\A"), nullptr);         // the 0x5C is the trail byte of ソ
  EXPECT_EQ(fjstrstr(text, "A") - text, 2);
  EXPECT_EQ(fjstrstr(text, "\x83\x41" "A") - text, 3);
  EXPECT_EQ(fjstrstr(text, "A\x83"), text + 2);  // a pattern's lone last lead byte is no character
  EXPECT_EQ(fjstrstr("", "a"), nullptr);
  EXPECT_EQ(fjstrstr("ab", "abc"), nullptr);
  EXPECT_EQ(fjstrstr("xxab", "ab") - "xxab", 0 + 2);
}

TEST(FjstrSearch, MatchFindsTheFirstCharacterOfTheSet) {
  const char text[] = "\x95\x5C" "x\\";
  EXPECT_EQ(fjstrmatch(text, "\\") - text, 3);
  EXPECT_EQ(fjstrmatch(text, "\x95\x5C") - text, 0);
  EXPECT_EQ(fjstrmatch(text, "q"), nullptr);
  EXPECT_EQ(fjstrmatch(text, "x\\") - text, 2);
}

TEST(FjstrCase, OnlySingleByteLettersChange) {
  // "ａ" is 0x82 0x81, whose trail byte is no letter; 0x83 0x61 ("ャ") has 'a' as its trail byte.
  char text[] = "ab\x83\x61z\x82\x81Q";
  EXPECT_STREQ(fjstrupr(text), "AB\x83\x61Z\x82\x81Q");
  EXPECT_STREQ(fjstrlwr(text), "ab\x83\x61z\x82\x81q");
  char part[] = "abc\x83\x61" "d";
  EXPECT_EQ(fjstrnupr(part, 2), 2);
  EXPECT_STREQ(part, "ABc\x83\x61" "d");
  EXPECT_EQ(fjstrnupr(part, 100), 6);
  EXPECT_STREQ(part, "ABC\x83\x61" "D");
  EXPECT_EQ(fjstrnlwr(part, 4), 4);  // the limit falls inside ャ: its trail byte stays
  EXPECT_STREQ(part, "abc\x83\x61" "D");
}

TEST(FmbsCount, MixedText) {
  EXPECT_EQ(fmbslen(kMixed), 3);
  EXPECT_EQ(fmbsnbcnt(kMixed, 1), 2);
  EXPECT_EQ(fmbsnbcnt(kMixed, 2), 3);
  EXPECT_EQ(fmbsnbcnt(kMixed, 9), 4);
  EXPECT_EQ(fmbsnccnt(kMixed, 1), 0);
  EXPECT_EQ(fmbsnccnt(kMixed, 2), 1);
  EXPECT_EQ(fmbsnccnt(kMixed, 3), 2);
  EXPECT_EQ(fmbsnccnt(kMixed, 99), 3);
  for (const char* empty : {static_cast<const char*>(nullptr), ""}) {
    EXPECT_EQ(fmbslen(empty), 0);
    EXPECT_EQ(fmbsnbcnt(empty, 3), 0);
    EXPECT_EQ(fmbsnccnt(empty, 3), 0);
  }
  // A lead byte that the NUL follows is no character.
  EXPECT_EQ(fmbslen("a\x95"), 1);
  EXPECT_EQ(fmbsnbcnt("a\x95", 2), 1);
  EXPECT_EQ(fmbslen(kSo), 1);
}

TEST(FmbsByteType, EachByteOfAText) {
  const char text[] = "a\x95\x5C\x81\x20";  // single, lead, trail, lead with an invalid trail byte
  const int expected[] = {FMBS_SINGLE, FMBS_LEAD, FMBS_TRAIL, FMBS_LEAD, FMBS_ILLEGAL, FMBS_ILLEGAL, FMBS_ILLEGAL};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(fmbsbtype(text, i), expected[i]) << i;
  EXPECT_EQ(fmbsbtype("", 0), FMBS_ILLEGAL);
  const int trails[] = {0, 0, 1, 0, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ismbstrail(text, i), trails[i]) << i;
  EXPECT_EQ(ismbstrail(kHyo, 1), 1);
}

TEST(FmbsDigits, OnlySingleByteDigits) {
  for (unsigned c = 0; c < 0x10000; ++c) EXPECT_EQ(issbdigit(c), c >= '0' && c <= '9' ? 1 : 0) << c;
}

}  // namespace
