// Single-byte case helpers, path splitting and building, integers to text.
#include <limits.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "kvcrt.h"

namespace {

// Kept as separate literals: an escape ends with its literal, so A_KANA "A" is 0x83 0x41 'A' and
// not one overlong \x41A escape.
#define HYO "\x95\x5C"     // 表: trail '\'
#define A_KANA "\x83\x41"  // ア: trail 'A'
#define DI "\x83\x61"      // ヂ: trail 'a'

// The comparisons return a byte difference, not just -1, 0 or 1: '_' against 'a' gives 0x5F - 0x61
// = -2, which this reduces to -1.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(StrCase, FoldsAsciiLettersButNoTrailByte) {
  struct Case {
    const char *a, *b;
    size_t n;
    int expect;
  } cases[] = {
      {"Hello", "hELLO", (size_t)-1, 0}, {"abc", "ABD", (size_t)-1, -1},
      {"_", "a", (size_t)-1, -1},  // lower case: '_' 0x5F < 'a'
      {"ab", "abc", (size_t)-1, -1},    {A_KANA, DI, (size_t)-1, -1},  // not equal ignoring case
      {"x" A_KANA "A", "X" A_KANA "a", (size_t)-1, 0},
      {"abcX", "ABCy", 3, 0},           {"abcX", "ABCy", 4, -1},
      {"a", "b", 0, 0},
  };
  for (const Case& c : cases) {
    // A count of (size_t)-1 marks a row that compares whole strings; only those go through
    // _stricmp too, where swapping the arguments must flip the sign.
    if (c.n == (size_t)-1) {
      EXPECT_EQ(sign(_stricmp(c.a, c.b)), c.expect) << c.a << " " << c.b;
      EXPECT_EQ(sign(_stricmp(c.b, c.a)), -c.expect) << c.a << " " << c.b;
    }
    EXPECT_EQ(sign(_strnicmp(c.a, c.b, c.n)), c.expect) << c.a << " " << c.b;
  }
  // A writable array, since both calls change the text in place; the second starts from the
  // lowered text. The trail bytes 0x41 and 0x61 would each be changed by one of the two directions
  // if folded.
  char s[] = "Abc" A_KANA DI "Z";
  EXPECT_STREQ(_strlwr(s), "abc" A_KANA DI "z");
  EXPECT_STREQ(_strupr(s), "ABC" A_KANA DI "Z");
}

// The four parts of a row joined together give its path again: the drive keeps its colon, the
// directory its last separator and the extension its dot. The way back through _makepath relies on
// this.
struct Split {
  const char* path;
  const char *drive, *dir, *fname, *ext;
};

const Split kSplits[] = {
    {"c:\\dir\\sub\\file.txt", "c:", "\\dir\\sub\\", "file", ".txt"},
    {"file", "", "", "file", ""},
    {"\\dir.x\\file", "", "\\dir.x\\", "file", ""},
    {"a/b.c.d", "", "a/", "b.c", ".d"},
    {"c:" HYO "\\x.y", "c:", HYO "\\", "x", ".y"},
    {"c:\\dir\\" HYO, "c:", "\\dir\\", HYO, ""},  // 表's trail byte is no separator
    {"d:.profile", "d:", "", "", ".profile"},
    {"dir\\", "", "dir\\", "", ""},
    {"", "", "", "", ""},
};

TEST(SplitPath, PartsAndBackAgain) {
  for (const Split& c : kSplits) {
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(fname, c.fname) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
    char back[_MAX_PATH];
    _makepath(back, drive, dir, fname, ext);
    EXPECT_STREQ(back, c.path);
  }
  char fname[_MAX_FNAME];
  // A null output is skipped, so a caller can ask for the name alone.
  _splitpath("x\\y.z", nullptr, nullptr, fname, nullptr);
  EXPECT_STREQ(fname, "y");
  // A name longer than its buffer is cut whole characters: 127 of 表.
  std::string longname;
  for (int i = 0; i < 200; ++i) longname += HYO;
  _splitpath(longname.c_str(), nullptr, nullptr, fname, nullptr);
  EXPECT_EQ(std::string(fname), longname.substr(0, 254));
}

TEST(SplitPath, MakePathAddsSeparatorAndDot) {
  // Null and empty parts are both left out, and only the first character of the drive is used, so
  // "c" and "c:" give the same result.
  struct Case {
    const char *drive, *dir, *fname, *ext, *path;
  } cases[] = {
      {"c", "\\dir", "file", "txt", "c:\\dir\\file.txt"},
      {"c:", "dir/", "f", ".e", "c:dir/f.e"},
      {nullptr, HYO, "f", nullptr, HYO "\\f"},  // 表 ends in 0x5C but is no separator
      {"", "", "f", "", "f"},
      {nullptr, nullptr, nullptr, "x", ".x"},
  };
  for (const Case& c : cases) {
    char path[_MAX_PATH];
    _makepath(path, c.drive, c.dir, c.fname, c.ext);
    EXPECT_STREQ(path, c.path);
  }
}

TEST(IntToText, RadixAndSign) {
  char buf[40];
  struct Case {
    // Strings, not pointers: each row's text is copied before the next call writes over the shared
    // buf.
    std::string got, expect;
  } cases[] = {
      {_itoa(-255, buf, 10), "-255"},
      {_itoa(-255, buf, 16), "ffffff01"},  // other radixes take the bits
      {_itoa(255, buf, 2), "11111111"},
      {_itoa(0, buf, 10), "0"},
      {_ltoa(LONG_MIN, buf, 10), "-2147483648"},
      {_ltoa(LONG_MAX, buf, 36), "zik0zj"},
      {_ultoa(0xFFFFFFFFul, buf, 10), "4294967295"},
      {_ultoa(0xFFFFFFFFul, buf, 36), "1z141z3"},
      {_itoa(5, buf, 1), ""},
      {_itoa(5, buf, 37), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expect);
}

}  // namespace
