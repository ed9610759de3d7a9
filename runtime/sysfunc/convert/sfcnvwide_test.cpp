// ToUnicode against the reference decoder of code page 932, and
// FromUnicode bringing the texts back, with the replacements of sequences
// that are no characters and of characters the code page lacks.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "sysfunc/frame/sfcall_test.h"
#include "sysfunc/frame/sfhandlers.h"

namespace {

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string h;
  for (unsigned char c : bytes) h += {digits[c >> 4], digits[c & 15]};
  return h;
}

// The reference: one line of UTF-16LE hex for each text.
std::vector<std::string> reference(const std::vector<std::string>& texts) {
  std::string command = "/usr/bin/python3 " KV_SOURCE_DIR "/cp932_utf16.py";
  for (const std::string& t : texts) command += " " + (t.empty() ? std::string("''") : hex(t));
  std::vector<std::string> lines;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return lines;
  char line[4096];
  while (fgets(line, sizeof line, p)) lines.push_back(std::string(line, strcspn(line, "\n")));
  pclose(p);
  return lines;
}

class WideConversions : public HandlerTest {
 protected:
  std::string wide(const std::string& t) { return bytes(fnToUnicode, {stringv(t.c_str())}); }
  std::string narrow(const std::string& units) { return text(fnFromUnicode, {blob(units)}); }
  static std::string units(std::u16string u) { return std::string((const char*)u.data(), u.size() * 2); }
};

TEST_F(WideConversions, UnitsAreThoseOfTheReferenceDecoder) {
  const std::vector<std::string> texts = {
      "",
      "plain ASCII ~\\",
      "a\x82\xa0" "b",                         // a, hiragana a, b
      "\xb1\xdf\xa1",                          // half-width katakana
      "\x87\x40\x87\x90\xfa\x40\xed\x40",      // special and extension rows
      "\x81\x5f\x81\x60\x81\x61\x81\x7c",      // the symbols with two mappings
      "\x88\x9f\x98\x9f\xea\xa4",              // first and last kanji of both levels
      "\x82\x20x",                             // a lead byte with a trail byte that is none
      "\x85\x40",                              // an unassigned code
      "ab\x82",                                // a lead byte right before the end
  };
  const std::vector<std::string> want = reference(texts);
  ASSERT_EQ(texts.size(), want.size()) << "the reference decoder did not run";
  for (size_t k = 0; k < texts.size(); ++k) EXPECT_EQ(want[k], hex(wide(texts[k]))) << hex(texts[k]);
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(WideConversions, TextsComeBackAndMissingCharactersBecomeQuestionMarks) {
  for (const char* t : {"plain", "a\x82\xa0" "b", "\xb1\xdf", "\x87\x40\xfa\x40", "\x81\x5f\x81\x60"})
    EXPECT_EQ(t, narrow(wide(t))) << hex(t);
  // The extension row that two codes share comes back as the other code.
  EXPECT_EQ("\xfa\x5c", narrow(wide("\xed\x40")));
  EXPECT_EQ("caf?", narrow(units(u"caf\u00e9")));
  EXPECT_EQ("?\x82\xa0", narrow(units(u"\u2603\u3042")));
  // The units end at a zero unit, and an odd byte is no unit.
  EXPECT_EQ("ab", narrow(units(std::u16string(u"ab\0cd", 5))));
  EXPECT_EQ("ab", narrow(units(u"ab") + "c"));
  EXPECT_EQ("", narrow(""));
  OT_STACK_NODE r = call(fnFromUnicode, {nullv(OT_BLOB)});
  EXPECT_TRUE(is_null(r));
  EXPECT_EQ(0u, r.item.value);
  r = call(fnToUnicode, {nullv(OT_STRING)});
  EXPECT_EQ(OT_BLOB, r.item.type);
  EXPECT_TRUE(is_null(r));
  EXPECT_EQ(baseline_, bytes_in_use());
}

}  // namespace
