// Pool texts: copies, conversions, growable texts and in-place edits.
#include <gtest/gtest.h>

#include <string.h>
#include <string>

#include "kit_handler.h"
#include "kvstg.h"

namespace {

struct PoolTexts : ::testing::Test {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  void TearDown() override { kvstg_end(pool); }
};

TEST_F(PoolTexts, CopiesAreSeparateBlocks) {
  const char text[] = "\x93\xfa\x96\x7b text";  // two double-byte characters
  using Dup = char*(KVAPI*)(KVSTG_POOL*, const char*, KVSTG_SUBPOOL*);
  for (Dup dup : {Dup(kvstg_strdup), Dup(kvstg_strtoansidup), Dup(kvstg_ansitostrdup), Dup(kvstg_printabletostrdup),
                  Dup(kvstg_strtoprintabledup)}) {
    for (KVSTG_SUBPOOL* s : {static_cast<KVSTG_SUBPOOL*>(nullptr), sub}) {
      char* copy = dup(pool, text, s);
      ASSERT_TRUE(copy);
      EXPECT_NE(copy, text);
      EXPECT_STREQ(copy, text);
      EXPECT_GE(kvstg_sz(pool, copy), sizeof text);
      // Blocks as small as the text: the printable copy gave its room back.
      EXPECT_LT(kvstg_sz(pool, copy), 2 * sizeof text);
    }
  }
  EXPECT_EQ(kvstg_strtoprintabledup(pool, nullptr, sub), nullptr);
  EXPECT_EQ(kvstg_printabletostrdup(pool, nullptr, sub), nullptr);
  char* empty = kvstg_strdup(pool, "", nullptr);
  ASSERT_TRUE(empty);
  EXPECT_STREQ(empty, "");
}

TEST_F(PoolTexts, PrintableCopiesInPlace) {
  char dest[32];
  EXPECT_EQ(kvstg_strtoprintable(dest, "a\tb\x82\xa0"), dest);
  EXPECT_STREQ(dest, "a\tb\x82\xa0");
  EXPECT_EQ(kvstg_printabletostr(dest, "\\n"), dest);
  EXPECT_STREQ(dest, "\\n");
}

TEST(GeneralHeapTexts, CopyIntoTheDefaultPool) {
  KVSTG_STAT before, after;
  kvstg_stat(nullptr, &before);
  char* copy = kvstg_strdup_malloc("general");
  ASSERT_TRUE(copy);
  EXPECT_STREQ(copy, "general");
  kvstg_stat(nullptr, &after);
  EXPECT_EQ(after.blocks_in_use, before.blocks_in_use + 1);
  hk_free(copy);
  EXPECT_EQ(kvstg_strdup_malloc(nullptr), nullptr);
}

TEST_F(PoolTexts, WideTextsRoundTrip) {
  // "日本語 abc" in code page 932 and as UTF-16.
  const char mb[] = "\x93\xfa\x96\x7b\x8c\xea abc";
  const WCHAR wide[] = {0x65E5, 0x672C, 0x8A9E, ' ', 'a', 'b', 'c', 0};
  WCHAR* w = kvstg_strtounicodedup(pool, mb, sub);
  ASSERT_TRUE(w);
  EXPECT_EQ(std::u16string(w), std::u16string(wide));
  EXPECT_GE(kvstg_sz(pool, w), sizeof wide);
  char* back = kvstg_unicodetostrdup(pool, w, nullptr);
  ASSERT_TRUE(back);
  EXPECT_STREQ(back, mb);
  WCHAR* empty = kvstg_strtounicodedup(pool, "", nullptr);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty[0], 0);
}

TEST_F(PoolTexts, BuildGrowsByAQuarterAtLeast512PlusTheText) {
  char* buf = nullptr;
  DWORD cap = 0, len = 0;
  ASSERT_EQ(kvstg_str_build(pool, sub, &buf, &cap, &len, "0123456789"), 1);
  EXPECT_EQ(cap, 522u);
  EXPECT_EQ(len, 10u);
  EXPECT_STREQ(buf, "0123456789");
  // Fits without growing while the free room is greater than the text.
  std::string expect = "0123456789";
  std::string chunk(100, 'x');
  for (int i = 0; i < 5; i++) {
    kvstg_str_build(pool, sub, &buf, &cap, &len, chunk.c_str());
    expect += chunk;
  }
  EXPECT_EQ(cap, 522u);
  kvstg_str_build(pool, sub, &buf, &cap, &len, chunk.c_str());
  expect += chunk;
  EXPECT_EQ(cap, 522u + 512 + 100);
  // Past 64,000 bytes of capacity the copy goes on byte by byte.
  std::string piece(997, 'y');
  while (cap <= 200000) {
    DWORD before = cap;
    ASSERT_EQ(kvstg_str_build(pool, sub, &buf, &cap, &len, piece.c_str()), 1);
    expect += piece;
    if (cap != before) {
      DWORD quarter = before / 4 < 512 ? 512 : before / 4;
      EXPECT_EQ(cap, before + quarter + 997);
    }
  }
  EXPECT_EQ(len, expect.size());
  EXPECT_EQ(std::string(buf), expect);
  EXPECT_GE(kvstg_sz(pool, buf), cap);
}

TEST_F(PoolTexts, BuildHugeFollowsTheSameRule) {
  char* buf = nullptr;
  DWORD cap = 0, len = 0;
  kvstg_str_build_huge(pool, nullptr, &buf, &cap, &len, "0123456789");
  EXPECT_EQ(cap, 522u);
  kvstg_str_build_huge(pool, nullptr, &buf, &cap, &len, std::string(600, 'z').c_str());
  EXPECT_EQ(cap, 522u + 512 + 600);
  EXPECT_EQ(len, 610u);
  EXPECT_EQ(std::string(buf), "0123456789" + std::string(600, 'z'));
}

TEST_F(PoolTexts, BuildCharGrowsBy501WhenLessThanTwoBytesAreFree) {
  char* buf = nullptr;
  DWORD cap = 0, len = 0;
  ASSERT_EQ(kvstg_str_build_char(pool, sub, &buf, &cap, &len, 'a'), 1);
  EXPECT_EQ(cap, 501u);
  // Fill up to one free byte, then one more character.
  std::string expect = "a";
  while (cap - len > 1) {
    kvstg_str_build_char(pool, sub, &buf, &cap, &len, 'b');
    expect += 'b';
  }
  EXPECT_EQ(cap, 501u);
  kvstg_str_build_char(pool, sub, &buf, &cap, &len, 'c');
  expect += 'c';
  EXPECT_EQ(cap, 1002u);
  EXPECT_EQ(len, expect.size());
  EXPECT_EQ(std::string(buf), expect);
}

TEST_F(PoolTexts, FailedGrowthKeepsTheText) {
  char* buf = nullptr;
  DWORD cap = 0, len = 0;
  kvstg_str_build(pool, sub, &buf, &cap, &len, "kept");
  char* const old = buf;
  // The sub-pool may take no more memory; the kit reports the failure to the
  // installed handler, which a test cannot answer here.
  kvtest::WithoutKitHandler failure_comes_back;
  hk_pool_set_limit(sub->kitpool, hk_pool_size(sub->kitpool));
  std::string big(100000, 'q');
  EXPECT_EQ(kvstg_str_build(pool, sub, &buf, &cap, &len, big.c_str()), 0);
  EXPECT_EQ(buf, old);
  EXPECT_EQ(cap, 516u);
  EXPECT_EQ(len, 4u);
  EXPECT_STREQ(buf, "kept");
}

TEST(TextEdits, RemoveAndTrimKeepDoubleByteCharactersWhole) {
  // 0x955C is a double-byte character whose trail byte is the backslash.
  struct {
    const char* text;
    char ch;
    const char* removed;
    const char* trimmed;
  } cases[] = {
      {"a,b,,c,,", ',', "abc", "a,b,,c"},
      {"\x95\x5c\\x\\", '\\', "\x95\x5cx", "\x95\x5c\\x"},
      {"\\\\\x95\x5c", '\\', "\x95\x5c", "\\\\\x95\x5c"},
      {"none", 'z', "none", "none"},
      {"", 'a', "", ""},
      {"aaaa", 'a', "", ""},
      {"keep", 0, "keep", "keep"},
  };
  for (auto& c : cases) {
    char buf[32];
    strcpy(buf, c.text);
    EXPECT_EQ(kvstg_str_remove_char(buf, c.ch), buf);
    EXPECT_STREQ(buf, c.removed) << c.text;
    strcpy(buf, c.text);
    EXPECT_EQ(kvstg_str_trim_char(buf, c.ch), buf);
    EXPECT_STREQ(buf, c.trimmed) << c.text;
  }
}

TEST(TextEdits, WordCapitals) {
  struct {
    const char* text;
    const char* capped;
  } cases[] = {
      {"hello-big_world", "Hello Big World"},
      {"ABC def", "Abc Def"},
      {"one\ttwo\nthree\rfour", "One\tTwo\nThree\rFour"},
      {"9lives x1", "9lives X1"},
      // A double-byte character (its trail byte is a letter) does not begin a word.
      {"ab \x83\x41xy", "Ab \x83\x41Xy"},
      {"\x82\x60" "ab", "\x82\x60" "Ab"},
      // Half-width katakana neither.
      {"\xb1" "bc \xb2" "DE", "\xb1" "Bc \xb2" "De"},
      {"", ""},
  };
  for (auto& c : cases) {
    char buf[64];
    strcpy(buf, c.text);
    EXPECT_EQ(kvstg_str_wordcap(buf), buf);
    EXPECT_STREQ(buf, c.capped) << c.text;
  }
  // A lead byte before the terminator ends the walk without reading past it.
  char cut[] = {'a', 'b', ' ', 'c', '\x83', 0, 'z', 0};
  kvstg_str_wordcap(cut);
  EXPECT_STREQ(cut, "Ab C\x83");
  EXPECT_EQ(cut[6], 'z');
}

TEST_F(PoolTexts, FastLengthOfTextsAloneInTheirBlock) {
  for (size_t n = 0; n < 2100; n++) {
    for (KVSTG_SUBPOOL* s : {static_cast<KVSTG_SUBPOOL*>(nullptr), sub}) {
      // The block's room behind the terminator holds no zero.
      char* b = static_cast<char*>(kvstg_alc(pool, n + 1, s));
      memset(b, 0x7F, kvstg_sz(pool, b));
      memset(b, 'a', n);
      b[n] = 0;
      ASSERT_EQ(kvstg_fast_strlen(b), n);
      kvstg_fee(pool, b);
    }
  }
}

}  // namespace
