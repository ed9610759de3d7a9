// The attribute writers: quoted texts with their escapes, font texts of a
// source record, font numbers of a LOGFONT, and the repeated attribute
// text of later objects.
#include <gtest/gtest.h>

#include <string>

#include "syntaxgen_fixture.h"

namespace {

using syntest::Context;

TEST(SyntaxAttributes, QuotedTextsEscapeSingleByteCharactersOnly) {
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
      {"say \"hi\"", "say ~\"hi~\""},
      {"a\r\nb", "a~r~nb"},
      {"50~", "50~~"},
      // ソ and 表 end in the byte of a backslash, × in that of a tilde.
      {"\x83\x5c\x95\x5c\x81\x7e", "\x83\x5c\x95\x5c\x81\x7e"},
      {"\x81\x7e\"", "\x81\x7e~\""},
      // A lead byte that ends the text would swallow the closing quote.
      {"ab\x83", "ab"},
      {"", ""},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.text);
    Context c;
    rzSynAppend(c.get(), "");
    rzSynAppendEscaped(c.get(), t.text);
    EXPECT_EQ(c.Take(), t.written);
  }
  Context c;
  rzSynAppend(c.get(), "");
  rzSynAppendEscaped(c.get(), nullptr);
  EXPECT_EQ(c.Take(), "");
}

TEST(SyntaxAttributes, FontTextsOfASourceRecord) {
  const RZ_FONTDESC font = {"-10", nullptr, "400", "1", "0", nullptr, "128", "2", "3", "A \"face\""};
  Context c;
  rzSynWriteFontDesc(c.get(), &font, 0);
  EXPECT_EQ(c.Take(),
            "font.face=\"A ~\"face~\"\" font.height=\"-10\" font.weight=\"400\" font.charset=\"128\" "
            "font.pitch=\"2\" font.family=\"3\" font.italic=\"1\"");
  rzSynWriteFontDesc(c.get(), &font, 1);
  EXPECT_NE(c.Take().find("font.weight=\"700\""), std::string::npos) << "bold";
  const RZ_BACKDESC back = {"1", "255"};
  rzSynWriteBackgroundDesc(c.get(), &back);
  rzSynWriteColorDesc(c.get(), "0");
  rzSynWriteBorderDesc(c.get(), "2");
  EXPECT_EQ(c.Take(), " background.mode=\"1\" background.color=\"255\" color =\"0\" border =\"2\" ");
  EXPECT_EQ(rzSynDescNumber("  42abc"), 42);
  EXPECT_EQ(rzSynDescNumber(nullptr), 0);
}

TEST(SyntaxAttributes, LaterColumnsRepeatTheFirstColumnsText) {
  const struct {
    BYTE pitchAndFamily;
    const char* numbers;
  } families[] = {{0x31, "font.pitch=\"1\" font.family=\"3\""}, {0x52, "font.pitch=\"2\" font.family=\"5\""},
                  {0x03, "font.pitch=\"1\" font.family=\"0\""}};
  for (const auto& f : families) {
    Context c;
    c->columnFont.lfPitchAndFamily = f.pitchAndFamily;
    c->columnFont.lfWeight = 400;
    c->columnPoints = 9;
    c->columnColor = 7;
    rzSynWriteColumnAttrs(c.get());
    const std::string first = c.Take();
    EXPECT_NE(first.find(f.numbers), std::string::npos) << first;
    EXPECT_NE(first.find("font.height=\"-9\""), std::string::npos);
    EXPECT_NE(first.find("color=\"7\""), std::string::npos);
    c->columnColor = 99;
    rzSynWriteColumnAttrs(c.get());
    EXPECT_EQ(c.Take(), first) << "the cache, not the changed colour";
    rzSynWriteBoldFont(c.get());
    const std::string bold = c.Take();
    EXPECT_NE(bold.find("font.weight=\"700\""), std::string::npos);
    EXPECT_NE(bold.find("color=\"99\""), std::string::npos) << "the bold font has no cache";
  }
}

TEST(SyntaxAttributes, FontsFromDescriptions) {
  Context c;
  const struct {
    const char* height;
    LONG want;
  } heights[] = {{"-10", -13}, {"64", 16}, {"0", 0}};
  for (const auto& h : heights) {
    const RZ_FONTDESC font = {h.height, nullptr, "700", "1", nullptr, nullptr, "0", "1", "2", "Arial"};
    HFONT made = rzSynFontFromDesc(c.get(), &font);
    ASSERT_NE(made, nullptr);
    LOGFONTA f = {};
    ASSERT_GT(GetObjectA(made, sizeof f, &f), 0);
    EXPECT_EQ(f.lfHeight, h.want) << h.height;
    EXPECT_EQ(f.lfWeight, 700);
    EXPECT_EQ(f.lfItalic, 1);
    EXPECT_EQ(f.lfPitchAndFamily, 0x21);
    EXPECT_STRCASEEQ(f.lfFaceName, "Arial");
    DeleteObject(made);
  }
  EXPECT_EQ(rzSynFontFromDesc(c.get(), nullptr), nullptr);
}

}  // namespace
