// Fonts and text: metrics from the font files' own tables, extents, and
// where text draws (boxes, never glyph shapes).
#include <stdio.h>

#include <map>
#include <sstream>
#include <string>

#include "gdi_fixture.h"

namespace {

// Aliased text writes the ink colour or nothing, with no blended edges, so the tests can count
// pixels by exact equality to tell ink, background and untouched surface apart.
const COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// CP932 names and text.
const char kMsGothic[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
// The trail byte 0xBF would be half-width katakana if read alone, so text split at the wrong byte
// gives other characters and widths.
const char kKan[] = "\x8a\xbf";  // 漢
// The trail byte 0x9A lies in the lead byte range, so a reader that loses step would pair it with
// the byte after it.
const char kJi[] = "\x8e\x9a";   // 字

// Asks fontconfig for the path of the file it matches to the family. It answers with its nearest
// font even when the family is not installed. The name goes into the shell command between single
// quotes, so it must hold none itself. The result is empty when the command cannot be started.
std::string matched_file(const char* family) {
  std::string cmd = std::string("fc-match -f '%{file}' '") + family + "'";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  if (p) pclose(p);
  return out;
}

// What font_metrics.py, a reader of the font file apart from the code under
// test (fontTools), gives for the family at the height: key to value.
std::map<std::string, int> file_metrics(const char* family, int height) {
  // KV_GDI_DIR has to be a string literal, since it is joined to its neighbours at compile time.
  std::string cmd = "/usr/bin/python3 " KV_GDI_DIR "/font_metrics.py '" + matched_file(family) + "' " +
                    std::to_string(height);
  FILE* p = popen(cmd.c_str(), "r");
  std::string line;
  char buf[4096];
  while (p && fgets(buf, sizeof buf, p)) line += buf;
  if (p) pclose(p);
  std::map<std::string, int> m;
  std::istringstream in(line);
  std::string field;
  // The output is split at white space into key=value fields: "adv97=8" becomes m["adv97"] = 8. A
  // field without '=' is skipped, a repeated key keeps its last value, and std::stoi throws when
  // no number follows the '='.
  while (in >> field) {
    size_t eq = field.find('=');
    if (eq != std::string::npos) m[field.substr(0, eq)] = std::stoi(field.substr(eq + 1));
  }
  return m;
}

}  // namespace

TEST(GdiFont, MetricsFollowTheWindowsTablesOfTheFile) {
  // The face is the name asked of the layer; the family is the name under which fontconfig finds
  // the file that the expected values are read from.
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
      {"\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", "IPAPGothic", -12, SHIFTJIS_CHARSET},
      {"System", "IPAGothic", 16, SHIFTJIS_CHARSET},
  };
  for (const Case& k : cases) {
    std::map<std::string, int> want = file_metrics(k.family, k.height);
    // Reading a missing key from the map yields 0, so an empty answer from the script is stopped
    // here, before its zeros are compared as metrics. The assertion ends the whole test, not just
    // this case.
    ASSERT_GT(want["em"], 0) << k.family;
    FontCanvas f(k.height, k.face);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(f.c.dc, &tm)) << k.family;
    EXPECT_EQ(tm.tmAscent, want["ascent"]) << k.family << " " << k.height;
    EXPECT_EQ(tm.tmDescent, want["descent"]) << k.family << " " << k.height;
    EXPECT_EQ(tm.tmHeight, want["height"]) << k.family << " " << k.height;
    // Only a positive height fixes the cell. A negative one gives the em, and the cell then also
    // holds the internal leading.
    if (k.height > 0) {
      EXPECT_EQ(tm.tmHeight, k.height) << "a positive height is the cell";
    }
    EXPECT_EQ(tm.tmInternalLeading, want["internal"]) << k.family << " " << k.height;
    EXPECT_EQ(tm.tmExternalLeading, want["external"]) << k.family;
    EXPECT_EQ(tm.tmAveCharWidth, want["ave"]) << k.family;
    EXPECT_EQ(tm.tmMaxCharWidth, want["max"]) << k.family;
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, want["pitch"]) << k.family << ": bit 0 is a variable pitch";
    EXPECT_EQ(tm.tmCharSet, want["charset"]) << k.family;
    // The charset is also held against the table above, so a wrong value from the script cannot
    // pass by agreeing with the layer.
    EXPECT_EQ(tm.tmCharSet, k.charset) << k.family;
    EXPECT_NE(tm.tmPitchAndFamily & TMPF_TRUETYPE, 0) << k.family;
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    EXPECT_EQ(tm.tmOverhang, 0);
    char face[LF_FACESIZE];
    // The count returned includes the terminating zero: the 13 bytes of the gothic name give 14.
    EXPECT_EQ(GetTextFaceA(f.c.dc, sizeof face, face), (int)strlen(k.face) + 1);
    EXPECT_STREQ(face, k.face) << "the name asked";
  }
}

TEST(GdiFont, NoHeightAsksForTheDefaultCell) {
  FontCanvas f(0, "Arial");
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(f.c.dc, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  // No font is selected into this DC, so it answers with the one it starts with.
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
  // A face of another kind shows that the equalities above do not hold merely because every name
  // leads to one font.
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
  // Letters of unequal width tell a proportional face from a fixed one, and the kanji brings in
  // the double-byte path.
  const std::string sample = "Wim" + std::string(kKan);
  FontCanvas gothic(-15, "IPAGothic");
  for (const Case& k : cases) {
    FontCanvas f(-15, k.face);
    TEXTMETRICA a{}, b{};
    ASSERT_TRUE(GetTextMetricsA(f.c.dc, &a)) << k.face;
    // Which face the altered name falls back to is left open: a difference in either charset or
    // width is enough. There is no family to measure against, so the remaining checks are skipped.
    if (!*k.family) {
      EXPECT_TRUE(a.tmCharSet != SHIFTJIS_CHARSET || f.width(sample) != gothic.width(sample)) << k.face;
      continue;
    }
    FontCanvas family(-15, k.family);
    GetTextMetricsA(family.c.dc, &b);
    EXPECT_EQ(a.tmHeight, b.tmHeight) << k.face;
    EXPECT_EQ(a.tmAveCharWidth, b.tmAveCharWidth) << k.face;
    EXPECT_EQ(f.width(sample), family.width(sample)) << k.face;
    // The buffer starts as "?" so that the case with the empty name shows that the call really
    // wrote an empty string.
    char face[LF_FACESIZE] = "?";
    EXPECT_EQ(GetTextFaceA(f.c.dc, sizeof face, face), (int)strlen(k.face) + 1);
    EXPECT_STREQ(face, k.face) << "the name asked, not the family";
  }
}

TEST(GdiText, ExtentsAddUpByCharacterAndCountDoubleByteCharactersOnce) {
  FontCanvas f(-16, kMsGothic);
  TEXTMETRICA tm{};
  GetTextMetricsA(f.c.dc, &tm);
  // Empty text still has a line's height: the layout succeeds with no characters, and the height
  // comes from the face's metrics.
  EXPECT_EQ(f.extent("").cx, 0);
  EXPECT_EQ(f.extent("").cy, tm.tmHeight);
  EXPECT_EQ(f.extent("ab").cx, f.extent("a").cx + f.extent("b").cx);
  // The gothic face has half-width and full-width cells: 8 and 16 pixels.
  EXPECT_EQ(f.extent("a").cx, 8);
  EXPECT_EQ(f.extent("\xb1").cx, 8) << "half-width katakana is one byte, one half cell";
  EXPECT_EQ(f.extent(kKan).cx, 16);
  // One half cell and two full ones: 8 + 16 + 16 = 40.
  EXPECT_EQ(f.extent(std::string("a") + kKan + kJi).cx, 40);
  SIZE sz{};
  EXPECT_FALSE(GetTextExtentPoint32A(f.c.dc, "a", -1, &sz));
}

// GetCharWidth answers by byte code: single-byte characters their advance
// from the file, lead bytes and bytes that only trail one half the
// full-width advance, so that a line's byte widths add up to its extent.
TEST(GdiFont, CharWidthsOfTheJapaneseFacesGoByByte) {
  struct Case {
    const char* face;
    const char* family;
    int height;
  } cases[] = {{kMsGothic, "IPAGothic", -12}, {kMsGothic, "IPAGothic", -16}, {"MS Mincho", "IPAMincho", -14}};
  for (const Case& k : cases) {
    std::map<std::string, int> want = file_metrics(k.family, k.height);
    FontCanvas f(k.height, k.face);
    INT w[256], w32[256];
    ASSERT_TRUE(GetCharWidthA(f.c.dc, 0, 255, w));
    ASSERT_TRUE(GetCharWidth32A(f.c.dc, 0, 255, w32));
    for (int b = 0; b < 256; ++b) EXPECT_EQ(w[b], w32[b]) << b;
    for (int b = 0x20; b < 0x7F; ++b) EXPECT_EQ(w[b], want["adv" + std::to_string(b)]) << k.family << " " << b;
    // The two bytes of a kanji must add up to its cell: at -16 the full width is 16, so each byte
    // counts 8.
    int half = want["full"] / 2;
    // The first five are lead bytes, among them the ends of both lead ranges, 0x81 to 0x9F and
    // 0xE0 to 0xFC. 0x80 and 0xA0 lie just outside those ranges and are not half-width katakana
    // either.
    for (int b : {0x81, 0x8A, 0x9F, 0xE0, 0xFC, 0x80, 0xA0}) EXPECT_EQ(w[b], half) << k.family << " byte " << b;
    EXPECT_EQ(w[0xB1], f.width("\xb1")) << "half-width katakana is a character of its own";
    // Seven bytes but five characters. For the gothic face at -16 that is 7 * 8 by byte, and 8 +
    // 16 + 8 + 16 + 8 by character, both 56.
    std::string line = std::string("a") + kKan + "\xb1" + kJi + "Z";
    int sum = 0;
    // The bytes are taken as unsigned because a plain char may be signed, and 0xB1 would then be a
    // negative index.
    for (unsigned char b : line) sum += w[b];
    EXPECT_EQ(sum, f.width(line)) << k.family << " " << k.height;
    INT one = -1;
    // The widths are written from the start of the buffer, not at the index of the character code,
    // so one INT is enough for a range of one.
    ASSERT_TRUE(GetCharWidthA(f.c.dc, 'W', 'W', &one));
    EXPECT_EQ(one, w['W']) << "a range starting anywhere";
  }
  FontCanvas f(-12, kMsGothic);
  INT w[2];
  // Refused in turn: a range that runs backwards, a code above 0xFF, no buffer and no DC.
  EXPECT_FALSE(GetCharWidthA(f.c.dc, 'b', 'a', w));
  EXPECT_FALSE(GetCharWidthA(f.c.dc, 0xFF, 0x100, w));
  EXPECT_FALSE(GetCharWidth32A(f.c.dc, 0, 1, nullptr));
  EXPECT_FALSE(GetCharWidthA(nullptr, 0, 1, w));
}

// Extents are the advances plus the character extra after each character
// (one for a double-byte character); GetCharWidth leaves the extra out.
TEST(GdiText, ExtentsAddTheCharacterExtraAndFitWholeCharacters) {
  FontCanvas f(-16, kMsGothic);
  const std::string s = std::string("ab") + kKan + "c";  // 5 bytes, 4 characters: 8 8 16 8
  EXPECT_EQ(GetTextCharacterExtra(f.c.dc), 0);
  EXPECT_EQ(SetTextCharacterExtra(f.c.dc, 3), 0);
  EXPECT_EQ(GetTextCharacterExtra(f.c.dc), 3);
  EXPECT_EQ(f.width(s), 40 + 4 * 3);
  INT w = 0;
  GetCharWidthA(f.c.dc, 'a', 'a', &w);
  EXPECT_EQ(w, 8);
  // With the extra of 3 the characters end at 11, 22, 41 and 52. A character fits when its end is
  // at most the limit, so 40 still gives 2 bytes and 41 gives 4. The answer is never 3, which
  // would split the kanji.
  struct Case {
    int max;
    int fit;  // bytes
  } cases[] = {{0, 0}, {10, 0}, {11, 1}, {21, 1}, {22, 2}, {40, 2}, {41, 4}, {51, 4}, {52, 5}, {1000, 5}};
  for (const Case& k : cases) {
    INT fit = -1, dx[5] = {};
    SIZE sz{};
    ASSERT_TRUE(GetTextExtentExPointA(f.c.dc, s.data(), 5, k.max, &fit, dx, &sz));
    EXPECT_EQ(fit, k.fit) << k.max;
    // The size covers the whole text whatever the limit; only the fit count depends on it.
    EXPECT_EQ(sz.cx, 52);
    EXPECT_EQ(sz.cy, f.tm.tmHeight);
    const INT want_dx[5] = {11, 22, 41, 41, 52};  // both bytes of the kanji end at its end
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dx[i], want_dx[i]) << i;
  }
  SetTextCharacterExtra(f.c.dc, -2);
  // A negative extra narrows each of the four characters: 6 + 6 + 14 + 6 = 32.
  EXPECT_EQ(f.width(s), 40 - 8);
  SIZE sz{};
  EXPECT_TRUE(GetTextExtentExPointA(f.c.dc, s.data(), 5, 0, nullptr, nullptr, &sz)) << "fit and widths are optional";
  EXPECT_FALSE(GetTextExtentExPointA(f.c.dc, s.data(), 5, 0, nullptr, nullptr, nullptr));
  // Failure needs a value of its own, because 0 is a valid earlier extra.
  EXPECT_EQ(SetTextCharacterExtra(nullptr, 1), (int)0x80000000);
  // SaveDC keeps the extra.
  int saved = SaveDC(f.c.dc);
  SetTextCharacterExtra(f.c.dc, 9);
  RestoreDC(f.c.dc, saved);
  EXPECT_EQ(GetTextCharacterExtra(f.c.dc), -2);
}

TEST(GdiText, TextDrawsOnlyInsideItsCell) {
  FontCanvas f(-16, kMsGothic, 120, 40);
  SIZE sz = f.extent("Wg" + std::string(kKan));
  SetTextColor(f.c.dc, kRed);
  SetBkMode(f.c.dc, TRANSPARENT);
  // The length is in bytes: two letters and the two bytes of the kanji.
  ASSERT_TRUE(TextOutA(f.c.dc, 10, 5, ("Wg" + std::string(kKan)).c_str(), 4));
  RECT cell{10, 5, 10 + sz.cx, 5 + sz.cy};
  EXPECT_GT(f.c.count(cell, kRed), 10) << "ink inside the cell";
  EXPECT_EQ(f.c.count(RECT{0, 0, 120, 40}, kRed), f.c.count(cell, kRed)) << "none outside";
  // As many pixels differ from white as are red, so no third colour was drawn.
  EXPECT_EQ(f.c.count(RECT{0, 0, 120, 40}, kWhite, false), f.c.count(cell, kRed)) << "only the text colour";

  // An opaque background fills the whole cell.
  f.c.clear(kWhite);
  SetBkMode(f.c.dc, OPAQUE);
  SetBkColor(f.c.dc, kBlue);
  TextOutA(f.c.dc, 10, 5, ("Wg" + std::string(kKan)).c_str(), 4);
  EXPECT_EQ(f.c.changed(kWhite), cell);
  // The rectangle above only bounds the change. Red and blue together making up the full area show
  // that no pixel inside was missed.
  EXPECT_EQ(f.c.count(cell, kRed) + f.c.count(cell, kBlue), sz.cx * sz.cy);
}

TEST(GdiText, ExtTextOutFillsAndClipsToItsRectangle) {
  FontCanvas f(-16, "Arial", 120, 40);
  SetTextColor(f.c.dc, kRed);
  SetBkColor(f.c.dc, kBlue);
  RECT r{20, 10, 40, 30};
  // The text starts 5 pixels left of the rectangle, so clipping has to cut it at that edge.
  // ETO_OPAQUE paints the rectangle itself, and the characters' own cells are then not filled,
  // although the background mode is opaque.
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
  // The right edge is exclusive, so a single column of ink at 60 already makes it 61.
  EXPECT_GE(ink.right, 61) << "the third character starts at 60";
  EXPECT_LT(ink.left, 10);
  // A double-byte character takes the advances of both its bytes.
  f.c.clear(kWhite);
  FontCanvas g(-16, kMsGothic, 120, 40);
  SetBkMode(g.c.dc, TRANSPARENT);
  // The kanji takes 40 + 10 = 50, so the 'i' starts at 50, and its own 5 moves only the end of the
  // line. If the lead byte's 40 alone counted, the 'i' would leave ink between 20 and 50, which
  // must stay blank.
  INT dx2[3] = {40, 10, 5};
  std::string s = std::string(kKan) + "i";
  ExtTextOutA(g.c.dc, 0, 0, 0, nullptr, s.c_str(), 3, dx2);
  EXPECT_GT(g.c.count(RECT{50, 0, 58, 40}, kWhite, false), 0) << "the 'i' at 40 + 10";
  EXPECT_EQ(g.c.count(RECT{20, 0, 50, 40}, kWhite, false), 0);
}

namespace {

// The advance fontTools reads from the file for a code point at the em,
// rounded half up as the metrics script does; -1 when the file lacks it.
int file_advance(const char* family, unsigned code_point, int em) {
  // Adding half the divisor before the whole-number division rounds halves up: 1024 units of 2048
  // at em 13 are 6.5 pixels, and (26624 + 2048) // 4096 = 7, where Python's round would give 6.
  // The script stands in double quotes for the shell, so its own strings use single ones.
  std::string cmd = "/usr/bin/python3 -c \"import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); "
                    "c = f.getBestCmap(); u = f['head'].unitsPerEm; e = int(sys.argv[3]); p = int(sys.argv[2]); "
                    "print((2 * f['hmtx'][c[p]][0] * e + u) // (2 * u) if p in c else -1)\" '" +
                    matched_file(family) + "' " + std::to_string(code_point) + " " + std::to_string(em);
  FILE* p = popen(cmd.c_str(), "r");
  char buf[64] = {};
  const bool read = p && fgets(buf, sizeof buf, p);
  if (p) pclose(p);
  // -2 marks a script that gave no output, apart from the -1 for a character the file lacks.
  return read ? atoi(buf) : -2;
}

}  // namespace

TEST(GdiFont, TheSymbolFaceDrawsTheCharactersOfItsCodes) {
  const int advance = file_advance("DejaVu Sans", 0x2714, 20);
  // This rejects both negative answers, so a missing font or script is not taken for a width.
  ASSERT_GT(advance, 0) << "the check mark of the file";
  FontCanvas symbol(-20, "Wingdings");
  EXPECT_EQ(symbol.width("\xFC"), advance) << "0xFC is the heavy check mark";
  // In code page 932 0xFC is a lead byte, and the pair would be laid out as one character. For a
  // symbol face the layout goes byte by byte instead and adds two advances.
  EXPECT_EQ(symbol.width("\xFC\xFC"), 2 * advance) << "each byte a character, never a lead byte";
  FontCanvas plain(-20, "MS Sans Serif");
  EXPECT_NE(plain.width("\xFC"), advance) << "the same family without the symbol face's codes";
  ASSERT_TRUE(TextOutA(symbol.c.dc, 10, 10, "\xFC", 1));
  EXPECT_GT(symbol.c.count(RECT{0, 0, symbol.c.w, symbol.c.h}, kWhite, false), 0) << "the mark is drawn";
}
