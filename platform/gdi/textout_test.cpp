// TextOutA and ExtTextOutA: where the text lands by its alignment and the
// current position, turned by the escapement, with underline, strike-out
// and the synthetic bold and italic of faces without such files.
#include <string.h>

#include "gdi_fixture.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);
const char kMsGothic[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
const char kKan[] = "\x8a\xbf";  // 漢

// A canvas with a font made from a LOGFONT, red text on blue.
struct LogFontCanvas {
  Canvas32 c;
  HFONT font;
  HGDIOBJ old;
  TEXTMETRICA tm{};
  explicit LogFontCanvas(const LOGFONTA& lf, int w = 160, int h = 120) : c(w, h) {
    font = CreateFontIndirectA(&lf);
    old = SelectObject(c.dc, font);
    GetTextMetricsA(c.dc, &tm);
    SetTextColor(c.dc, kRed);
    SetBkColor(c.dc, kBlue);
  }
  ~LogFontCanvas() {
    SelectObject(c.dc, old);
    DeleteObject(font);
  }
  int width(const std::string& s) {
    SIZE sz{};
    GetTextExtentPoint32A(c.dc, s.data(), (int)s.size(), &sz);
    return sz.cx;
  }
  void out(int x, int y, const std::string& s) { TextOutA(c.dc, x, y, s.data(), (int)s.size()); }
  // The text colour's pixels as a string of '#' and '.'.
  std::string ink(const RECT& r) const { return c.art(r, {{kRed, '#'}, {kWhite, '.'}, {kBlue, '.'}}); }
};

LOGFONTA logfont(int height, const char* face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

}  // namespace

// The reference point of each alignment: the opaque cell lands around it.
TEST(GdiTextOut, AlignmentPlacesTheCellAroundTheReferencePoint) {
  LogFontCanvas f(logfont(-16, kMsGothic));
  const std::string s = "ab" + std::string(kKan);
  int w = f.width(s), h = f.tm.tmHeight, a = f.tm.tmAscent;
  ASSERT_EQ(w, 32);
  struct Case {
    UINT align;
    RECT cell;
  } cases[] = {
      {TA_LEFT | TA_TOP, {60, 50, 60 + w, 50 + h}},
      {TA_RIGHT | TA_TOP, {60 - w, 50, 60, 50 + h}},
      {TA_CENTER | TA_TOP, {60 - w / 2, 50, 60 + w / 2, 50 + h}},
      {TA_LEFT | TA_BASELINE, {60, 50 - a, 60 + w, 50 - a + h}},
      {TA_RIGHT | TA_BOTTOM, {60 - w, 50 - h, 60, 50}},
      {TA_CENTER | TA_BASELINE, {60 - w / 2, 50 - a, 60 + w / 2, 50 - a + h}},
  };
  SetROP2(f.c.dc, R2_NOT);  // text does not go through the raster operation
  for (const Case& k : cases) {
    f.c.clear(kWhite);
    SetTextAlign(f.c.dc, k.align);
    EXPECT_EQ(GetTextAlign(f.c.dc), k.align);
    f.out(60, 50, s);
    EXPECT_EQ(f.c.changed(kWhite), k.cell) << "align " << k.align;
    EXPECT_EQ(f.c.count(k.cell, kRed) + f.c.count(k.cell, kBlue), w * h) << "align " << k.align;
    EXPECT_GT(f.c.count(k.cell, kRed), 20) << "align " << k.align;
  }
  EXPECT_EQ(SetTextAlign(f.c.dc, TA_LEFT), (UINT)(TA_CENTER | TA_BASELINE));
  int saved = SaveDC(f.c.dc);
  SetTextAlign(f.c.dc, TA_RIGHT | TA_UPDATECP);
  RestoreDC(f.c.dc, saved);
  EXPECT_EQ(GetTextAlign(f.c.dc), (UINT)TA_LEFT) << "SaveDC keeps the alignment";
  EXPECT_EQ(SetTextAlign(nullptr, TA_LEFT), (UINT)GDI_ERROR);
  EXPECT_EQ(GetTextAlign(nullptr), (UINT)GDI_ERROR);
}

// TA_UPDATECP draws at the current position, not at (x, y), and moves it
// past the text: right from the left, left from the right, not from the centre.
TEST(GdiTextOut, UpdateCpDrawsAtTheCurrentPositionAndMovesIt) {
  LogFontCanvas f(logfont(-16, kMsGothic));
  struct Case {
    UINT align;
    int after_ab, after_abc;  // the current position's x
    int left;                 // the left of the first text's cell
  } cases[] = {
      {TA_UPDATECP | TA_LEFT, 36, 44, 20},
      {TA_UPDATECP | TA_RIGHT, 4, -4, 4},
      {TA_UPDATECP | TA_CENTER, 20, 20, 12},
  };
  for (const Case& k : cases) {
    f.c.clear(kWhite);
    SetTextAlign(f.c.dc, k.align);
    MoveToEx(f.c.dc, 20, 30, nullptr);
    f.out(100, 90, "ab");
    POINT p{};
    GetCurrentPositionEx(f.c.dc, &p);
    EXPECT_EQ(p.x, k.after_ab) << k.align;
    EXPECT_EQ(p.y, 30) << k.align;
    EXPECT_EQ(f.c.changed(kWhite), (RECT{k.left, 30, k.left + 16, 30 + f.tm.tmHeight})) << k.align;
    f.out(0, 0, "c");
    GetCurrentPositionEx(f.c.dc, &p);
    EXPECT_EQ(p.x, k.after_abc) << k.align;
  }
  // ExtTextOutA with advances moves it by their sum.
  SetTextAlign(f.c.dc, TA_UPDATECP);
  MoveToEx(f.c.dc, 10, 10, nullptr);
  INT dx[2] = {5, 7};
  ExtTextOutA(f.c.dc, 0, 0, 0, nullptr, "ab", 2, dx);
  POINT p{};
  GetCurrentPositionEx(f.c.dc, &p);
  EXPECT_EQ(p.x, 22);
  // Without TA_UPDATECP the position stays.
  SetTextAlign(f.c.dc, TA_LEFT);
  f.out(50, 50, "abc");
  GetCurrentPositionEx(f.c.dc, &p);
  EXPECT_EQ(p.x, 22);
}

// The escapement turns the cell about the reference point, counter-clockwise.
TEST(GdiTextOut, EscapementTurnsTheCellAboutTheReferencePoint) {
  LOGFONTA lf = logfont(-16, kMsGothic);
  LogFontCanvas upright(lf);
  const std::string s = "ab" + std::string(kKan);
  int w = upright.width(s), h = upright.tm.tmHeight;
  struct Case {
    int escapement;
    UINT align;
    RECT cell;  // drawn at (80, 60)
  } cases[] = {
      {900, TA_LEFT | TA_TOP, {80, 60 - w, 80 + h, 60}},
      {1800, TA_LEFT | TA_TOP, {80 - w, 60 - h, 80, 60}},
      {2700, TA_LEFT | TA_TOP, {80 - h, 60, 80, 60 + w}},
      {-900, TA_LEFT | TA_TOP, {80 - h, 60, 80, 60 + w}},
      {4500, TA_LEFT | TA_TOP, {80, 60 - w, 80 + h, 60}},
      {900, TA_RIGHT | TA_BOTTOM, {80 - h, 60, 80, 60 + w}},
  };
  for (const Case& k : cases) {
    lf.lfEscapement = k.escapement;
    LogFontCanvas f(lf);
    SetTextAlign(f.c.dc, k.align);
    EXPECT_EQ(f.width(s), w) << "extents are along the baseline";
    f.out(80, 60, s);
    EXPECT_EQ(f.c.changed(kWhite), k.cell) << k.escapement;
    EXPECT_EQ(f.c.count(k.cell, kRed) + f.c.count(k.cell, kBlue), w * h) << k.escapement;
    EXPECT_GT(f.c.count(k.cell, kRed), 20) << k.escapement;
  }
  // A slanted line keeps its ink along the direction: at 45 degrees the
  // text runs up and to the right of the reference point.
  lf.lfEscapement = 450;
  LogFontCanvas f(lf);
  SetBkMode(f.c.dc, TRANSPARENT);
  f.out(40, 100, std::string(kKan) + kKan + kKan + kKan);
  RECT ink = f.c.changed(kWhite);
  EXPECT_GE(ink.left, 40);
  EXPECT_LE(ink.bottom, 100 + 12);
  EXPECT_GE(ink.right - ink.left, 40);
  EXPECT_GE(ink.bottom - ink.top, 40);
}

// Underline and strike-out add a stroke the width of the text to the same
// glyphs: the underline below the baseline, the strike-out above it.
TEST(GdiTextOut, UnderlineAndStrikeOutAddFullWidthStrokes) {
  for (int height : {-12, -16, 24}) {
    LOGFONTA lf = logfont(height, kMsGothic);
    LogFontCanvas plain(lf);
    lf.lfUnderline = 1;
    LogFontCanvas under(lf);
    lf.lfUnderline = 0;
    lf.lfStrikeOut = 1;
    LogFontCanvas struck(lf);
    const std::string s = "ij_" + std::string(kKan);
    int w = plain.width(s), base = 10 + plain.tm.tmAscent;
    for (LogFontCanvas* f : {&plain, &under, &struck}) {
      SetBkMode(f->c.dc, TRANSPARENT);
      f->out(10, 10, s);
    }
    EXPECT_EQ(under.tm.tmUnderlined, 1);
    EXPECT_EQ(struck.tm.tmStruckOut, 1);
    for (auto [f, below] : {std::pair{&under, true}, std::pair{&struck, false}}) {
      // The rows where the two differ are whole rows of ink across the text.
      std::vector<int> rows;
      for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
          if (f->c.at(x, y) != plain.c.at(x, y)) {
            if (rows.empty() || rows.back() != y) rows.push_back(y);
          }
      ASSERT_FALSE(rows.empty()) << height;
      for (int y : rows) {
        EXPECT_EQ(f->c.count(RECT{10, y, 10 + w, y + 1}, kRed), w) << height << " row " << y;
        EXPECT_EQ(f->c.count(RECT{0, y, 10, y + 1}, kRed) + f->c.count(RECT{10 + w, y, 160, y + 1}, kRed), 0);
      }
      if (below) {
        EXPECT_GT(rows.front(), base - 1) << height;
        EXPECT_LT(rows.back(), 10 + plain.tm.tmHeight) << height << ": inside the cell";
      } else {
        EXPECT_LT(rows.back(), base) << height;
        EXPECT_GT(rows.front(), 10 + plain.tm.tmInternalLeading) << height;
      }
    }
  }
}

// A face without a bold or italic file draws its regular glyphs bolder (each
// twice, a pixel apart, one pixel wider) or slanted; one with such files
// uses them.
TEST(GdiTextOut, SyntheticBoldAndItalicForFacesWithoutThoseFiles) {
  LOGFONTA lf = logfont(-16, kMsGothic);
  LogFontCanvas regular(lf);
  lf.lfWeight = FW_BOLD;
  LogFontCanvas bold(lf);
  const std::string s = "Hi" + std::string(kKan);
  EXPECT_EQ(bold.width(s), regular.width(s) + 3) << "a pixel more a character";
  EXPECT_EQ(bold.tm.tmAveCharWidth, regular.tm.tmAveCharWidth + 1);
  EXPECT_EQ(bold.tm.tmWeight, FW_BOLD);
  for (LogFontCanvas* f : {&regular, &bold}) {
    SetBkMode(f->c.dc, TRANSPARENT);
    f->out(10, 10, "H");
  }
  RECT box{5, 5, 40, 40};
  std::string want;
  for (int y = box.top; y < box.bottom; ++y) {
    if (y > box.top) want += '|';
    for (int x = box.left; x < box.right; ++x)
      want += regular.c.at(x, y) == Canvas32::rgb(kRed) || regular.c.at(x - 1, y) == Canvas32::rgb(kRed) ? '#' : '.';
  }
  EXPECT_EQ(bold.ink(box), want);

  lf.lfWeight = FW_NORMAL;
  lf.lfItalic = 1;
  LogFontCanvas italic(lf);
  EXPECT_EQ(italic.width(s), regular.width(s));
  EXPECT_EQ(italic.tm.tmItalic, 1);
  SetBkMode(italic.c.dc, TRANSPARENT);
  italic.out(10, 10, "|");  // a straight upright stroke
  RECT ink = italic.c.changed(kWhite);
  auto leftmost = [&](int y) {
    for (int x = 0; x < italic.c.w; ++x)
      if (italic.c.at(x, y) == Canvas32::rgb(kRed)) return x;
    return -1;
  };
  EXPECT_GT(leftmost(ink.top), leftmost(ink.bottom - 1) + 1) << "the top leans right";

  // Liberation Sans has a bold and an italic file: their own advances.
  LogFontCanvas sans(logfont(-16, "Arial"));
  LOGFONTA lb = logfont(-16, "Arial");
  lb.lfWeight = FW_BOLD;
  LogFontCanvas sans_bold(lb);
  const std::string a10(10, 'a');  // as wide in both files
  EXPECT_LT(sans_bold.width(a10), sans.width(a10) + 10) << "not widened by a pixel each";
  EXPECT_EQ(sans_bold.tm.tmWeight, FW_BOLD);
}

// A width stretches or narrows the glyphs until the average character is
// that wide; the height stays.
TEST(GdiTextOut, AWidthScalesTheFontAcross) {
  for (const char* face : {"Arial", kMsGothic}) {
    LOGFONTA lf = logfont(-16, face);
    LogFontCanvas natural(lf);
    int previous = 0;
    for (int width : {4, 8, 13, 20}) {
      lf.lfWidth = width;
      LogFontCanvas f(lf);
      EXPECT_EQ(f.tm.tmAveCharWidth, width) << face;
      EXPECT_EQ(f.tm.tmHeight, natural.tm.tmHeight) << face;
      int w = f.width("MMMMWWWW");
      EXPECT_GT(w, previous) << face << " " << width;
      previous = w;
      SetBkMode(f.c.dc, TRANSPARENT);
      f.out(0, 0, "MMMM");
      EXPECT_LE(f.c.changed(kWhite).right, f.width("MMMM") + 2) << face << " " << width;
    }
    lf.lfWidth = natural.tm.tmAveCharWidth;
    LogFontCanvas same(lf);
    EXPECT_EQ(same.width("MMMMWWWW"), natural.width("MMMMWWWW")) << face << ": its own average changes nothing";
    EXPECT_EQ(same.tm.tmMaxCharWidth, natural.tm.tmMaxCharWidth) << face;
  }
}
