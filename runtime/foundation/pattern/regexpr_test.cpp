// Pattern compilation and matching, narrow and double-byte-aware forms.
#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "regprog.h"
#include "shregexpr.h"

namespace {

using Units = std::vector<unsigned short>;

// The text in a heap block of exactly its size, so that a read past its
// terminator shows under the address sanitizer.
std::unique_ptr<char[]> exact(const std::string& s) {
  std::unique_ptr<char[]> p(new char[s.size() + 1]);
  memcpy(p.get(), s.c_str(), s.size() + 1);
  return p;
}

// A code page 932 text as 16-bit character units, terminated by 0.
Units units_of(const std::string& s) {
  Units u;
  for (size_t i = 0; i < s.size(); i++) {
    unsigned char c = s[i];
    bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    if (lead && i + 1 < s.size()) {
      u.push_back(static_cast<unsigned short>(c << 8 | static_cast<unsigned char>(s[++i])));
    } else {
      u.push_back(c);
    }
  }
  u.push_back(0);
  return u;
}

int match(const std::string& pattern, const std::string& text) {
  unsigned char prog[512];
  EXPECT_EQ(shregExprCmpl(prog, pattern.c_str(), sizeof prog), SHREGEXPR_OK) << pattern;
  return shregExprMatch(exact(text).get(), prog);
}

int match_w(const std::string& pattern, const std::string& text) {
  unsigned short prog[512];
  EXPECT_EQ(shregExprCmplW(prog, pattern.c_str(), 512), SHREGEXPR_OK) << pattern;
  Units t = units_of(text);
  std::unique_ptr<unsigned short[]> buf(new unsigned short[t.size()]);
  std::copy(t.begin(), t.end(), buf.get());
  return shregExprMatchW(buf.get(), prog);
}

// Compiles into a buffer of the given size inside a larger one filled with a
// guard value; returns the result and the program, and fails the test when
// anything at or behind the size changed.
template <class Unit>
std::pair<int, std::vector<unsigned>> compile_guarded(const std::string& pattern, int size) {
  constexpr int kRoom = 1200;
  constexpr Unit kGuard = static_cast<Unit>(0xA5A5);
  std::vector<Unit> buf(kRoom, kGuard);
  int r;
  if constexpr (sizeof(Unit) == 1) {
    r = shregExprCmpl(buf.data(), pattern.c_str(), size);
  } else {
    r = shregExprCmplW(buf.data(), pattern.c_str(), size);
  }
  for (int i = size < 0 ? 0 : size; i < kRoom; i++) {
    if (buf[i] != kGuard) {
      ADD_FAILURE() << "unit " << i << " written outside a buffer of " << size << " for " << pattern;
      break;
    }
  }
  std::vector<unsigned> prog;
  if (r == SHREGEXPR_OK) {
    size_t i = 0;
    while (i + 1 < buf.size() && !(buf[i] == RX_END && buf[i + 1] == 0)) i++;
    prog.assign(buf.begin(), buf.begin() + i + 2);
  }
  return {r, prog};
}

struct CompileCase {
  std::string pattern;
  int size;
  int result;
  std::vector<unsigned> program;  // when given (the result is 0)
};

void check_compile(const std::vector<CompileCase>& cases, bool wide) {
  for (const CompileCase& c : cases) {
    auto [r, prog] = wide ? compile_guarded<unsigned short>(c.pattern, c.size)
                          : compile_guarded<unsigned char>(c.pattern, c.size);
    EXPECT_EQ(r, c.result) << c.pattern << " into " << c.size;
    if (!c.program.empty()) {
      EXPECT_EQ(prog, c.program) << c.pattern;
    }
  }
}

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; i++) r += s;
  return r;
}

TEST(RegExprCompile, ProgramsAndResults) {
  check_compile(
      {
          {".*", 64, 0, {7, 4, 11, 11, 0}},
          {"a*", 5, 1, {}},
          {"a*", 6, 0, {7, 1, 'a', 11, 11, 0}},
          {"*a", 64, 5, {}},
          {"[a-z", 64, 2, {}},
          {"x[]y", 64, 0, {1, 'x', 5, 1, 1, 'y', 11, 0}},
          {"^ab$", 64, 0, {2, 1, 'a', 1, 'b', 3, 11, 0}},
          {"[^0-9]", 64, 0, {6, 4, 10, '0', '9', 11, 0}},
          {"b+", 64, 0, {8, 1, 'b', 11, 11, 0}},
          {"a?", 64, 0, {9, 1, 'a', 11, 11, 0}},
          {"[xy]*z", 64, 0, {7, 5, 3, 'x', 'y', 11, 1, 'z', 11, 0}},
          {"", 2, 0, {11, 0}},
          {"", 1, 1, {}},
          {"", 0, 1, {}},
          {"", -4, 1, {}},
          // nothing to repeat
          {"+", 64, 5, {}},
          {"^*", 64, 5, {}},
          {"$?", 64, 5, {}},
          {"a**", 64, 5, {}},
          {"a?+", 64, 5, {}},
          // classes: "\" inside, "-" as a character, unterminated forms
          {"[a\\", 64, 2, {}},
          {"[\\", 64, 2, {}},
          {"[", 64, 2, {}},
          {"[^", 64, 2, {}},
          {"[a-\\", 64, 2, {}},
          {"[a-", 64, 2, {}},
          {"[a-]", 64, 0, {5, 3, 'a', '-', 11, 0}},
          {"[-a]", 64, 0, {5, 3, '-', 'a', 11, 0}},
          {"[a-c-e]", 64, 0, {5, 6, 10, 'a', 'c', '-', 'e', 11, 0}},
          {"[a\\-c]", 64, 0, {5, 4, 'a', '-', 'c', 11, 0}},
          {"[\\]\\\\]", 64, 0, {5, 3, ']', '\\', 11, 0}},
          {"[a-\\]]", 64, 0, {5, 4, 10, 'a', ']', 11, 0}},
          {"[^]", 64, 0, {6, 1, 11, 0}},
          {"[^^]", 64, 0, {6, 2, '^', 11, 0}},
          // a member of the value of the range code is stored as a range
          {"[\n]", 64, 0, {5, 4, 10, '\n', '\n', 11, 0}},
          {"[\n-\r]", 64, 0, {5, 4, 10, '\n', '\r', 11, 0}},
          // escapes outside classes; a backslash at the end ends the pattern
          {"\\*\\[\\a", 64, 0, {1, '*', 1, '[', 1, 'a', 11, 0}},
          {"ab\\", 64, 0, {1, 'a', 1, 'b', 11, 0}},
          // a class count is one byte: 254 members fit, 255 do not
          {"[" + repeat("a", 254) + "]", 300, 0, {}},
          {"[" + repeat("a", 255) + "]", 300, 3, {}},
          {"[" + repeat("a", 255) + "]", 100, 1, {}},
          {"[" + repeat("a", 255), 300, 2, {}},
      },
      false);
  auto [r, prog] = compile_guarded<unsigned char>("[" + repeat("a", 254) + "]", 300);
  ASSERT_EQ(r, SHREGEXPR_OK);
  EXPECT_EQ(prog[1], 255u);
  EXPECT_EQ(prog.size(), 258u);  // code, count, body, end
}

// Every buffer smaller than the program gives 1 and is never written past
// its size; a pattern of n plain characters needs exactly 2n + 2.
TEST(RegExprCompile, BufferSizeIsNeverExceeded) {
  const char* patterns[] = {"abc", "a*b+c?", "^[^0-9a-f]*x$", "[ab]+[\\]-]?.", "a\\*", "\x83\x41?[\x95\x5C-\x95\x60]"};
  for (const char* p : patterns) {
    for (bool wide : {false, true}) {
      auto full = wide ? compile_guarded<unsigned short>(p, 1000) : compile_guarded<unsigned char>(p, 1000);
      ASSERT_EQ(full.first, SHREGEXPR_OK) << p;
      const int need = static_cast<int>(full.second.size());
      for (int size = 0; size <= need; size++) {
        auto r = wide ? compile_guarded<unsigned short>(p, size) : compile_guarded<unsigned char>(p, size);
        EXPECT_EQ(r.first, size < need ? SHREGEXPR_NO_ROOM : SHREGEXPR_OK) << p << " into " << size;
      }
    }
  }
  EXPECT_EQ(compile_guarded<unsigned char>("abc", 8).first, SHREGEXPR_OK);
  EXPECT_EQ(compile_guarded<unsigned char>("abc", 7).first, SHREGEXPR_NO_ROOM);
}

struct MatchCase {
  std::string pattern;
  std::string text;
  int count;
};

TEST(RegExprMatch, Counts) {
  const MatchCase cases[] = {
      {".*", "abc", 1},
      {".*", "x", 1},
      {".*", "", 0},
      {"a*", "", 0},
      {"x[]y", "xy", 0},
      {"x[]y", "x]y", 0},
      {"x[]y", "x[]y", 0},
      {"^ab$", "ab", 1},
      {"^ab$", "cab", 0},
      {"^ab$", "abc", 0},
      {"[^0-9]", "123", 0},
      {"[^0-9]", "1a2", 1},
      {"[^0-9]", "a1b", 2},
      {"b+", "abbbc", 1},
      {"a", "banana", 3},
      {"ana", "banana", 1},  // matches do not overlap
      {"ab*", "abbab", 2},
      {"^a", "aa", 1},
      // an empty match counts and ends the search
      {"a*", "b", 1},
      {"a*", "aab", 2},
      {"a*", "aa", 1},
      {"a?", "ba", 1},
      // the end of the text is tried when the last character gave no match
      {"$", "abc", 1},
      {"x*$", "ab", 1},
      {"b$", "ab", 1},
      {"b$", "ba", 0},
      {"a*$", "aba", 1},
      // anchors inside the pattern
      {"a$b", "a$b", 0},
      {"a^b", "a^b", 0},
      {"x*^a", "a", 1},
      // backtracking
      {"a.*b", "axxbyyb", 1},
      {".*b.*b", "abab", 1},
      {"a+ab", "aaab", 1},
      {"a+a", "a", 0},
      {"a?ab", "ab", 1},
      {"a?b", "aab", 1},
      {"^a?b", "aab", 0},
      {"[ab]*bc", "ababbc", 1},
      // classes
      {"[a-]", "-", 1},
      {"[a-c-e]", "d", 0},
      {"[a-c-e]", "-", 1},
      {"[a-c-e]", "e", 1},
      {"[z-a]", "amz", 0},
      {"[^]", "q", 1},
      {"[^]", "", 0},
      {"a[^b]", "a", 0},  // a class never takes the end of the text
      {"a[^b]", "ac", 1},
      {"[\\]]", "]", 1},
      {"[\n]", "a\nb", 1},
      {"[\n]", "ab", 0},
      {"[\nz]", "z", 1},
      {"[\x80-\xff]", "\xe9", 1},  // class members compare as unsigned bytes
      {"[\x80-\xff]", "a", 0},
      {"[^\x80-\xff]", "\xe9", 0},
      {"\xe9+", "a\xe9\xe9", 1},
      // literal metacharacters
      {"\\.", "a.b", 1},
      {"\\.", "ab", 0},
      {"a\\*", "aaa*", 1},
      {"ab\\", "ab", 1},
  };
  for (const MatchCase& c : cases) EXPECT_EQ(match(c.pattern, c.text), c.count) << c.pattern << " on " << c.text;
}

// "ア" is 0x83 0x41 (its trail byte is 'A'); "表" is 0x95 0x5C and "ソ" 0x83 0x5C
// (their trail byte is '\'); "カ" is 0x83 0x4A, "ン" 0x83 0x93.
TEST(RegExprCompileW, DoubleByteCharactersAreOneUnit) {
  check_compile(
      {
          {"\x83\x41?", 64, 0, {9, 1, 0x8341, 11, 11, 0}},
          {"\x95\x5C", 64, 0, {1, 0x955C, 11, 0}},
          {"\x83\x5C+", 64, 0, {8, 1, 0x835C, 11, 11, 0}},
          {"[\x95\x5C]", 64, 0, {5, 2, 0x955C, 11, 0}},
          {"[\x83\x41-\x83\x93]", 64, 0, {5, 4, 10, 0x8341, 0x8393, 11, 0}},
          {"\\\x83\x41", 64, 0, {1, 0x8341, 11, 0}},
          {"\xb1.", 64, 0, {1, 0xB1, 4, 11, 0}},  // half-width katakana is single-byte
          {"a\x83", 64, 0, {1, 'a', 11, 0}},      // a lead byte at the end is no character
          {"[a\x83", 64, 2, {}},
          {".*", 5, 0, {7, 4, 11, 11, 0}},
          {"a*", 5, 1, {}},
          {"*a", 64, 5, {}},
          {"[a-z", 64, 2, {}},
          {"[\n]", 64, 0, {5, 4, 10, '\n', '\n', 11, 0}},
          {"[" + repeat("\x83\x41", 254) + "]", 300, 0, {}},
          {"[" + repeat("\x83\x41", 255) + "]", 300, 3, {}},
          {"[" + repeat("\x83\x41", 251) + "a-b]", 300, 0, {}},
          {"[" + repeat("\x83\x41", 252) + "a-b]", 300, 3, {}},
      },
      true);
  // The same bytes in the narrow form: the trail byte is a character.
  check_compile(
      {
          {"\x83\x41?", 64, 0, {1, 0x83, 9, 1, 0x41, 11, 11, 0}},
          {"\x95\x5C", 64, 0, {1, 0x95, 11, 0}},
          {"[\x95\x5C]", 64, 2, {}},
      },
      false);
}

TEST(RegExprMatchW, Counts) {
  const MatchCase cases[] = {
      {"x\x83\x41?y", "xy", 1},
      {"x\x83\x41?y", "x\x83\x41y", 1},
      {"x\x83\x41?y", "x\x83y", 0},
      {"\x95\x5C", "a\x95\x5C\x95\x5C", 2},
      {"\x95\x5C", "\x95\x5D", 0},
      {"\x83\x5C+", "\x83\x5C\x83\x5C", 1},
      {"a.b", "a\x83\x41" "b", 1},
      {"a..b", "a\x83\x41" "b", 0},
      {"[\x83\x41-\x83\x93]", "\x83\x4A", 1},
      {"[\x83\x41-\x83\x93]", "a", 0},
      {"[^\x83\x41-\x83\x93]", "\x83\x4A", 0},
      {"[^\x83\x41-\x83\x93]", "\x83\x4A" "b", 1},
      {"^\x83\x41*$", "\x83\x41\x83\x41", 1},
      {"^\x83\x41*$", "\x83\x41" "A", 0},
      {"\xb1", "\xb1\xb1", 2},
      {"[^]", "", 0},
      {"a*", "b", 1},
      {"b+", "abbbc", 1},
      {"$", "ab", 1},
  };
  for (const MatchCase& c : cases) EXPECT_EQ(match_w(c.pattern, c.text), c.count) << c.pattern << " on " << c.text;
  // In the narrow form the trail byte alone is optional.
  EXPECT_EQ(match("x\x83\x41?y", "x\x83y"), 1);
}

}  // namespace
