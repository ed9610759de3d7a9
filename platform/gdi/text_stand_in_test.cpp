// Latin faces drawing Japanese text: the characters a face lacks come from
// the Japanese face of its kind at the same size; its own stay its own.
#include "gdi_fixture.h"

namespace {

const char kNihongo[] = "\x93\xfa\x96\x7b\x8c\xea";  // 日本語
const char kPGothic[] = "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ Ｐゴシック
const char kGothic[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
const char kPMincho[] = "\x82\x6c\x82\x72 \x82\x6f\x96\xbe\x92\xa9";  // ＭＳ Ｐ明朝

// The text drawn in the face on its baseline at (2, 24), without cells.
void draw(FontCanvas& f, const char* s) {
  SetBkMode(f.c.dc, TRANSPARENT);
  SetTextAlign(f.c.dc, TA_BASELINE);
  ASSERT_TRUE(TextOutA(f.c.dc, 2, 24, s, (int)strlen(s)));
}

}  // namespace

TEST(GdiTextStandIn, LatinFacesDrawJapaneseWithTheJapaneseFaceOfTheirKind) {
  struct Case {
    const char* face;
    const char* japanese;
    int height;
  } cases[] = {
      {"Arial", kPGothic, -16},
      {"Arial", kPGothic, 12},  // a cell height: the stand-in has the em it comes to
      {"Courier New", kGothic, -13},
      {"Times New Roman", kPMincho, -20},
      {"MS Sans Serif", kPGothic, -12},
      {"DejaVu Sans", kPGothic, -14},  // a face outside the alias table, of no pitch asked
  };
  for (const Case& k : cases) {
    FontCanvas latin(k.height, k.face, 120, 32);
    int em = latin.tm.tmHeight - latin.tm.tmInternalLeading;
    FontCanvas japanese(-em, k.japanese, 120, 32);
    draw(latin, kNihongo);
    draw(japanese, kNihongo);
    EXPECT_GT(japanese.c.w * japanese.c.h - japanese.c.count(RGB(255, 255, 255)), 40) << k.face;
    EXPECT_TRUE(same_pixels(latin.c, japanese.c)) << k.face << " " << k.height;
    EXPECT_EQ(latin.width(kNihongo), japanese.width(kNihongo)) << k.face << " " << k.height;
    // Mixed text: the Latin letters keep the face's own advances.
    std::string mixed = std::string("Ab") + kNihongo;
    EXPECT_EQ(latin.width(mixed), latin.width("Ab") + japanese.width(kNihongo)) << k.face;
  }
}
