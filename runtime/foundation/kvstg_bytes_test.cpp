// Byte ranges and byte-wise texts.
#include <gtest/gtest.h>

#include <string.h>
#include <string>

#include "kvstg.h"

namespace {

// Runs tables of inputs through the byte functions and checks both the returned pointer and the
// bytes left behind. The compare cases pin down that bytes count as unsigned, 0xff against 0x01
// giving 254, and that bytes beyond n, or all of them when n is 0, are ignored.
TEST(HugeBytes, CompareGivesTheDifferenceOfTheFirstUnequalBytes) {
  struct {
    const char* a;
    const char* b;
    DWORD n;
    short result;
  } cases[] = {
      {"abc", "abc", 3, 0}, {"abd", "abc", 3, 1}, {"abc", "abd", 3, -1}, {"\xff", "\x01", 1, 254},
      {"\x01", "\xff", 1, -254}, {"abX", "abY", 2, 0}, {"x", "y", 0, 0},
  };
  for (auto& c : cases) EXPECT_EQ(kvstg_huge_memcmp(c.a, c.b, c.n), c.result) << c.a << " " << c.b;
}

TEST(HugeBytes, CopySetAndMoveAtAnyAlignment) {
  char buf[64];
  // Four neighbouring offsets cover each alignment of a four-byte word.
  for (int offset = 0; offset < 4; offset++) {
    memset(buf, 0, sizeof buf);
    EXPECT_EQ(kvstg_huge_memcpy(buf + offset, "0123456789", 10), buf + offset);
    EXPECT_EQ(std::string(buf + offset, 10), "0123456789");
    EXPECT_EQ(kvstg_huge_memset(buf + offset, 'z', 3), buf + offset);
    EXPECT_EQ(std::string(buf + offset, 10), "zzz3456789");
  }
  struct {
    int dest, src, n;
    const char* result;
  } moves[] = {
      {2, 0, 6, "ab" "abcdef" "ij"},  // destination above the source, overlapping
      {0, 2, 6, "cdefgh" "ghij"},     // below, overlapping
      {0, 5, 5, "fghij" "fghij"},     // apart
      {3, 3, 4, "abcdefghij"},
  };
  for (auto& m : moves) {
    // Each move starts from fresh letters, since the previous one changed them.
    char s[11] = "abcdefghij";
    EXPECT_EQ(kvstg_huge_memmove(s + m.dest, s + m.src, m.n), s + m.dest);
    EXPECT_STREQ(s, m.result) << m.dest << " " << m.src;
  }
}

TEST(HugeBytes, Texts) {
  const char text[] = "find the needle, the needle";
  EXPECT_EQ(kvstg_huge_strlen(text), strlen(text));
  EXPECT_EQ(kvstg_huge_strlen(""), 0u);
  EXPECT_EQ(kvstg_huge_strchr(text, 'n'), text + 2);
  EXPECT_EQ(kvstg_huge_strchr(text, 'q'), nullptr);
  EXPECT_EQ(kvstg_huge_strchr(text, 0), nullptr);
  // Bytes, not characters: a trail byte is found too.
  const char dbcs[] = "\x82\xa0";
  // 0xa0 is narrowed to char before comparing, so it matches whether char is signed or not.
  EXPECT_EQ(kvstg_huge_strchr(dbcs, 0xa0), dbcs + 1);
  EXPECT_EQ(kvstg_huge_strstr(text, "needle"), text + 9);
  // The first "needle" fails at the comma and the second at the end of the text.
  EXPECT_EQ(kvstg_huge_strstr(text, "needles"), nullptr);
  EXPECT_EQ(kvstg_huge_strstr(text, ""), text);
  EXPECT_EQ(kvstg_huge_strstr("", "a"), nullptr);
  const char again[] = "aab";
  // The match starts at the second "a", so a failed attempt must resume one byte further on.
  EXPECT_EQ(kvstg_huge_strstr(again, "ab"), again + 1);
  char dest[32];
  EXPECT_EQ(kvstg_huge_strcpy(dest, text), dest);
  EXPECT_STREQ(dest, text);
}

TEST(HugeBytes, StrncpyTerminatesWhereCopyingStopped) {
  struct {
    const char* src;
    DWORD n;
    const char* bytes;  // the destination's first n + 1 bytes
    size_t count;
  } cases[] = {
      {"abcdef", 3, "abc\0", 4},
      {"abc", 3, "abc\0", 4},
      {"ab", 5, "ab\0\0\0" "#", 6},
      {"", 2, "\0\0" "#", 3},
      {"abc", 0, "\0", 1},
  };
  for (auto& c : cases) {
    char dest[16];
    // The filler shows which bytes the call wrote.
    memset(dest, '#', sizeof dest);
    EXPECT_EQ(kvstg_huge_strncpy(dest, c.src, c.n), dest);
    // Compared by count, since the expected bytes contain zeros that would end a C string.
    EXPECT_EQ(std::string(dest, c.count), std::string(c.bytes, c.count)) << c.src << " " << c.n;
    // The byte behind the expected ones must still be filler.
    EXPECT_EQ(dest[c.count], '#');
  }
}

}  // namespace
