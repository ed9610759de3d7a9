// Single characters and numbers.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "kvstg.h"
#include "winnls.h"

namespace {

// Checks the single-character functions, the number readers and file removal by their results.
// Bytes such as 0xB1 and 0x82, which are no ASCII letters, must pass through both case conversions
// unchanged.
TEST(Chars, CaseOfSingleBytes) {
  struct {
    int ch, lower, upper;
  } cases[] = {
      {'A', 'a', 'A'}, {'z', 'z', 'Z'}, {'5', '5', '5'}, {0xB1, 0xB1, 0xB1}, {0x82, 0x82, 0x82}, {0, 0, 0},
  };
  for (auto& c : cases) {
    EXPECT_EQ(kvstg_ansitolower(c.ch), c.lower) << c.ch;
    EXPECT_EQ(kvstg_ansitoupper(c.ch), c.upper) << c.ch;
  }
}

TEST(Chars, CompareAsOneCharacterTexts) {
  EXPECT_EQ(kvstg_lchrcmp('a', 'a'), 0);
  EXPECT_LT(kvstg_lchrcmp('a', 'b'), 0);
  EXPECT_GT(kvstg_lchrcmp('b', 'a'), 0);
  EXPECT_NE(kvstg_lchrcmp('a', 'A'), 0);
  EXPECT_EQ(kvstg_lchrcmpi('a', 'A'), 0);
  EXPECT_LT(kvstg_lchrcmpi('a', 'B'), 0);
  // In the user's collating order, not by byte value.
  EXPECT_EQ(kvstg_lchrcmp('a', 'B'), lstrcmpA("a", "B"));
  EXPECT_EQ(kvstg_lchrcmp('_', 'a'), lstrcmpA("_", "a"));
}

TEST(Numbers, UnsignedReadersSkipBlanksAndWrap) {
  struct {
    const char* text;
    // Values wrap at 32 bits: 4294967301 - 4294967296 = 5. A sign is not read, so "-5" gives 0,
    // and 0x81 0x41 is not the double-byte blank, so the 9 behind it is never reached.
    DWORD value;
  } cases[] = {
      {"123", 123},          {"  \t42x", 42},          {"\x81\x40\x81\x40" "7", 7}, {"-5", 0},
      {"abc", 0},            {"", 0},                  {"4294967295", 4294967295u}, {"4294967296", 0},
      {"4294967301", 5},     {"\x81\x41" "9", 0},
  };
  for (auto& c : cases) {
    EXPECT_EQ(kvstg_atoul_imp(c.text), c.value) << c.text;
    EXPECT_EQ(kvstg_atou_imp(c.text), c.value) << c.text;
  }
}

TEST(Numbers, CLibraryConversions) {
  char* end = nullptr;
  // Base 16 accepts the 0x prefix, and reading stops at "z", where end is left.
  EXPECT_EQ(kvstg_strtol_imp(" -0x1fz", &end, 16), -31);
  EXPECT_EQ(*end, 'z');
  // 7 * 64 + 7 * 8 + 7 = 511.
  EXPECT_EQ(kvstg_strtoul_imp("777", &end, 8), 511u);
  EXPECT_DOUBLE_EQ(kvstg_atof_imp("2.5e3"), 2500.0);
  EXPECT_DOUBLE_EQ(kvstg_strtod_imp("-0.125rest", &end), -0.125);
  EXPECT_STREQ(end, "rest");
  EXPECT_EQ(kvstg_atoi_imp("  -17"), -17);
  EXPECT_EQ(kvstg_atol_imp("123456789"), 123456789);
}

TEST(Files, RemoveTakesAWindowsPath) {
  char dir[] = "/tmp/kvstg_remove_XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  std::string host = std::string(dir) + "/Old.txt";
  FILE* f = fopen(host.c_str(), "w");
  ASSERT_TRUE(f);
  fclose(f);
  // Separators of either kind; the case of the name does not matter.
  std::string win = std::string(dir) + "\\old.TXT";
  EXPECT_EQ(kvstg_remove_imp(win.c_str()), 0);
  // Looks under the host name, to prove that the file itself is gone.
  EXPECT_NE(access(host.c_str(), F_OK), 0);
  // The file no longer exists, so a second removal reports failure.
  EXPECT_EQ(kvstg_remove_imp(win.c_str()), -1);
  rmdir(dir);
}

}  // namespace
