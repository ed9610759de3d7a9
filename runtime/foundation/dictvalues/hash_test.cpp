// Buckets of keys: the window of a text key and case folding.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "dicthash.h"
#include "kvcrt.h"

namespace {

// Large enough that a bucket is the plain byte sum of the window.
constexpr ULONG kWide = 1000000;

ULONG bucket(const std::string& text, ULONG buckets, bool nocase) {
  return dict_text_bucket(text.c_str(), text.size(), buckets, nocase);
}

struct WindowCase {
  const char* name;
  std::string text;
  bool nocase;
  ULONG sum;
};

const WindowCase kWindows[] = {
    {"empty key", "", false, 0},
    {"one byte is its own window", "a", false, 'a'},
    {"short key from its middle", "abcd", false, 'c' + 'd'},
    {"odd length keeps the longer half", "abcde", false, 'c' + 'd' + 'e'},
    {"21 bytes hash the last 11", std::string(10, 'A') + std::string(11, 'b'), false, 11 * 'b'},
    {"22 bytes hash 10 from byte 11", std::string(11, 'A') + std::string(10, 'b') + "c", false, 10 * 'b'},
    {"long key stops after 10 bytes", std::string(20, 'A') + std::string(10, 'b') + std::string(10, 'c'), false,
     10 * 'b'},
    {"case kept", "xxAB", false, 'A' + 'B'},
    {"case folded", "xxAB", true, 'a' + 'b'},
    // The middle byte 0x82 is the trail of 0x83 0x82: the window begins with
    // the whole character, and 'A' after it is a character of its own.
    {"window begins on the lead byte",
     "x\x83\x82"
     "A",
     true, 0x83 + 0x82 + 'a'},
    {"full-width letter folded", "\x82\x60", true, 0x82 + 0x81},
};

TEST(DictHash, WindowTable) {
  for (const WindowCase& c : kWindows) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.sum, bucket(c.text, kWide, c.nocase));
    EXPECT_EQ(c.sum % 7, bucket(c.text, 7, c.nocase));
  }
}

TEST(DictHash, KeysEqualWithoutCaseShareTheBucket) {
  const char* pairs[][2] = {
      {"Customer", "cUSTOMER"},
      {"x\x83\x82"
       "A",
       "x\x83\x82"
       "a"},                     // a trail byte in the lead range at the middle
      {"\x82\x60", "\x82\x81"},  // full-width A and a
      {"abc\x82\x60\x82\x61xyz", "ABC\x82\x81\x82\x82XYZ"},
      {"\x88\x9f\x88\x9fKEY-long-enough-for-a-window", "\x88\x9f\x88\x9fkey-LONG-enough-for-a-window"},
  };
  for (auto& p : pairs) {
    SCOPED_TRACE(p[0]);
    ASSERT_EQ(0, _mbsicmp(reinterpret_cast<const unsigned char*>(p[0]), reinterpret_cast<const unsigned char*>(p[1])));
    for (ULONG buckets : {1ul, 7ul, 121ul, kWide})
      EXPECT_EQ(bucket(p[0], buckets, true), bucket(p[1], buckets, true)) << buckets;
  }
}

}  // namespace
