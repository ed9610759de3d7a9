// The matcher against the C library's POSIX extended regular expressions, on
// random patterns and texts from a fixed seed: whether a text matches must be
// the same. Texts are never empty (an empty text never matches here).
//
// Each construct is generated as a pair: its form in this pattern language
// and its POSIX form. Constructs POSIX cannot state the same way stay out and
// are covered by the tables of regexpr_test.cpp: the empty class "[]",
// reversed ranges, ranges whose ends are metacharacters, "-" right behind a
// range, a backslash at the end of the pattern, double-byte characters.
// The C library lets "^" and "$" match next to a newline even without
// REG_NEWLINE, so texts for patterns with anchors hold no newline.
#include <gtest/gtest.h>
#include <regex.h>

#include <random>
#include <string>
#include <vector>

#include "shregexpr.h"

namespace {

constexpr int kPatterns = 25000;
constexpr int kTextsPerPattern = 4;

// Characters of patterns and texts; the plain letters come often so that
// matches are frequent. 0xB1 and 0xB3 are single-byte in code page 932, and
// above 0x7F.
const std::string kTextChars = "aaaabbbbccc-]^$.\\[*+?(){}|\n\xb1\xb3";
const std::string kClassChars = "abc-]^\\[.*$+?(|\n\xb1";
// Metacharacters of this language outside classes, and of POSIX ERE.
const std::string kOwnMeta = "\\.[^$*+?";
const std::string kPosixMeta = "\\.[^$*+?(){|";

struct Gen {
  std::mt19937 rng{20240917};
  int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  char pick(const std::string& s) { return s[below(static_cast<int>(s.size()))]; }
};

struct Pair {
  std::string own;
  std::string posix;
  bool anchors = false;
};

Pair literal(Gen& g) {
  char c = g.pick(kTextChars);
  Pair p;
  p.own = kOwnMeta.find(c) != std::string::npos || g.chance(20) ? std::string("\\") + c : std::string(1, c);
  p.posix = kPosixMeta.find(c) != std::string::npos ? std::string("\\") + c : std::string(1, c);
  return p;
}

// A class. Its POSIX form puts "]" first, "[" and "^" behind the plain
// members and "-" last, which is where POSIX brackets read them literally.
Pair klass(Gen& g) {
  const bool negated = g.chance(30);
  const int members = negated ? g.below(4) : 1 + g.below(4);
  std::string own = negated ? "[^" : "[", plain;
  bool rbracket = false, lbracket = false, caret = false, dash = false;
  for (int i = 0; i < members; i++) {
    const bool first = i == 0, last = i == members - 1;
    if (g.chance(30)) {
      static const char* const ranges[][2] = {{"a", "c"}, {"b", "b"}, {"a", "d"}, {"0", "9"}, {"\xb0", "\xb5"}};
      const auto& r = ranges[g.below(5)];
      own += (g.chance(20) ? "\\" : "") + std::string(r[0]) + "-" + (g.chance(20) ? "\\" : "") + r[1];
      plain += std::string(r[0]) + "-" + r[1];
      continue;
    }
    const char c = g.pick(kClassChars);
    switch (c) {
      case ']':
        own += "\\]";
        rbracket = true;
        break;
      case '\\':
        own += "\\\\";
        plain += '\\';
        break;
      case '-':  // a character of its own when first or last, else escaped
        own += first || last ? "-" : "\\-";
        dash = true;
        break;
      case '^':  // negates only right behind "["
        own += first && !negated ? "\\^" : "^";
        caret = true;
        break;
      case '[':
        own += "[";
        lbracket = true;
        break;
      default:
        own += (g.chance(20) ? "\\" : "") + std::string(1, c);
        plain += c;
        break;
    }
  }
  own += "]";
  if (negated && members == 0) return {own, "."};
  std::string body = std::string(rbracket ? "]" : "") + plain + (lbracket ? "[" : "");
  if (caret && body.empty() && !negated) {
    if (!dash) return {own, "\\^"};
    return {own, "[-^]"};
  }
  return {own, std::string(negated ? "[^" : "[") + body + (caret ? "^" : "") + (dash ? "-" : "") + "]"};
}

Pair pattern(Gen& g) {
  Pair p;
  const int items = 1 + g.below(6);
  for (int i = 0; i < items; i++) {
    const int kind = g.below(100);
    if (kind < 10) {
      const char* a = g.chance(50) ? "^" : "$";
      p.own += a;
      p.posix += a;
      p.anchors = true;
      continue;
    }
    Pair item = kind < 50 ? literal(g) : kind < 65 ? Pair{".", "."} : klass(g);
    if (g.chance(40)) {
      const char r = "*+?"[g.below(3)];
      item.own += r;
      item.posix += r;
    }
    p.own += item.own;
    p.posix += item.posix;
  }
  return p;
}

std::string text(Gen& g, bool newlines) {
  std::string t;
  const int n = 1 + g.below(10);
  while (static_cast<int>(t.size()) < n) {
    const char c = g.pick(kTextChars);
    if (c != '\n' || newlines) t += c;
  }
  return t;
}

std::vector<unsigned short> units(const std::string& s) {
  std::vector<unsigned short> u(s.begin(), s.end());
  for (auto& x : u) x &= 0xFF;
  u.push_back(0);
  return u;
}

TEST(RegExprPosix, MatchesAgreeOnRandomPatterns) {
  Gen g;
  int matched = 0, mismatches = 0;
  for (int i = 0; i < kPatterns && mismatches < 20; i++) {
    const Pair p = pattern(g);
    unsigned char prog[256];
    unsigned short wprog[256];
    ASSERT_EQ(shregExprCmpl(prog, p.own.c_str(), sizeof prog), SHREGEXPR_OK) << p.own;
    ASSERT_EQ(shregExprCmplW(wprog, p.own.c_str(), 256), SHREGEXPR_OK) << p.own;
    regex_t re;
    ASSERT_EQ(regcomp(&re, p.posix.c_str(), REG_EXTENDED | REG_NOSUB), 0) << p.posix << " for " << p.own;
    for (int k = 0; k < kTextsPerPattern; k++) {
      const std::string t = text(g, !p.anchors);
      const bool posix = regexec(&re, t.c_str(), 0, nullptr, 0) == 0;
      const bool own = shregExprMatch(t.c_str(), prog) > 0;
      const bool own_w = shregExprMatchW(units(t).data(), wprog) > 0;
      matched += posix;
      if (own != posix || own_w != posix) {
        mismatches++;
        ADD_FAILURE() << "pattern \"" << p.own << "\" (POSIX \"" << p.posix << "\") on \"" << t << "\": narrow "
                      << own << ", 16-bit " << own_w << ", POSIX " << posix;
      }
    }
    regfree(&re);
  }
  // Both outcomes must be well represented for the comparison to mean much.
  const int total = kPatterns * kTextsPerPattern;
  EXPECT_GT(matched, total / 5);
  EXPECT_LT(matched, total * 4 / 5);
}

}  // namespace
