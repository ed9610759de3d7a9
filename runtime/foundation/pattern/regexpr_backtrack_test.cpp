// Patterns whose repetitions could give characters back in exponentially many
// ways: the answers come at once and are those of greedy backtracking. (The
// test program's time-out catches a matcher that tries every way.)
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shregexpr.h"

namespace {

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; i++) r += s;
  return r;
}

int count(const std::string& pattern, const std::string& text) {
  std::vector<unsigned char> prog(2 * pattern.size() + 2 * 256);
  EXPECT_EQ(shregExprCmpl(prog.data(), pattern.c_str(), static_cast<int>(prog.size())), SHREGEXPR_OK) << pattern;
  return shregExprMatch(text.c_str(), prog.data());
}

int count_w(const std::string& pattern, const std::string& text) {
  std::vector<unsigned short> prog(2 * pattern.size() + 2 * 256);
  EXPECT_EQ(shregExprCmplW(prog.data(), pattern.c_str(), static_cast<int>(prog.size())), SHREGEXPR_OK) << pattern;
  // every byte its own unit: no lead byte of the fixtures is followed by a trail byte that matters
  std::vector<unsigned short> units(text.begin(), text.end());
  for (auto& u : units) u &= 0xFF;
  units.push_back(0);
  return shregExprMatchW(units.data(), prog.data());
}

struct Case {
  std::string pattern;
  std::string text;
  int count;
};

TEST(RegExprBacktracking, ManyRepetitionsAnswerAtOnce) {
  const Case cases[] = {
      {repeat("a*", 10) + "b", repeat("a", 30), 0},
      {repeat("a*", 40) + "b", repeat("a", 400), 0},
      {repeat("a*", 40) + "a", repeat("a", 400), 1},
      {repeat("a?", 60) + repeat("a", 60), repeat("a", 60), 1},
      {repeat("a?", 60) + repeat("a", 60), repeat("a", 59), 0},
      {repeat(".*", 30) + "x", repeat("y", 300), 0},
      {repeat("[ab]+", 20) + "c", repeat("ab", 150) + "c", 1},
      {repeat("[^b]*", 20) + "b$", repeat("a", 200) + "ba", 0},
      // a pair that succeeded in one match is tried again from the next one
      {"a*b?", "aac", 2},
      {"a*b?", "aab", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(count(c.pattern, c.text), c.count) << c.pattern << " on " << c.text;
    EXPECT_EQ(count_w(c.pattern, c.text), c.count) << c.pattern << " on " << c.text;
  }
}

// Pattern and text of a fixture, separated by its first line feed.
Case fixture(const char* name) {
  std::ifstream in(std::string(KV_SOURCE_DIR "/testdata/") + name, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t lf = all.find('\n');
  EXPECT_NE(lf, std::string::npos) << name;
  return {all.substr(0, lf), all.substr(lf + 1), 0};
}

TEST(RegExprBacktracking, Fixtures) {
  // ten "a*" then "b" against thirty "a"
  Case c = fixture("stars_before_a_missing_letter.txt");
  EXPECT_EQ(count(c.pattern, c.text), 0);
  EXPECT_EQ(count_w(c.pattern, c.text), 0);
  // dozens of ".*" and "y*" between literals, line feeds in the text; the
  // pattern's last literal is nowhere in the text
  c = fixture("many_stars_lines_and_lead_bytes.txt");
  EXPECT_EQ(count(c.pattern, c.text), 0);
  EXPECT_EQ(count_w(c.pattern, c.text), 0);
}

}  // namespace
