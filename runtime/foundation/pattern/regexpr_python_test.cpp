// Compilation results and match counts of random patterns on random texts,
// compared with Python's re by the checker beside this test, which reads the
// pattern by the language's own rules and counts matches as the search does.
// Patterns are short byte strings rich in metacharacters, so that invalid
// ones and every construct come often; double-byte characters appear in both
// forms (in the narrow form their bytes are two characters).
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "shregexpr.h"

namespace {

constexpr int kPatterns = 6000;
constexpr int kTextsPerPattern = 4;

// Pieces of patterns: "ア" 0x83 0x41 and "ソ" 0x83 0x5C (trail bytes 'A' and
// '\'), a lone lead byte, and half-width katakana 0xB1, which is single-byte.
const std::vector<std::string> kPatternPieces = {
    "a", "a", "a", "b", "b", "c", "A", "\\", "\\", ".", "[", "[", "]", "]", "^", "^", "$", "-", "-",
    "*", "*", "+", "?", "\n", "\x83\x41", "\x83\x5C", "\x83", "\xb1", "\xe9"};
// Characters of texts as 16-bit units; the narrow form takes their bytes.
const std::vector<unsigned> kTextUnits = {'a', 'a', 'a', 'b', 'b', 'c', 'A', '\\', ']', '-', '^', '$',
                                          '\n', 0x83, 0xB1, 0xE9, 0x8341, 0x835C};

struct Gen {
  std::mt19937 rng{20261227};
  int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
};

std::string hex(const std::vector<unsigned>& values, int digits) {
  std::string h = "x";
  char buf[8];
  for (unsigned v : values) {
    snprintf(buf, sizeof buf, "%0*x", digits, v);
    h += buf;
  }
  return h;
}

std::vector<unsigned> bytes_of(const std::vector<unsigned>& units) {
  std::vector<unsigned> b;
  for (unsigned u : units) {
    if (u > 0xFF) b.push_back(u >> 8);
    b.push_back(u & 0xFF);
  }
  return b;
}

// One line for the checker: the compile result of the form, and the count
// for the text when the pattern compiled.
void write_case(FILE* f, bool wide, const std::string& pattern, const std::vector<unsigned>& text) {
  std::vector<unsigned> pattern_bytes;
  for (unsigned char b : pattern) pattern_bytes.push_back(b);
  std::vector<unsigned> chars = wide ? text : bytes_of(text);
  std::string count = "-";
  int r;
  if (wide) {
    unsigned short prog[1024];
    r = shregExprCmplW(prog, pattern.c_str(), 1024);
    std::vector<unsigned short> t(chars.begin(), chars.end());
    t.push_back(0);
    if (r == SHREGEXPR_OK) count = std::to_string(shregExprMatchW(t.data(), prog));
  } else {
    unsigned char prog[1024];
    r = shregExprCmpl(prog, pattern.c_str(), sizeof prog);
    std::string t(chars.begin(), chars.end());
    if (r == SHREGEXPR_OK) count = std::to_string(shregExprMatch(t.c_str(), prog));
  }
  for (unsigned& b : chars) b &= wide ? 0xFFFF : 0xFF;
  fprintf(f, "%c %s %d %s %s\n", wide ? 'w' : 'n', hex(pattern_bytes, 2).c_str(), r,
          hex(chars, wide ? 4 : 2).c_str(), count.c_str());
}

TEST(RegExprPython, CompileResultsAndCountsAgreeWithRe) {
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is missing";
  const char* dir = getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/kvregexXXXXXX";
  int fd = mkstemp(path.data());
  ASSERT_GE(fd, 0);
  FILE* f = fdopen(fd, "w");
  ASSERT_NE(f, nullptr);
  Gen g;
  for (int i = 0; i < kPatterns; i++) {
    std::string pattern;
    for (int n = 1 + g.below(9); n > 0; n--) pattern += kPatternPieces[g.below(static_cast<int>(kPatternPieces.size()))];
    for (int k = 0; k < kTextsPerPattern; k++) {
      std::vector<unsigned> text;
      for (int n = g.below(9); n > 0; n--) text.push_back(kTextUnits[g.below(static_cast<int>(kTextUnits.size()))]);
      write_case(f, false, pattern, text);
      write_case(f, true, pattern, text);
    }
  }
  fclose(f);
  std::string command = "python3 '" KV_SOURCE_DIR "/regexpr_check.py' '" + path + "'";
  int rc = std::system(command.c_str());
  unlink(path.c_str());
  EXPECT_EQ(rc, 0) << "the checker's lines above name the disagreements";
}

}  // namespace
