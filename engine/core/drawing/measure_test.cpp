// Text extents in a real font: accelerator prefixes, lines between
// carriage returns, and the height of one line.
#include <gtest/gtest.h>

#include <string>

#include "core/api/rzdrawing.h"
#include "drawing_fixture.h"

namespace {

// Compares the engine's text extents with what GDI reports for the same font, so no expected size
// is written down and the cases do not depend on which font is found for a face name. Most cases
// name a plain text whose extent the measured one must match. The fixture's font stays selected in
// the canvas during a test and is deselected before it is deleted.
class Measure : public ::testing::Test {
 protected:
  void SetUp() override {
    // A negative height asks for the height of the characters, without the internal leading, and
    // not that of the cell.
    font_ = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    previous_ = SelectObject(canvas_.dc(), font_);
  }
  void TearDown() override {
    SelectObject(canvas_.dc(), previous_);
    DeleteObject(font_);
  }
  // What the device itself measures for the text.
  SIZE plain(const std::string& text) {
    SIZE s{};
    GetTextExtentPoint32A(canvas_.dc(), text.data(), (int)text.size(), &s);
    return s;
  }
  SIZE measured(const char* text, int prefix) {
    // Starts at -1 so that an extent left unwritten is not mistaken for the 0 by 0 expected of a
    // null text.
    SIZE s{-1, -1};
    rzMeasureText(&in_, canvas_.dc(), text, &s, prefix);
    return s;
  }

  RZ_INSTANCE in_{};
  drawtest::Canvas canvas_{4, 4};
  HFONT font_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

TEST_F(Measure, PrefixMarksAreLeftOutOnlyWhenAsked) {
  // Without this the cases could not tell a removed "&" from a kept one.
  ASSERT_GT(plain("a&b").cx, plain("ab").cx);
  // Prefixes are stripped up to 255 bytes. This text is one byte over, so its "&" is measured,
  // while the next one is just at the limit and loses it.
  const std::string long_text = std::string(254, 'x') + "&y";  // 256 bytes
  const std::string limit_text = std::string(253, 'x') + "&y";  // 255 bytes
  // Marks pair up from the left: in "a&&&b" the first two give one "&" and the third, with b
  // behind it, is dropped. An "&" at the end is dropped too, except when it is the whole text.
  const struct {
    std::string text;
    int prefix;
    std::string as;
  } cases[] = {
      {"a&b", 1, "ab"},
      {"a&&b", 1, "a&b"},
      {"a&b", 0, "a&b"},
      {"a&&b", 0, "a&&b"},
      {"a&&&b", 1, "a&b"},
      {"&&&&", 1, "&&"},
      {"ab&", 1, "ab"},
      {"&", 1, "&"},  // one byte: as it is
      {"plain", 1, "plain"},
      {limit_text, 1, std::string(253, 'x') + "y"},
      {long_text, 1, long_text},
  };
  for (const auto& c : cases) {
    SIZE want = plain(c.as), got = measured(c.text.c_str(), c.prefix);
    EXPECT_EQ(got.cx, want.cx) << c.text.substr(0, 12) << " prefix " << c.prefix;
    EXPECT_EQ(got.cy, want.cy) << c.text.substr(0, 12) << " prefix " << c.prefix;
  }
}

TEST_F(Measure, LinesBetweenCarriageReturnsTakeTheWidestAndTheirCount) {
  const LONG line = plain("cdef").cy;
  // If both were equally wide, taking the first or last line instead of the widest would go
  // unnoticed.
  ASSERT_GT(plain("cdef").cx, plain("ab").cx);
  const struct {
    const char* text;
    std::string widest;
    int lines;
  } cases[] = {
      {"ab\rcdef", "cdef", 2},
      {"cdef\rab", "cdef", 2},
      {"ab\rcdef\rx", "cdef", 3},
      {"a&&b\rx", "a&&b", 2},  // no prefixes across lines
      {"ab\r", "ab", 2},
      {"\rab", "ab", 2},
  };
  for (const auto& c : cases) {
    SIZE got = measured(c.text, 1);
    EXPECT_EQ(got.cx, plain(c.widest).cx) << c.text;
    // An empty line before or after a carriage return counts in full, so "ab\r" is two lines high.
    EXPECT_EQ(got.cy, line * c.lines) << c.text;
  }
  SIZE one = measured("\r", 1);
  EXPECT_EQ(one.cx, plain("\r").cx) << "a lone carriage return is measured as it is";
  EXPECT_EQ(one.cy, line);
}

TEST_F(Measure, NothingForANullText) {
  SIZE got = measured(nullptr, 1);
  EXPECT_EQ(got.cx, 0);
  EXPECT_EQ(got.cy, 0);
}

TEST_F(Measure, ALineIsTheFontsHeightAndItsExternalLeading) {
  for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
    HFONT f = CreateFontA(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    HGDIOBJ before = SelectObject(canvas_.dc(), f);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(canvas_.dc(), &tm));
    // The cell includes the internal leading, so it cannot be lower than the 30 asked for.
    EXPECT_GE(tm.tmHeight, 30) << face;
    EXPECT_EQ(rzTextLineHeight(&in_, canvas_.dc()), tm.tmHeight + tm.tmExternalLeading) << face;
    SelectObject(canvas_.dc(), before);
    DeleteObject(f);
  }
}

}  // namespace
