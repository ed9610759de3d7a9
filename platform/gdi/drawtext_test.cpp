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
