// Each alias face drawn at three sizes and in its styles, compared pixel for
// pixel with the picture kept in testdata/text_<face>.png. A mismatch writes
// the actual, expected and difference pictures and names them; with
// KV_GDI_GOLDEN_UPDATE set the test writes the kept pictures afresh instead.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <sstream>
#include <string>
#include <vector>

#include "gdi_fixture.h"
#include "gdi_png.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);

// The pixels of a PNG file as read by the tests' own reader, or empty.
// UNFINISHED: the comparison of pictures moves into the golden-picture helper
// of gdi_fixture.h when that lands, and this file calls it instead.
std::vector<uint32_t> read_png(const std::string& path, int& w, int& h) {
  std::string cmd = "/usr/bin/python3 " KV_TOOLS_DIR "/testsupport/png_pixels.py '" + path + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[8192];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  if (!p || pclose(p) != 0) return {};
  std::istringstream in(out);
  in >> w >> h;
  std::vector<uint32_t> px((size_t)w * h);
  for (uint32_t& v : px) in >> std::hex >> v;
  return in.fail() ? std::vector<uint32_t>{} : px;
}

std::string out_dir() {
  const char* keep = getenv("KV_GDI_PNG_DIR");
  if (keep) return keep;
  static std::string tmp = [] {
    char templ[] = "/tmp/kv-gdi-golden-XXXXXX";
    return std::string(mkdtemp(templ) ? templ : "/tmp");
  }();
  return tmp;
}

// Compares the canvas with testdata/<name>.png.
void expect_golden(const Canvas32& c, const std::string& name) {
  std::vector<uint32_t> actual((size_t)c.w * c.h);
  for (int i = 0; i < c.w * c.h; ++i) actual[i] = c.bits[i] & 0xFFFFFF;
  std::string golden = std::string(KV_GDI_DIR) + "/testdata/" + name + ".png";
  if (getenv("KV_GDI_GOLDEN_UPDATE")) {
    ASSERT_TRUE(save_png(golden, actual.data(), c.w, c.h, c.w)) << golden;
    return;
  }
  int w = 0, h = 0;
  std::vector<uint32_t> expected = read_png(golden, w, h);
  ASSERT_FALSE(expected.empty()) << "no picture " << golden;
  int differ = -1;
  std::vector<uint32_t> diff;
  if (w == c.w && h == c.h) {
    differ = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
      bool same = actual[i] == expected[i];
      differ += !same;
      diff.push_back(same ? 0xFFFFFF : 0xFF0000);
    }
  }
  if (differ == 0) return;
  std::string base = out_dir() + "/" + name;
  save_png(base + ".actual.png", actual.data(), c.w, c.h, c.w);
  save_png(base + ".expected.png", expected.data(), w, h, w);
  if (!diff.empty()) save_png(base + ".difference.png", diff.data(), c.w, c.h, c.w);
  ADD_FAILURE() << name << ": " << (differ < 0 ? "another size" : std::to_string(differ) + " pixels differ")
                << "; see " << base << ".actual.png, .expected.png and .difference.png";
}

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
    expect_golden(c, s.name);
  }
}
