// The CP932 _mbs* family. The samples have trail bytes that look like '\',
// 'A', 'a' and lead bytes: a trail byte must never be taken for a character.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kvcrt.h"
#include "windows.h"

namespace {

// Exercises the _mbs* functions on samples whose trail bytes equal ASCII characters or lead bytes,
// so code working byte by byte would give different answers. Most tests are tables of inputs and
// expected results, with positions given as byte offsets. Stepping backwards is instead checked
// exhaustively against stepping forwards. Lone lead bytes at the end of a text recur throughout,
// since the functions treat them as the end of the text.
#define HYO "\x95\x5C"    // 表: trail '\'
#define SO "\x83\x5C"     // ソ: trail '\'
#define A_KANA "\x83\x41" // ア: trail 'A'
#define DI "\x83\x61"     // ヂ: trail 'a'
// Repeating this sample gives an unbroken run of lead-valued bytes, where the boundaries follow
// only from counting back to the start of the run.
#define AA "\x88\x9F"     // 亜: trail byte with a lead value
#define FW_A "\x82\x60"   // Ａ
#define FW_a "\x82\x81"   // ａ
#define TEN "\x81\x41"    // 、

const unsigned char* U(const char* s) { return (const unsigned char*)s; }
unsigned char* W(char* s) { return (unsigned char*)s; }
// Turns a result pointer into a byte offset, with -1 for null, so that a table can hold "not
// found" as a plain number.
long off(const unsigned char* p, const char* base) { return p ? (long)(p - U(base)) : -1; }

TEST(MbString, LengthStepAndNextCharacter) {
  struct Case {
    const char* s;
    size_t len;
    unsigned first;
  } cases[] = {
      {"", 0, 0},           {"a" HYO "b", 3, 'a'}, {HYO "x", 2, 0x955C},
      {AA AA AA, 3, 0x889F}, {"a\x81", 1, 'a'},      {"\x81", 0, 0},  // lone lead byte ends the text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(_mbslen(U(c.s)), c.len) << c.s;
    EXPECT_EQ(_mbsnextc(U(c.s)), c.first) << c.s;
  }
  const char* s = "a" HYO "\x81";
  EXPECT_EQ(off(_mbsinc(U(s)), s), 1);
  EXPECT_EQ(off(_mbsinc(U(s + 1)), s), 3);
  EXPECT_EQ(off(_mbsinc(U(s + 3)), s), 4);  // a lone lead byte is one step
  EXPECT_EQ(_mbclen(U(HYO)), 2u);
  EXPECT_EQ(_mbclen(U("\\")), 1u);
}

// _mbsdec and CharPrevA against the boundaries found by stepping forward,
// for every text of up to five bytes over an alphabet of lead, trail and
// single bytes.
TEST(MbString, StepBackMatchesStepForwardOnAllShortTexts) {
  // The mix covers the roles a byte can have: 0x41 and 0x5C are single or trail, 0xA1 is a
  // half-width single or a trail, and 0x81, 0x9F, 0xE0 and 0xFC are lead or trail.
  const unsigned char alphabet[] = {0x41, 0x5C, 0x81, 0x9F, 0xA1, 0xE0, 0xFC};
  const size_t k = sizeof alphabet;
  for (size_t len = 1; len <= 5; ++len) {
    size_t total = 1;
    for (size_t i = 0; i < len; ++i) total *= k;
    for (size_t code = 0; code < total; ++code) {
      unsigned char s[8] = {};
      // Reads code as a number in base 7, one digit per byte with the lowest first, so counting up
      // to k^len visits each text once. The zeroed array of 8 leaves a terminator after at most 5
      // bytes.
      for (size_t i = 0, c = code; i < len; ++i, c /= k) s[i] = alphabet[c % k];
      std::vector<const unsigned char*> starts;
      for (const unsigned char* p = s; *p; p = _mbsinc(p)) starts.push_back(p);
      // The end of the text is a boundary too, so stepping back from the terminator is tested as
      // well, including onto a lone lead byte.
      starts.push_back(s + len);
      // At the start _mbsdec answers null, whereas CharPrevA would return the start itself; the
      // loop therefore begins at index 1.
      ASSERT_EQ(_mbsdec(s, s), nullptr);
      for (size_t i = 1; i < starts.size(); ++i) {
        ASSERT_EQ(_mbsdec(s, starts[i]), starts[i - 1]) << "text " << code << " len " << len << " at " << i;
        ASSERT_EQ((const unsigned char*)CharPrevA((const char*)s, (const char*)starts[i]), starts[i - 1]);
      }
    }
  }
}

TEST(MbString, ComparisonsByCharacterValue) {
  struct Case {
    int (*fn)(const unsigned char*, const unsigned char*);
    const char *a, *b;
    int expect;
  } cases[] = {
      {_mbscmp, "abc", "abc", 0},
      {_mbscmp, "\xB1", "\x82\xA0", -1},   // half-width ｱ (0xB1) < あ (0x82A0), unlike strcmp
      {_mbscmp, HYO, "\x95", 1},           // lone lead byte: the text ends there
      {_mbscmp, "ab", "abc", -1},
      {_mbsicmp, "ABC", "abc", 0},
      {_mbsicmp, FW_A "x", FW_a "X", 0},   // full-width letters fold too
      {_mbsicmp, A_KANA, DI, -1},          // trail bytes 'A' and 'a' are not letters
      {_mbsicmp, "_", "a", -1},            // compared in lower case
      {_mbsicmp, "[", "A", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.fn(U(c.a), U(c.b)), c.expect) << c.a << " / " << c.b;
    // Swapping the arguments must flip the sign exactly, which works because the comparisons
    // return just -1, 0 or 1.
    EXPECT_EQ(c.fn(U(c.b), U(c.a)), -c.expect) << c.b << " / " << c.a;
  }
  // Here n counts characters or bytes depending on the function. "ab\x95\x5C" is 3 characters but
  // 4 bytes, so the differing last letter is reached at n = 4 in the first case and n = 5 in the
  // second. With 3 bytes, the double-byte character has only one byte left and reads as the end of
  // the text, which sorts before the 'c' of "abc".
  struct NCase {
    int (*fn)(const unsigned char*, const unsigned char*, size_t);
    const char *a, *b;
    size_t n;
    int expect;
  } ncases[] = {
      {_mbsncmp, "ab" HYO "x", "ab" HYO "y", 3, 0},   // characters
      {_mbsncmp, "ab" HYO "x", "ab" HYO "y", 4, -1},
      {_mbsnicmp, "AB" FW_A "x", "ab" FW_a "y", 3, 0},
      {_mbsnbcmp, "ab" HYO "x", "ab" HYO "y", 4, 0},  // bytes
      {_mbsnbcmp, "ab" HYO "x", "ab" HYO "y", 5, -1},
      {_mbsnbcmp, "ab" HYO, "ab" SO, 3, 0},           // half a character ends both
      {_mbsnbcmp, "ab" HYO, "abc", 3, -1},
      {_mbsnbicmp, "AB" A_KANA, "ab" DI, 4, -1},
      {_mbsnbicmp, "ABx", "abY", 2, 0},
  };
  for (const NCase& c : ncases) {
    EXPECT_EQ(c.fn(U(c.a), U(c.b), c.n), c.expect) << c.a << " / " << c.b << " " << c.n;
    EXPECT_EQ(c.fn(U(c.b), U(c.a), c.n), -c.expect) << c.b << " / " << c.a << " " << c.n;
  }
}

// Searching for 0 yields the position of the terminator, even when a lone lead byte stands before
// it: "a\x81" gives 2, not 1.
TEST(MbString, SearchesMatchOnlyAtCharacterStarts) {
  struct Chr {
    unsigned char* (*fn)(const unsigned char*, unsigned);
    const char* s;
    unsigned c;
    long at;
  } chrs[] = {
      {_mbschr, HYO "\\", '\\', 2},  {_mbschr, HYO, '\\', -1},  {_mbschr, "x" HYO, 0x955C, 1},
      {_mbschr, A_KANA, 'A', -1},    {_mbschr, "ab", 0, 2},     {_mbschr, "a\x81", 0, 2},
      {_mbsrchr, "\\" HYO, '\\', 0}, {_mbsrchr, "a\\b\\" SO, '\\', 3},
      {_mbsrchr, "ab", 0, 2},        {_mbsrchr, SO SO, 0x835C, 2},
  };
  for (const Chr& c : chrs) EXPECT_EQ(off(c.fn(U(c.s), c.c), c.s), c.at) << c.s << " " << c.c;

  struct Str {
    const char *s, *sub;
    long at;
  } strs[] = {
      {A_KANA HYO "A", "A", 4}, {"x" HYO, "\\", -1}, {"ab" HYO "cd", HYO "c", 2}, {"abc", "", 0}, {"abc", "abcd", -1},
  };
  for (const Str& c : strs) EXPECT_EQ(off(_mbsstr(U(c.s), U(c.sub)), c.s), c.at) << c.s;

  // Spans are counted in bytes, so two matching double-byte characters make 4.
  EXPECT_EQ(_mbsspn(U(HYO HYO "a"), U(HYO)), 4u);
  EXPECT_EQ(_mbsspn(U(HYO), U("\\")), 0u);
  EXPECT_EQ(_mbsspn(U("\\\\" HYO), U("\\")), 2u);
  EXPECT_EQ(_mbscspn(U("ab" HYO "\\"), U("\\")), 4u);
  // Nothing matches, since the backslash value is only a trail byte here, and the span is the
  // whole text.
  EXPECT_EQ(_mbscspn(U("ab" HYO), U("\\")), 4u);
  const char* p = "x" SO "y" TEN "z";
  // The trail byte at offset 2 equals the backslash in the set but is passed over; the first real
  // member is the double-byte comma at 4.
  EXPECT_EQ(off(_mbspbrk(U(p), U(TEN "\\")), p), 4);
  EXPECT_EQ(_mbspbrk(U(p), U("\\")), nullptr);
}

TEST(MbString, TokensWithDoubleByteDelimitersPerThread) {
  // Two delimiters in a row and one at the end produce no empty tokens, so exactly three come out.
  char text[] = "a" TEN "b" HYO TEN TEN "c" TEN;
  std::vector<std::string> got;
  for (unsigned char* t = _mbstok(W(text), U(TEN)); t; t = _mbstok(nullptr, U(TEN))) {
    got.push_back((const char*)t);
    // Another thread's tokens do not disturb this thread's position.
    std::thread([] {
      // The array must be writable, because _mbstok overwrites the delimiter with zero bytes.
      char other[] = "x,y";
      _mbstok(W(other), U(","));
    }).join();
  }
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b" HYO, "c"}));
  char trail[] = HYO "\\" HYO;  // '\' as delimiter never splits 表
  EXPECT_STREQ((const char*)_mbstok(W(trail), U("\\")), HYO);
  EXPECT_STREQ((const char*)_mbstok(nullptr, U("\\")), HYO);
  // The last token ran up to the terminator, so no position was saved and the next call has
  // nothing to continue from.
  EXPECT_EQ(_mbstok(nullptr, U("\\")), nullptr);
}

TEST(MbString, CopiesAndChangesInPlace) {
  // The count is in characters for _mbsncpy and in bytes for _mbsnbcpy, and the padding follows
  // the same unit. "a\x81" with 3 copies one character and then writes two zero bytes.
  struct Case {
    unsigned char* (*fn)(unsigned char*, const unsigned char*, size_t);
    const char* src;
    size_t n;
    std::string expect;  // the first 6 bytes of an 'X'-filled buffer
  } cases[] = {
      {_mbsncpy, "a" HYO "b", 2, std::string("a" HYO "XXX")},            // 2 characters, no terminator
      {_mbsncpy, "ab", 4, std::string("ab\0\0XX", 6)},                   // padded to 4
      {_mbsncpy, "a\x81", 3, std::string("a\0\0XXX", 6)},                // lone lead byte not copied
      {_mbsnbcpy, "a" HYO "b", 2, std::string("a\0XXXX", 6)},            // 表 does not fit whole
      {_mbsnbcpy, "a" HYO "b", 3, std::string("a" HYO "XXX")},
      {_mbsnbcpy, "ab", 4, std::string("ab\0\0XX", 6)},
  };
  for (const Case& c : cases) {
    char buf[8];
    // The fill makes untouched bytes visible, so a missing terminator or too much padding shows up
    // in the comparison.
    memset(buf, 'X', sizeof buf);
    EXPECT_EQ(c.fn(W(buf), U(c.src), c.n), W(buf));
    // Compares a fixed six bytes, because the expected results contain zero bytes that would end a
    // C string comparison early.
    EXPECT_EQ(std::string(buf, 6), c.expect) << c.src << " " << c.n;
  }

  struct InPlace {
    unsigned char* (*fn)(unsigned char*);
    const char *in, *out;
  } inplace[] = {
      {_mbsrev, "a" HYO "b", "b" HYO "a"},
      {_mbsrev, AA A_KANA, A_KANA AA},
      {_mbsrev, "ab\x81", "ba\x81"},
      {_mbsrev, "", ""},
      {_mbslwr, "ABC" HYO FW_A A_KANA, "abc" HYO FW_a A_KANA},
      {_mbsupr, "abc" FW_a DI "z", "ABC" FW_A DI "Z"},
  };
  for (const InPlace& c : inplace) {
    char buf[32];
    // Works on a copy, as these functions change their argument and string literals must not be
    // written to.
    strcpy(buf, c.in);
    EXPECT_EQ(c.fn(W(buf)), W(buf));
    EXPECT_STREQ(buf, c.out) << c.in;
  }

  char buf[16] = "a";
  EXPECT_EQ(_mbscat(_mbscpy(W(buf), U(HYO)), U("x")), W(buf));
  EXPECT_STREQ(buf, HYO "x");
  unsigned char* dup = _mbsdup(U(HYO "y"));
  EXPECT_STREQ((const char*)dup, HYO "y");
  // The duplicate comes from strdup, so the caller owns it and releases it with free.
  free(dup);
  EXPECT_EQ(_mbsdup(nullptr), nullptr);
}

TEST(MbString, ByteAndCharacterClasses) {
  const char* s = "a" HYO "\t" "\x81\x20";
  // One entry for each offset. The tab lies outside the single-byte ranges, and 0x20 at offset 5
  // is illegal because it follows a lead byte but is no valid trail byte.
  int expect[] = {_MBC_SINGLE, _MBC_LEAD, _MBC_TRAIL, _MBC_ILLEGAL, _MBC_LEAD, _MBC_ILLEGAL, _MBC_ILLEGAL};
  for (size_t i = 0; i < sizeof expect / sizeof expect[0]; ++i)
    EXPECT_EQ(_mbsbtype(U(s), i), expect[i]) << i;  // offset 6 is past the end
  EXPECT_EQ(_mbsbtype(U("\xB1"), 0), _MBC_SINGLE);
  EXPECT_EQ(_mbsbtype(U("\xA0"), 0), _MBC_ILLEGAL);

  for (unsigned b = 0; b < 256; ++b) {
    // The double negation reduces any nonzero answer to true, so only truth values are compared.
    EXPECT_EQ(!!_ismbblead(b), !!IsDBCSLeadByte((BYTE)b)) << b;
    EXPECT_EQ(!!_ismbbtrail(b), (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC)) << b;
  }
  struct Cls {
    unsigned c;
    bool digit, space, alpha;
  } cls[] = {
      {'5', 1, 0, 0},    {0x8254, 1, 0, 0},  // full-width 5
      {' ', 0, 1, 0},    {'\n', 0, 1, 0},    {0x8140, 0, 1, 0},  // ideographic space
      {'q', 0, 0, 1},    {'Q', 0, 0, 1},     {0xB1, 0, 0, 1},    {0xA5, 0, 0, 0},
      {0x8260, 0, 0, 1}, {0x829A, 0, 0, 1},  {0x8341, 0, 0, 0},  {'_', 0, 0, 0},
  };
  for (const Cls& c : cls) {
    EXPECT_EQ(!!_ismbcdigit(c.c), c.digit) << std::hex << c.c;
    EXPECT_EQ(!!_ismbcspace(c.c), c.space) << std::hex << c.c;
    EXPECT_EQ(!!_ismbcalpha(c.c), c.alpha) << std::hex << c.c;
    EXPECT_EQ(!!_ismbcalnum(c.c), c.alpha || c.digit) << std::hex << c.c;
  }
  // The full-width cases differ by 0x21, as in 0x8260 + 0x21 = 0x8281. '@', '[' and 0x825F lie
  // just outside the letter ranges and must come back unchanged, which catches a range that is one
  // too wide.
  struct Case {
    unsigned c, lower, upper;
  } cases[] = {
      {'A', 'a', 'A'},          {'z', 'z', 'Z'},          {'@', '@', '@'},          {'[', '[', '['},
      {0x8260, 0x8281, 0x8260}, {0x8279, 0x829A, 0x8279}, {0x829A, 0x829A, 0x8279}, {0x825F, 0x825F, 0x825F},
      {0x8341, 0x8341, 0x8341}, {0xC1, 0xC1, 0xC1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(_mbctolower(c.c), c.lower) << std::hex << c.c;
    EXPECT_EQ(_mbctoupper(c.c), c.upper) << std::hex << c.c;
  }
}

}  // namespace
