// Graph text: tilde escapes (never inside a double-byte character), bounded
// copies that keep whole characters, rotated extents, measuring by glyph
// advances and cutting lines to a width.
#include <gtest/gtest.h>

#include <string>

#include "cp932_text.h"
#include "dib_canvas.h"
#include "graph/api/bgrtext.h"

namespace {

using testsupport::Cp932;

// Runs the text functions on CP932 strings and compares the results byte for byte. The escape and
// copy tests go through one helper that gives BgrExpandTildes a 256-byte buffer and a size, which
// a test lowers to force a cut; that size must not pass 256. The measuring tests share a fixture
// whose device context holds a proportional font, and take expected widths from GDI on that same
// context, so no pixel width is written down.
std::string expand(const std::string& text, int32_t size = 256) {
  char out[256];
  const int32_t n = BgrExpandTildes(text.c_str(), out, size);
  EXPECT_EQ((size_t)n, strlen(out));
  return std::string(out, n);
}

// A number ends at the first character that is no digit of its base: "~h4G" gives byte 4 and a
// plain G. "~321" gives 321 - 256 = 65, 'A'.
TEST(GraphText, TildeEscapes) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"one~r~ntwo", "one\r\ntwo"}, {"~b~t~f~F~v~V", "\b\t\v\v\v\v"}, {"~h41", "A"}, {"~h4G", "\x04G"},
      {"~065", "A"}, {"~321", "A"},  // modulo 256
      {"~o101", "A"}, {"~o1018", "A8"}, {"~q", "q"}, {"~B", "B"}, {"~~", "~"}, {"x~", "x~"},
      {"a~0b", "ab"},  // an escape giving 0 gives nothing
      {"~ha", "a"},    // hexadecimal digits are upper case
      {Cp932("ミn"), Cp932("ミn")},    // trail byte 0x7E is no tilde
      {Cp932("ソ~n"), Cp932("ソ") + "\n"},  // trail byte 0x5C
      {"~" + Cp932("表"), Cp932("表")},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(expand(c.in), c.out) << c.in;
  char out[4];
  EXPECT_EQ(BgrExpandTildes(nullptr, out, sizeof out), 0);
  EXPECT_STREQ(out, "");
}

TEST(GraphText, BoundedCopiesKeepWholeCharacters) {
  // Six bytes of text. The size counts the terminator, so 4 leaves room for three bytes and 5 for
  // "ab" and one double-byte character.
  const std::string text = "ab" + Cp932("ソ表");
  EXPECT_EQ(expand(text, 4), "ab");  // ソ would need the terminator's byte
  EXPECT_EQ(expand(text, 5), "ab" + Cp932("ソ"));
  EXPECT_EQ(expand(text, 1), "");
  EXPECT_EQ(expand("~h41~h42", 2), "A");
  // "~h95" makes a lead byte that pairs with the next character: a cut
  // never leaves it alone.
  EXPECT_EQ(expand("a~h95\\b", 3), "a");
  // 'a', the pair 0x95 0x5C and the terminator fill the four bytes; the b is cut.
  EXPECT_EQ(expand("a~h95\\b", 4), "a\x95\\");
}

TEST(GraphText, Rotation) {
  // Tenths of a degree, brought into 0 to 3599 by whole turns: -4500 + 2 * 3600 = 2700.
  EXPECT_EQ(BgrNormalEscapement(-900), 2700);
  EXPECT_EQ(BgrNormalEscapement(3600), 0);
  EXPECT_EQ(BgrNormalEscapement(-4500), 2700);
  const struct {
    int32_t escapement, w, h, width, height;
  } cases[] = {
      {0, 100, 20, 100, 20}, {1800, 100, 20, 100, 20}, {900, 100, 20, 20, 100}, {-900, 100, 20, 20, 100},
      {450, 100, 20, 85, 85}, {300, 100, 20, 97, 67},
  };
  // The extent is the box around the turned text, rounded: at 30 degrees 100 * 0.866 + 20 * 0.5 =
  // 96.6 gives width 97, and 100 * 0.5 + 20 * 0.866 = 67.3 gives height 67.
  for (const auto& c : cases) {
    int32_t w, h;
    BgrRotatedExtent(c.escapement, c.w, c.h, &w, &h);
    EXPECT_EQ(w, c.width) << c.escapement;
    EXPECT_EQ(h, c.height) << c.escapement;
  }
  // One more than the line feeds, so empty text is one line and a feed at the end opens another.
  EXPECT_EQ(BgrLineCount(""), 1);
  EXPECT_EQ(BgrLineCount("a\nb\n"), 3);
  EXPECT_EQ(BgrLineCount(Cp932("表\x0a").c_str()), 2);
}

class GraphTextMeasure : public ::testing::Test {
 protected:
  void SetUp() override {
    LOGFONTA lf{};
    lf.lfHeight = -16;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    strcpy(lf.lfFaceName, Cp932("ＭＳ Ｐゴシック").c_str());  // proportional
    font_ = CreateFontIndirectA(&lf);
    old_ = SelectObject(canvas_.dc, font_);
    GetTextMetricsA(canvas_.dc, &tm_);
  }
  void TearDown() override {
    // The old font goes back first: a font still selected into a device context must not be
    // deleted.
    SelectObject(canvas_.dc, old_);
    DeleteObject(font_);
  }
  int32_t extent(const std::string& s) {
    SIZE size{};
    GetTextExtentPoint32A(canvas_.dc, s.data(), (int)s.size(), &size);
    return size.cx;
  }
  DibCanvas canvas_{8, 8};
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
  TEXTMETRICA tm_{};
};

TEST_F(GraphTextMeasure, LinesMeasureByTheirGlyphs) {
  int32_t w, h;
  const std::string wide = Cp932("表ソ");
  ASSERT_EQ(BgrMeasureLines(canvas_.dc, wide.c_str(), &w, &h), 0);
  EXPECT_EQ(w, extent(Cp932("表")) + extent(Cp932("ソ")));
  EXPECT_EQ(h, tm_.tmHeight + tm_.tmExternalLeading);
  INT bytes[256];
  ASSERT_TRUE(GetCharWidthA(canvas_.dc, 0, 255, bytes));
  EXPECT_NE(w, bytes[0x95] + bytes[0x5C] + bytes[0x83] + bytes[0x5C])
      << "double-byte characters measure by glyph, not by byte widths";

  ASSERT_EQ(BgrMeasureLines(canvas_.dc, "ab\r\ncdef", &w, &h), 0);
  // The widest line sets the width; each line adds one full line height.
  EXPECT_EQ(w, extent("cdef"));
  EXPECT_EQ(h, 2 * (tm_.tmHeight + tm_.tmExternalLeading));
  // Empty text answers 1 instead of 0 and still sets both extents.
  EXPECT_EQ(BgrMeasureLines(canvas_.dc, "", &w, &h), 1);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST_F(GraphTextMeasure, LinesAreCutOnWholeCharacters) {
  EXPECT_EQ(BgrFitToWidth(canvas_.dc, "abcdef", extent("abc")), 3);
  EXPECT_EQ(BgrFitToWidth(canvas_.dc, "abcdef", extent("abc") - 1), 2);
  EXPECT_EQ(BgrFitToWidth(canvas_.dc, "abcdef", 100000), 6);
  EXPECT_EQ(BgrFitToWidth(canvas_.dc, "ab\ncd", 100000), 2);
  EXPECT_EQ(BgrFitToWidth(canvas_.dc, "ab\rcd", 100000), 2);
  const std::string kanji = Cp932("表表表");
  const int32_t one = extent(Cp932("表"));
  // The answer counts bytes, not characters: room for one and a half characters gives the 2 bytes
  // of the first.
  EXPECT_EQ(BgrFitToWidth(canvas_.dc, kanji.c_str(), one + one / 2), 2);
  EXPECT_EQ(BgrFitToWidth(canvas_.dc, kanji.c_str(), one - 1), 0);
}

}  // namespace
