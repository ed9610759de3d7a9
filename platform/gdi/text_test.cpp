// Fonts and text: metrics from the font files' own tables, extents, and
// where text draws (boxes, never glyph shapes).
#include <stdio.h>

#include <fstream>
#include <iterator>
#include <string>

#include "gdi_fixture.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// CP932 names and text.
const char kMsGothic[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
const char kKan[] = "\x8a\xbf";  // 漢
const char kJi[] = "\x8e\x9a";   // 字

// The numbers of a TrueType file the metric rules start from, read here
// from the file's tables, apart from the code under test.
struct FontNumbers {
  int upem = 0, win_ascent = 0, win_descent = 0, avg_width = 0, line_gap = 0;
};

std::string matched_file(const char* family) {
  std::string cmd = std::string("fc-match -f '%{file}' '") + family + "'";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  if (p) pclose(p);
  return out;
}

FontNumbers read_numbers(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::string d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  auto u16 = [&](size_t o) { return (int)((uint8_t)d.at(o) << 8 | (uint8_t)d.at(o + 1)); };
  auto s16 = [&](size_t o) { return (int)(int16_t)u16(o); };
  auto u32 = [&](size_t o) { return (size_t)u16(o) << 16 | (size_t)u16(o + 2); };
  FontNumbers n;
  int tables = u16(4);
  for (int i = 0; i < tables; ++i) {
    size_t rec = 12 + 16 * i;
    std::string tag = d.substr(rec, 4);
    size_t off = u32(rec + 8);
    if (tag == "head") n.upem = u16(off + 18);
    if (tag == "hhea") n.line_gap = s16(off + 8);
    if (tag == "OS/2") {
      n.avg_width = s16(off + 2);
      n.win_ascent = u16(off + 74);
      n.win_descent = u16(off + 76);
    }
  }
  return n;
}

int round_div(long long a, long long b) { return (int)((2 * a + b) / (2 * b)); }


}  // namespace

TEST(GdiFont, MetricsFollowTheWindowsTablesOfTheFile) {
  struct Case {
    const char* face;
    const char* family;
    int height;
    BYTE charset;
  } cases[] = {
      {kMsGothic, "IPAGothic", -12, SHIFTJIS_CHARSET},
      {kMsGothic, "IPAGothic", -16, SHIFTJIS_CHARSET},
      {"MS Mincho", "IPAMincho", -16, SHIFTJIS_CHARSET},
      {"Arial", "Liberation Sans", 12, ANSI_CHARSET},
      {"Arial", "Liberation Sans", -13, ANSI_CHARSET},
      {"Times New Roman", "Liberation Serif", 20, ANSI_CHARSET},
      {"Courier New", "Liberation Mono", -15, ANSI_CHARSET},
  };
  for (const Case& k : cases) {
    FontNumbers n = read_numbers(matched_file(k.family));
    ASSERT_GT(n.upem, 0) << k.family;
    int cell = n.win_ascent + n.win_descent;
    int em = k.height < 0 ? -k.height : round_div((long long)k.height * n.upem, cell);
    int ascent = k.height < 0 ? round_div((long long)n.win_ascent * em, n.upem)
                              : round_div((long long)n.win_ascent * k.height, cell);
    int descent = k.height < 0 ? round_div((long long)n.win_descent * em, n.upem) : k.height - ascent;
    FontCanvas f(k.height, k.face);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(f.c.dc, &tm)) << k.family;
    EXPECT_EQ(tm.tmAscent, ascent) << k.family << " " << k.height;
    EXPECT_EQ(tm.tmDescent, descent) << k.family << " " << k.height;
    EXPECT_EQ(tm.tmHeight, ascent + descent) << k.family << " " << k.height;
    if (k.height > 0) {
      EXPECT_EQ(tm.tmHeight, k.height) << "a positive height is the cell";
    }
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - em) << k.family << " " << k.height;
    EXPECT_EQ(tm.tmExternalLeading, round_div((long long)n.line_gap * em, n.upem)) << k.family;
    EXPECT_EQ(tm.tmAveCharWidth, round_div((long long)n.avg_width * em, n.upem)) << k.family;
    EXPECT_EQ(tm.tmCharSet, k.charset) << k.family;
    EXPECT_NE(tm.tmPitchAndFamily & TMPF_TRUETYPE, 0) << k.family;
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    char face[LF_FACESIZE];
    EXPECT_EQ(GetTextFaceA(f.c.dc, sizeof face, face), (int)strlen(k.face) + 1);
    EXPECT_STREQ(face, k.face) << "the name asked";
  }
}

TEST(GdiFont, NoHeightAsksForTheDefaultCell) {
  FontCanvas f(0, "Arial");
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(f.c.dc, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  HDC fresh = CreateCompatibleDC(nullptr);
  ASSERT_TRUE(GetTextMetricsA(fresh, &tm)) << "the system font of a new DC";
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
  DeleteDC(fresh);
}

TEST(GdiFont, AnAliasMeasuresAsItsFamily) {
  FontCanvas alias(-14, "Arial"), family(-14, "Liberation Sans");
  TEXTMETRICA a{}, b{};
  GetTextMetricsA(alias.c.dc, &a);
  GetTextMetricsA(family.c.dc, &b);
  EXPECT_EQ(a.tmHeight, b.tmHeight);
  EXPECT_EQ(a.tmAveCharWidth, b.tmAveCharWidth);
  EXPECT_EQ(alias.extent("Hello, world").cx, family.extent("Hello, world").cx);
  FontCanvas mono(-14, "Courier New");
  EXPECT_NE(mono.extent("iiii").cx, alias.extent("iiii").cx) << "another face";
  EXPECT_EQ(mono.extent("iiii").cx, mono.extent("MMMM").cx) << "fixed pitch";
}

// A face name finds its alias without regard to the case of its Latin
// letters; inside a double-byte character every byte counts as it is.
TEST(GdiFont, FaceNamesFindTheirAliasesByteForByteInDoubleByteCharacters) {
  struct Case {
    const char* face;
    const char* family;  // "" when it must not measure as the gothic face
  } cases[] = {
      {kMsGothic, "IPAGothic"},
      {"ms gothic", "IPAGothic"},
      {"SYSTEM", "IPAGothic"},
      {"\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", "IPAPGothic"},  // ＭＳ Ｐゴシック
      {"", "IPAPGothic"},
      {"aRiAl", "Liberation Sans"},
      {"Courier New", "Liberation Mono"},
      // The trail bytes 0x6C 0x72 of ＭＳ with their case changed: another name.
      {"\x82\x4c\x82\x52 \x83\x53\x83\x56\x83\x62\x83\x4e", ""},
  };
  const std::string sample = "Wim" + std::string(kKan);
  FontCanvas gothic(-15, "IPAGothic");
  for (const Case& k : cases) {
    FontCanvas f(-15, k.face);
    TEXTMETRICA a{}, b{};
    ASSERT_TRUE(GetTextMetricsA(f.c.dc, &a)) << k.face;
    if (!*k.family) {
      EXPECT_TRUE(a.tmCharSet != SHIFTJIS_CHARSET || f.width(sample) != gothic.width(sample)) << k.face;
      continue;
    }
    FontCanvas family(-15, k.family);
    GetTextMetricsA(family.c.dc, &b);
    EXPECT_EQ(a.tmHeight, b.tmHeight) << k.face;
    EXPECT_EQ(a.tmAveCharWidth, b.tmAveCharWidth) << k.face;
    EXPECT_EQ(f.width(sample), family.width(sample)) << k.face;
    char face[LF_FACESIZE] = "?";
    EXPECT_EQ(GetTextFaceA(f.c.dc, sizeof face, face), (int)strlen(k.face) + 1);
    EXPECT_STREQ(face, k.face) << "the name asked, not the family";
  }
}

TEST(GdiText, ExtentsAddUpByCharacterAndCountDoubleByteCharactersOnce) {
  FontCanvas f(-16, kMsGothic);
  TEXTMETRICA tm{};
  GetTextMetricsA(f.c.dc, &tm);
  EXPECT_EQ(f.extent("").cx, 0);
  EXPECT_EQ(f.extent("").cy, tm.tmHeight);
  EXPECT_EQ(f.extent("ab").cx, f.extent("a").cx + f.extent("b").cx);
  // The gothic face has half-width and full-width cells: 8 and 16 pixels.
  EXPECT_EQ(f.extent("a").cx, 8);
  EXPECT_EQ(f.extent("\xb1").cx, 8) << "half-width katakana is one byte, one half cell";
  EXPECT_EQ(f.extent(kKan).cx, 16);
  EXPECT_EQ(f.extent(std::string("a") + kKan + kJi).cx, 40);
  SIZE sz{};
  EXPECT_FALSE(GetTextExtentPoint32A(f.c.dc, "a", -1, &sz));
}

TEST(GdiText, TextDrawsOnlyInsideItsCell) {
  FontCanvas f(-16, kMsGothic, 120, 40);
  SIZE sz = f.extent("Wg" + std::string(kKan));
  SetTextColor(f.c.dc, kRed);
  SetBkMode(f.c.dc, TRANSPARENT);
  ASSERT_TRUE(TextOutA(f.c.dc, 10, 5, ("Wg" + std::string(kKan)).c_str(), 4));
  RECT cell{10, 5, 10 + sz.cx, 5 + sz.cy};
  EXPECT_GT(f.c.count(cell, kRed), 10) << "ink inside the cell";
  EXPECT_EQ(f.c.count(RECT{0, 0, 120, 40}, kRed), f.c.count(cell, kRed)) << "none outside";
  EXPECT_EQ(f.c.count(RECT{0, 0, 120, 40}, kWhite, false), f.c.count(cell, kRed)) << "only the text colour";

  // An opaque background fills the whole cell.
  f.c.clear(kWhite);
  SetBkMode(f.c.dc, OPAQUE);
  SetBkColor(f.c.dc, kBlue);
  TextOutA(f.c.dc, 10, 5, ("Wg" + std::string(kKan)).c_str(), 4);
  EXPECT_EQ(f.c.changed(kWhite), cell);
  EXPECT_EQ(f.c.count(cell, kRed) + f.c.count(cell, kBlue), sz.cx * sz.cy);
}

TEST(GdiText, ExtTextOutFillsAndClipsToItsRectangle) {
  FontCanvas f(-16, "Arial", 120, 40);
  SetTextColor(f.c.dc, kRed);
  SetBkColor(f.c.dc, kBlue);
  RECT r{20, 10, 40, 30};
  ASSERT_TRUE(ExtTextOutA(f.c.dc, 15, 12, ETO_OPAQUE | ETO_CLIPPED, &r, "MMMMMM", 6, nullptr));
  EXPECT_EQ(f.c.changed(kWhite), r);
  EXPECT_GT(f.c.count(r, kRed), 0);
  EXPECT_EQ(f.c.count(r, kRed) + f.c.count(r, kBlue), 20 * 20) << "the rectangle is the background";

  // Without clipping the text runs past it; given advances place each character.
  f.c.clear(kWhite);
  SetBkMode(f.c.dc, TRANSPARENT);
  INT dx[3] = {30, 30, 30};
  ExtTextOutA(f.c.dc, 0, 0, 0, nullptr, "iii", 3, dx);
  RECT ink = f.c.changed(kWhite);
  EXPECT_GE(ink.right, 61) << "the third character starts at 60";
  EXPECT_LT(ink.left, 10);
  // A double-byte character takes the advances of both its bytes.
  f.c.clear(kWhite);
  FontCanvas g(-16, kMsGothic, 120, 40);
  SetBkMode(g.c.dc, TRANSPARENT);
  INT dx2[3] = {40, 10, 5};
  std::string s = std::string(kKan) + "i";
  ExtTextOutA(g.c.dc, 0, 0, 0, nullptr, s.c_str(), 3, dx2);
  EXPECT_GT(g.c.count(RECT{50, 0, 58, 40}, kWhite, false), 0) << "the 'i' at 40 + 10";
  EXPECT_EQ(g.c.count(RECT{20, 0, 50, 40}, kWhite, false), 0);
}
