// Each alias face drawn at three sizes and in its styles, compared pixel for
// pixel with the picture kept in testdata/text_<face>.png (see matches_golden).
#include <string.h>

#include <string>
#include <vector>

#include "gdi_fixture.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);

struct FaceSample {
  const char* name;  // of the picture
  const char* face;
};

// One line a size and style, black on white; cells of the opaque lines in grey.
void draw_sample(Canvas32& c, const char* face) {
  // Aa, 漢字かなカナ, half-width ｶﾅ, digits and marks.
  const std::string text = "Aa\x8a\xbf\x8e\x9a\x82\xa9\x82\xc8\x83\x4a\x83\x69 \xb6\xc5 0129 &%g";
  struct Line {
    int height, weight;
    BYTE italic, underline, strike;
    int bk_mode;
  } lines[] = {
      {-12, FW_NORMAL, 0, 0, 0, TRANSPARENT}, {-16, FW_NORMAL, 0, 0, 0, OPAQUE},
      {20, FW_NORMAL, 0, 0, 0, TRANSPARENT},  {-16, FW_BOLD, 0, 0, 0, TRANSPARENT},
      {-16, FW_NORMAL, 1, 0, 0, TRANSPARENT}, {-16, FW_NORMAL, 0, 1, 1, TRANSPARENT},
  };
  SetTextColor(c.dc, RGB(0, 0, 0));
  SetBkColor(c.dc, RGB(192, 192, 192));
  int y = 2;
  for (const Line& l : lines) {
    HFONT f = CreateFontA(l.height, 0, 0, 0, l.weight, l.italic, l.underline, l.strike, DEFAULT_CHARSET, 0, 0, 0, 0,
                          face);
    HGDIOBJ old = SelectObject(c.dc, f);
    SetBkMode(c.dc, l.bk_mode);
    TextOutA(c.dc, 4, y, text.data(), (int)text.size());
    TEXTMETRICA tm{};
    GetTextMetricsA(c.dc, &tm);
    y += tm.tmHeight + 2;
    SelectObject(c.dc, old);
    DeleteObject(f);
  }
  // Turned a quarter and an eighth.
  for (int esc : {900, 450}) {
    HFONT f = CreateFontA(-14, 0, esc, esc, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    HGDIOBJ old = SelectObject(c.dc, f);
    SetBkMode(c.dc, TRANSPARENT);
    TextOutA(c.dc, esc == 900 ? 250 : 280, c.h - 4, text.data(), 8);
    SelectObject(c.dc, old);
    DeleteObject(f);
  }
}

}  // namespace

TEST(GdiTextGolden, EachAliasFaceDrawsAsItsPicture) {
  const FaceSample faces[] = {
      {"text_ms_gothic", "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"},
      {"text_ms_pgothic", "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e"},
      {"text_ms_mincho", "\x82\x6c\x82\x72 \x96\xbe\x92\xa9"},
      {"text_ms_pmincho", "\x82\x6c\x82\x72 \x82\x6f\x96\xbe\x92\xa9"},
      {"text_ms_ui_gothic", "MS UI Gothic"},
      {"text_system", "System"},
      {"text_arial", "Arial"},
      {"text_times_new_roman", "Times New Roman"},
      {"text_courier_new", "Courier New"},
      {"text_small_fonts", "Small Fonts"},
      {"text_ms_sans_serif", "MS Sans Serif"},
  };
  for (const FaceSample& s : faces) {
    Canvas32 c(360, 150, kWhite);
    draw_sample(c, s.face);
    EXPECT_GT(c.count(kWhite), 0);
    EXPECT_TRUE(matches_golden(c, s.name));
  }
}
