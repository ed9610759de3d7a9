// DrawTextA: the rectangles it measures and where its text lands.
#include "gdi_fixture.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const char kKan[] = "\x8a\xbf";  // 漢

struct TextDc : FontCanvas {
  TextDc() : FontCanvas(-16, "MS Gothic") { SetBkMode(c.dc, TRANSPARENT); }
  // The CALCRECT rectangle from (left, top) with the width given.
  RECT calc(const std::string& s, UINT format, int w = 1000, int left = 3, int top = 4) {
    RECT r{left, top, left + w, top + 1};
    int h = DrawTextA(c.dc, s.c_str(), -1, &r, format | DT_CALCRECT);
    EXPECT_EQ(h, r.bottom - r.top) << s;
    return r;
  }
};

}  // namespace

TEST(GdiDrawText, CalcRectMeasuresLinesPrefixesAndBreaks) {
  TextDc t;
  int h = t.tm.tmHeight;
  ASSERT_EQ(t.width("a"), 8);  // half-width cells of the gothic face
  struct Case {
    std::string text;
    UINT format;
    int width;  // of the rectangle
    int want_w, lines;
  } cases[] = {
      {"abc", DT_SINGLELINE, 1000, 24, 1},
      {"a\nbbb\r\ncc", 0, 1000, 24, 3},
      {"a\r\rb", 0, 1000, 8, 3},
      {"a\nbbb", DT_SINGLELINE, 1000, -1, 1},  // the line break is a character on the line
      {"&File", DT_SINGLELINE, 1000, 32, 1},
      {"&File", DT_SINGLELINE | DT_NOPREFIX, 1000, 40, 1},
      {"a&&b", DT_SINGLELINE, 1000, 24, 1},
      {"aaa bbb ccc", DT_WORDBREAK, 60, 56, 2},
      {"aaa bbb ccc", DT_WORDBREAK, 1000, 88, 1},
      {"aaa bbb ccc", DT_WORDBREAK, 30, 24, 3},
      {"aaaaaaaa b", DT_WORDBREAK, 30, 64, 2},  // a word wider than the line stays whole
      {"aaa    bbb", DT_WORDBREAK, 40, 24, 2},  // blanks at the break drop out
      {std::string(kKan) + kKan + kKan + kKan, DT_WORDBREAK, 40, 32, 2},  // between double-byte characters
      {"ab" + std::string(kKan) + "cd", DT_WORDBREAK, 40, 32, 2},
  };
  for (const Case& k : cases) {
    RECT r = t.calc(k.text, k.format, k.width);
    if (k.want_w >= 0) {
      EXPECT_EQ(r.right - r.left, k.want_w) << k.text << " in " << k.width;
    }
    EXPECT_EQ(r.bottom - r.top, k.lines * h) << k.text << " in " << k.width;
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 4);
  }
  RECT r{0, 0, 100, 10};
  EXPECT_EQ(DrawTextA(t.c.dc, "x", 1, &r, DT_CALCRECT | DT_SINGLELINE | DT_EXTERNALLEADING),
            h + t.tm.tmExternalLeading);
  EXPECT_EQ(t.c.count(kWhite), 200 * 100) << "measuring draws nothing";
  EXPECT_EQ(DrawTextA(t.c.dc, "x", 1, nullptr, 0), 0);
}

TEST(GdiDrawText, AlignmentPlacesTheTextInTheRectangle) {
  TextDc t;
  int h = t.tm.tmHeight, w = t.width("WWWW");
  RECT box{10, 10, 110, 60};
  struct Case {
    UINT format;
    int left, top;  // of the text's cell
    int result;
  } cases[] = {
      {DT_SINGLELINE, 10, 10, h},
      {DT_SINGLELINE | DT_CENTER, 10 + (100 - w) / 2, 10, h},
      {DT_SINGLELINE | DT_RIGHT, 110 - w, 10, h},
      {DT_SINGLELINE | DT_VCENTER, 10, 10 + (50 - h) / 2, (50 - h) / 2 + h},
      {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 110 - w, 60 - h, 50},
  };
  SetTextColor(t.c.dc, RGB(255, 0, 0));
  for (const Case& k : cases) {
    t.c.clear(kWhite);
    RECT r = box;
    EXPECT_EQ(DrawTextA(t.c.dc, "WWWW", -1, &r, k.format), k.result) << k.format;
    RECT cell{k.left, k.top, k.left + w, k.top + h};
    RECT ink = t.c.changed(kWhite);
    EXPECT_GE(ink.left, cell.left) << k.format;
    EXPECT_LE(ink.right, cell.right) << k.format;
    EXPECT_GE(ink.top, cell.top) << k.format;
    EXPECT_LE(ink.bottom, cell.bottom) << k.format;
    EXPECT_GT(t.c.count(cell, RGB(255, 0, 0)), 0) << k.format;
  }
}

TEST(GdiDrawText, ClippingEllipsisAndTheMnemonicUnderline) {
  TextDc t;
  const std::string longer = "WWWWWWWWWWWWWWWW";
  RECT box{10, 10, 60, 40};
  RECT r = box;
  DrawTextA(t.c.dc, longer.c_str(), -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(t.c.changed(kWhite).right, 60) << "without a clip the text runs on";
  t.c.clear(kWhite);
  DrawTextA(t.c.dc, longer.c_str(), -1, &r, DT_SINGLELINE);
  EXPECT_LE(t.c.changed(kWhite).right, 60) << "clipped to the rectangle";
  t.c.clear(kWhite);
  DrawTextA(t.c.dc, longer.c_str(), -1, &r, DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS);
  RECT ink = t.c.changed(kWhite);
  EXPECT_LE(ink.right, 60) << "cut to fit with its dots";
  EXPECT_GT(ink.right, 60 - 3 * t.width(".")) << "the dots end the line";
  // The dots take the end of the line: ink between the last whole letter and the edge.
  int letters = (50 - 3 * t.width(".")) / t.width("W") * t.width("W");
  EXPECT_GT(t.c.count(RECT{10 + letters, 10, 60, 40}, kWhite, false), 0);

  // "&F" underlines the F: one row of pixels just under the baseline.
  t.c.clear(kWhite);
  r = box;
  DrawTextA(t.c.dc, "&F", -1, &r, DT_SINGLELINE);
  int below = 10 + t.tm.tmAscent + 1;
  EXPECT_EQ(t.c.count(RECT{10, below, 18, below + 1}, kWhite, false), 8);
  t.c.clear(kWhite);
  DrawTextA(t.c.dc, "&F", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_LT(t.c.count(RECT{10, below, 18, below + 1}, kWhite, false), 8) << "hidden";
  EXPECT_LE(t.c.changed(kWhite).right, 18) << "the mark is never drawn";

  // Cut with an ellipsis, the line underlines its mnemonic and none of the dots.
  t.c.clear(kWhite);
  r = box;
  DrawTextA(t.c.dc, "W&WWWWWWWWWWWW", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_EQ(t.c.count(RECT{0, below, 200, below + 1}, kWhite, false), 8);
  EXPECT_EQ(t.c.count(RECT{18, below, 26, below + 1}, kWhite, false), 8);
}

TEST(GdiDrawText, WrappedLinesStackDownTheRectangle) {
  TextDc t;
  RECT r{0, 0, 30, 100};
  int h = DrawTextA(t.c.dc, "aaa bbb ccc", -1, &r, DT_WORDBREAK);
  EXPECT_EQ(h, 3 * t.tm.tmHeight);
  for (int line = 0; line < 3; ++line) {
    RECT band{0, line * t.tm.tmHeight, 30, (line + 1) * t.tm.tmHeight};
    EXPECT_GT(t.c.count(band, kWhite, false), 0) << line;
  }
  EXPECT_EQ(t.c.count(RECT{0, 3 * t.tm.tmHeight, 200, 100}, kWhite, false), 0);
}

// Tabs go to stops eight average characters apart, counted from each line's
// start, or as many as DT_TABSTOP puts in bits 8 to 15 (which then are no
// flags); without DT_EXPANDTABS a tab is a character like another.
TEST(GdiDrawText, TabsExpandToTheirStopsFromTheStartOfEachLine) {
  TextDc t;
  ASSERT_EQ(t.tm.tmAveCharWidth, 8);
  int h = t.tm.tmHeight;
  struct Case {
    std::string text;
    UINT format;
    int width;
    int want_w, lines;
  } cases[] = {
      {"a\tb", DT_SINGLELINE | DT_EXPANDTABS, 1000, 72, 1},
      {"aaaaaaaa\tb", DT_SINGLELINE | DT_EXPANDTABS, 1000, 136, 1},  // a line at a stop goes to the next
      {"a\t\tb", DT_SINGLELINE | DT_EXPANDTABS, 1000, 136, 1},
      {"a\tb\nccc\td", DT_EXPANDTABS, 1000, 72, 2},
      {"a\tb c", DT_WORDBREAK | DT_EXPANDTABS, 80, 72, 2},
      {"a b\tc", DT_WORDBREAK | DT_EXPANDTABS, 30, 72, 2},  // after the break the stops start again
  };
  for (const Case& k : cases) {
    RECT r = t.calc(k.text, k.format, k.width);
    EXPECT_EQ(r.right - r.left, k.want_w) << k.text;
    EXPECT_EQ(r.bottom - r.top, k.lines * h) << k.text;
  }
  RECT plain = t.calc("a\tb", DT_SINGLELINE);
  EXPECT_NE(plain.right - plain.left, 72) << "not expanded without DT_EXPANDTABS";

  // Four characters a stop; bit 10 (DT_CALCRECT elsewhere) is part of the count.
  SetTextColor(t.c.dc, RGB(255, 0, 0));
  RECT r{0, 0, 200, 40};
  EXPECT_EQ(DrawTextA(t.c.dc, "a\tb", -1, &r, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (4 << 8)), h);
  EXPECT_GT(t.c.count(RECT{0, 0, 8, 40}, kWhite, false), 0);
  EXPECT_EQ(t.c.count(RECT{8, 0, 32, 40}, kWhite, false), 0);
  EXPECT_GT(t.c.count(RECT{32, 0, 40, 40}, kWhite, false), 0) << "b at the stop of 32";
  EXPECT_EQ(r.right, 200) << "no measuring";
}

// The ellipses, seen through DT_MODIFYSTRING, which writes the shown text
// back: at the end by characters, at the end by words, inside a path.
TEST(GdiDrawText, EllipsesCutAtCharactersWordsOrInsideThePath) {
  TextDc t;
  ASSERT_EQ(t.width("."), 8);
  const std::string kanji = std::string(kKan) + kKan + kKan + kKan + kKan + kKan;
  struct Case {
    std::string text;
    UINT ellipsis;
    int width;
    std::string shown;
  } cases[] = {
      {"abcdefghij", DT_END_ELLIPSIS, 64, "abcde..."},
      {"abcdefgh", DT_END_ELLIPSIS, 64, "abcdefgh"},  // fits: unchanged
      {"abc defgh ij", DT_END_ELLIPSIS, 64, "abc d..."},
      {"abc defgh ij", DT_WORD_ELLIPSIS, 64, "abc..."},
      {"abcdefghijkl", DT_WORD_ELLIPSIS, 64, "abcde..."},  // one word: by characters
      {"C:\\dir\\sub\\file.txt", DT_PATH_ELLIPSIS, 120, "C:\\...\\file.txt"},
      {"C:\\dir\\sub\\file.txt", DT_PATH_ELLIPSIS, 100, "...\\file.txt"},
      {"C:\\averyverylongname.txt", DT_PATH_ELLIPSIS, 64, "C:\\av..."},
      {"nopathatall", DT_PATH_ELLIPSIS, 64, "nopat..."},
      {kanji, DT_END_ELLIPSIS, 64, std::string(kKan) + kKan + "..."},  // never half a character
      {kanji, DT_END_ELLIPSIS, 70, std::string(kKan) + kKan + "..."},
      {"ab", DT_END_ELLIPSIS, 10, "..."},  // what fits of nothing but the dots
  };
  for (const Case& k : cases) {
    char buf[64] = {};
    memcpy(buf, k.text.c_str(), k.text.size() + 1);
    RECT r{0, 0, k.width, 20};
    DrawTextA(t.c.dc, buf, -1, &r, DT_SINGLELINE | DT_MODIFYSTRING | k.ellipsis);
    EXPECT_EQ(std::string(buf), k.shown) << k.text << " in " << k.width;
    RECT m = t.calc(k.text, DT_SINGLELINE | k.ellipsis, k.width, 0, 0);
    EXPECT_EQ(m.right, t.width(k.shown)) << "measured as shown: " << k.text;
  }
  // Without DT_MODIFYSTRING the caller's text stays as it was.
  char buf[16] = "abcdefghij";
  RECT r{0, 0, 64, 20};
  DrawTextA(t.c.dc, buf, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_STREQ(buf, "abcdefghij");
}

TEST(GdiDrawText, PrefixOnlyEditControlInternalFontAndReadingOrder) {
  TextDc t;
  const COLORREF kRed = RGB(255, 0, 0);
  SetTextColor(t.c.dc, kRed);
  int h = t.tm.tmHeight;
  // DT_PREFIXONLY draws the mnemonic's underline and nothing else.
  RECT r{10, 10, 110, 60};
  DrawTextA(t.c.dc, "a&Fb", -1, &r, DT_SINGLELINE | DT_PREFIXONLY);
  int below = 10 + t.tm.tmAscent + 1;
  EXPECT_EQ(t.c.changed(kWhite), (RECT{18, below, 26, below + 1}));

  // DT_EDITCONTROL leaves out a last line that shows only in part.
  for (bool edit : {false, true}) {
    t.c.clear(kWhite);
    r = RECT{0, 0, 100, 2 * h + h / 2};
    EXPECT_EQ(DrawTextA(t.c.dc, "a\nb\nc", -1, &r, edit ? DT_EDITCONTROL : 0), 3 * h);
    int third = t.c.count(RECT{0, 2 * h, 100, 3 * h}, kWhite, false);
    EXPECT_EQ(third == 0, edit) << (edit ? "left out" : "drawn in part");
    EXPECT_GT(t.c.count(RECT{0, h, 100, 2 * h}, kWhite, false), 0);
  }

  // DT_INTERNAL measures with the system font, whatever is selected.
  FontCanvas arial(-30, "Arial");
  HGDIOBJ own = SelectObject(arial.c.dc, GetStockObject(SYSTEM_FONT));
  int system_w = arial.width("abc");
  SelectObject(arial.c.dc, own);
  ASSERT_NE(system_w, arial.width("abc"));
  r = RECT{0, 0, 1000, 1};
  DrawTextA(arial.c.dc, "abc", -1, &r, DT_SINGLELINE | DT_CALCRECT | DT_INTERNAL);
  EXPECT_EQ(r.right, system_w);
  char face[LF_FACESIZE];
  GetTextFaceA(arial.c.dc, sizeof face, face);
  EXPECT_STREQ(face, "Arial") << "the selected font stays";

  // Right-to-left reading draws as left to right.
  Canvas32 rtl(200, 40), ltr(200, 40);
  for (Canvas32* c : {&rtl, &ltr}) {
    SelectObject(c->dc, GetStockObject(SYSTEM_FONT));
    r = RECT{0, 0, 200, 40};
    DrawTextA(c->dc, "ab\x8a\xbf", -1, &r, DT_SINGLELINE | DT_RIGHT | (c == &rtl ? DT_RTLREADING : 0));
  }
  EXPECT_EQ(rtl.art(RECT{0, 0, 200, 40}, {{kWhite, '.'}}), ltr.art(RECT{0, 0, 200, 40}, {{kWhite, '.'}}));
  EXPECT_GT(ltr.count(kWhite), 0);
}
