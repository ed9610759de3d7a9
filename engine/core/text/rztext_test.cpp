// Growable texts, hash sizes, word lookup and quoting for the syntax.
#include <gtest/gtest.h>

#include <string.h>
#include <string>
#include <vector>

#include "core/api/rztext.h"
#include "shtoken.h"

namespace {

struct Pool : ::testing::Test {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  void TearDown() override { kvstg_end(pool); }
};

using Append = int (*)(KVSTG_POOL*, KVSTG_SUBPOOL*, char**, int32_t*, int32_t*, const char*);

struct Growth {
  int32_t capacity;  // before the append (0: an empty buffer)
  int32_t length;
  size_t appended;   // bytes appended
  int32_t grown;     // capacity afterwards
};

// A buffer holding length bytes of text in a block of the capacity.
RZ_TEXTBUF filled(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int32_t capacity, int32_t length) {
  RZ_TEXTBUF b = {nullptr, capacity, length};
  if (capacity) {
    b.text = static_cast<char*>(kvstg_alc(pool, capacity, sub));
    memset(b.text, 'q', length);
    b.text[length] = 0;
  }
  return b;
}

TEST_F(Pool, TextsGrowByAQuarterAtLeast512PlusTheText) {
  const Growth cases[] = {
      {0, 0, 3, 515},         // 0 + 512 + 3
      {4000, 3990, 10, 5010}, // 4000 + 1000 + 10
      {515, 3, 511, 515},     // the text and its NUL fit
      {515, 514, 1, 1028},    // no room for the NUL: 515 + 512 + 1
      {2047, 2047 - 600, 600, 2047 + 512 + 600},
      {2048, 2048 - 600, 600, 2048 + 512 + 600},  // a quarter, 512, is the least growth
      {2052, 2052 - 600, 600, 2052 + 513 + 600},
      {0, 0, 0, 512},         // the first append makes the text even when empty
  };
  for (Append append : {Append(rzTextAppend), Append(rzTextAppendAt)}) {
    for (const Growth& c : cases) {
      SCOPED_TRACE(std::to_string(c.capacity) + "/" + std::to_string(c.length) + "+" + std::to_string(c.appended));
      RZ_TEXTBUF b = filled(pool, sub, c.capacity, c.length);
      std::string expected = std::string(c.length, 'q') + std::string(c.appended, 'x');
      ASSERT_EQ(append(pool, sub, &b.text, &b.capacity, &b.length, std::string(c.appended, 'x').c_str()), 1);
      EXPECT_EQ(b.capacity, c.grown);
      EXPECT_EQ(b.length, static_cast<int32_t>(expected.size()));
      EXPECT_EQ(b.text, expected);
      EXPECT_GE(kvstg_sz(pool, b.text), static_cast<DWORD>(b.capacity));
    }
  }
}

TEST_F(Pool, RepeatedAppendsKeepTheTextWithItsDoubleByteCharacters) {
  const char piece[] = "\x83\x5C\x95\x5C abc \x81\x7E";  // ソ表 abc ×
  std::vector<int32_t> capacities;
  RZ_TEXTBUF b = {nullptr, 0, 0};
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(rzTextAppend(pool, sub, &b.text, &b.capacity, &b.length, piece), 1);
    expected += piece;
    if (capacities.empty() || capacities.back() != b.capacity) capacities.push_back(b.capacity);
  }
  EXPECT_EQ(b.text, expected);
  EXPECT_EQ(b.length, static_cast<int32_t>(expected.size()));
  // 11 bytes a piece: 0 + 512 + 11, then each growth adds max(capacity / 4, 512) + 11.
  EXPECT_EQ(capacities, (std::vector<int32_t>{523, 1046, 1569, 2092, 2626, 3293, 4127}));
  // A null string appends nothing.
  ASSERT_EQ(rzTextAppend(pool, sub, &b.text, &b.capacity, &b.length, nullptr), 1);
  EXPECT_EQ(b.text, expected);
  RZ_TEXTBUF empty = {nullptr, 0, 0};
  ASSERT_EQ(rzTextAppendAt(pool, nullptr, &empty.text, &empty.capacity, &empty.length, nullptr), 1);
  EXPECT_STREQ(empty.text, "");
}

TEST_F(Pool, ACharacterGrowsTheTextBy501WhenOneByteIsFree) {
  RZ_TEXTBUF b = {nullptr, 0, 0};
  ASSERT_EQ(rzTextAppendChar(pool, sub, &b.text, &b.capacity, &b.length, 'a'), 1);
  EXPECT_EQ(b.capacity, 501);
  std::string expected = "a";
  while (b.length < 499) {
    ASSERT_EQ(rzTextAppendChar(pool, sub, &b.text, &b.capacity, &b.length, 'b'), 1);
    expected += 'b';
  }
  EXPECT_EQ(b.capacity, 501);  // two bytes free: the character and its NUL fit
  ASSERT_EQ(rzTextAppendChar(pool, sub, &b.text, &b.capacity, &b.length, '\x83'), 1);
  EXPECT_EQ(b.capacity, 501);
  ASSERT_EQ(rzTextAppendChar(pool, sub, &b.text, &b.capacity, &b.length, '\x5C'), 1);
  EXPECT_EQ(b.capacity, 1002);
  expected += "\x83\x5C";
  EXPECT_EQ(b.length, 501);
  EXPECT_EQ(b.text, expected);
}

TEST(HashSize, IsTheFirstPrimeAboveTheCount) {
  const int32_t cases[][2] = {{-5, 7},    {0, 7},     {6, 7},     {7, 13},        {500, 509},     {503, 509},
                              {508, 509}, {509, 761}, {1250, 1531}, {16380, 16381}, {16381, 16381}, {20000, 16381}};
  for (const auto& c : cases) EXPECT_EQ(rzHashSize(c[0]), c[1]) << c[0];
}

TEST(LookupWord, FindsNamesWithoutCaseAndDoubleByteCharactersWhole) {
  // Sorted without regard to case; the two katakana differ only in a trail
  // byte that is the letter A or a.
  const RZ_NAME_TOKEN names[] = {{"ARROW!", 1}, {"Beam!", 2}, {"HAND", 3}, {"HELP!", 14}, {"NO!", 12},
                                 {"\x83\x41", 20}, {"\x83\x61", 21}};
  const int16_t count = sizeof names / sizeof names[0];
  struct Case {
    const char* word;
    int16_t id;
  };
  const Case cases[] = {{"arrow!", 1}, {"BEAM!", 2}, {"Help!", 14}, {"hand", 3}, {"no!", 12},
                        {"\x83\x41", 20}, {"\x83\x61", 21}, {"help", -1}, {"no", -1}, {"HAND!", -1},
                        {"", -1}, {" NO!", -1}};
  for (const Case& c : cases) EXPECT_EQ(rzLookupWord(c.word, names, count), c.id) << c.word;
  EXPECT_EQ(rzLookupWord("NO!", names, 0), -1);
  EXPECT_EQ(rzLookupWord("NO!", names, -3), -1);
  EXPECT_EQ(rzLookupWord(nullptr, names, count), -1);
}

// The text as the tokenizer reads it back from between double quotes.
std::string read_back(KVSTG_POOL* pool, const std::string& quoted) {
  std::string syntax = "\"" + quoted + "\" next";
  SH_TOKEN_STATE* s = shtokenInit(pool, nullptr, syntax.c_str());
  SH_TOKEN_VALUE* v = shtoken(s, SH_TOKEN_STRING);
  std::string out = v ? v->text : "(no string)";
  SH_TOKEN_VALUE* after = shtoken(s, SH_TOKEN_NAME);
  if (!after || strcmp(after->text, "next") != 0) out += "(the string did not end at its quote)";
  kvstg_fee(pool, v);
  kvstg_fee(pool, after);
  shtokenEnd(s);
  return out;
}

TEST_F(Pool, QuotingEscapesSingleBytesAndLeavesDoubleByteCharactersWhole) {
  struct Case {
    const char* text;
    const char* quoted;
    const char* read;  // as read back, when it differs from the text
  };
  const Case cases[] = {
      {"", "", nullptr},
      {"plain text", "plain text", nullptr},
      {"a\"b", "a~\"b", nullptr},
      {"C:\\dir\\", "C:~\\dir~\\", nullptr},
      {"~n~~", "~~n~~~~", nullptr},
      {"\x83\x5C", "\x83\x5C", nullptr},                            // ソ
      {"\x95\x5C\x81\x7E", "\x95\x5C\x81\x7E", nullptr},            // 表×
      {"\\\x83\x5C\\", "~\\\x83\x5C~\\", nullptr},                  // \ソ\ .
      {"~\x81\x7E~", "~~\x81\x7E~~", nullptr},                      // ~×~
      {"\"\x95\x5C\"", "~\"\x95\x5C~\"", nullptr},                  // "表"
      {"\x83\x5C\x5C", "\x83\x5C~\\", nullptr},                     // ソ and a backslash
      {"\xB1\\", "\xB1~\\", nullptr},                               // a half-width kana is one byte
      {"\x83\"x", "\x83\"x", nullptr},                              // a lead byte takes the next byte
      {"ab\x83", "ab", "ab"},                                       // a lead byte at the end is no character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char* quoted = rzSyntaxQuote(pool, sub, c.text);
    ASSERT_TRUE(quoted);
    EXPECT_STREQ(quoted, c.quoted);
    EXPECT_EQ(read_back(pool, quoted), c.read ? c.read : c.text);
  }
  char* none = rzSyntaxQuote(pool, sub, nullptr);
  ASSERT_TRUE(none);
  EXPECT_STREQ(none, "");
}

}  // namespace
