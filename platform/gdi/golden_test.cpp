// The reference-picture comparison the drawing tests use, and the text art
// they draw fixtures with.
#include <math.h>
#include <sys/stat.h>

#include "gdi_fixture.h"
#include "test_env.h"

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The black entry is the plain COLORREF 0, so '#' stands for zeroed colour bits.
const std::vector<std::pair<COLORREF, char>> kLegend{
    {RGB(255, 255, 255), '.'}, {RGB(255, 0, 0), 'r'}, {RGB(0, 0, 255), 'b'}, {0, '#'}};

}  // namespace

TEST(GdiGolden, TextArtPaintsAndReadsBackTheSamePixels) {
  Canvas32 c(4, 3);
  const std::string art = "r..#|.bb.|#..r";
  paint_art(c, art, kLegend);
  EXPECT_EQ(c.art(RECT{0, 0, 4, 3}, kLegend), art);
  EXPECT_EQ(c.at(3, 0), 0u);
  // A COLORREF keeps red in its low byte, so the legend's blue is 0xFF0000 there but 0x0000FF in a
  // surface word; swapped channels would fail here.
  EXPECT_EQ(c.at(1, 1), 0x0000FFu);
  c.bits[0] = 0x123456;
  EXPECT_EQ(c.art(RECT{0, 0, 2, 1}, kLegend), "?.") << "a colour outside the legend";
}

TEST(GdiGolden, AMismatchNamesThreePicturesThatShowIt) {
  TempDir tmp;
  std::string golden = tmp.path() + "/ref.png", out = tmp.path() + "/cmp";
  Canvas32 c(5, 4);
  paint_art(c, ".....|.rr..|.rr..|....b", kLegend);
  // Copies 5 x 4 words in one run, which relies on rows following each other without padding.
  std::vector<uint32_t> px(c.bits, c.bits + 20);
  ASSERT_TRUE(save_png(golden, px.data(), 5, 4, 5));
  EXPECT_TRUE(compare_png(c, golden, out));
  EXPECT_FALSE(exists(out + ".diff.png")) << "nothing written when they match";

  // Index 12 is column 2 of row 2, red in the reference art and black from here on.
  c.bits[2 * 5 + 2] = 0;  // one pixel off
  ::testing::AssertionResult r = compare_png(c, golden, out);
  ASSERT_FALSE(r);
  std::string msg = r.message();
  for (const char* kind : {".actual.png", ".expected.png", ".diff.png"}) {
    EXPECT_NE(msg.find(out + kind), std::string::npos) << msg;
    EXPECT_TRUE(exists(out + kind)) << kind;
  }
  EXPECT_NE(msg.find("1 pixels differ"), std::string::npos) << msg;
  std::vector<uint32_t> diff;
  int w = 0, h = 0;
  ASSERT_TRUE(load_png(out + ".diff.png", diff, w, h));
  ASSERT_EQ(w * h, 20);
  // The reference has pure red of its own at 6, 7 and 11, so this passes only if the difference
  // picture recolours matching pixels and keeps 0xFF0000 for the changed one.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(diff[i] == 0xFF0000u, i == 12) << i;
  std::vector<uint32_t> back;
  ASSERT_TRUE(load_png(out + ".actual.png", back, w, h));
  EXPECT_EQ(back[12], 0u);
  EXPECT_EQ(back[6], 0xFF0000u);

  Canvas32 other(4, 4);
  r = compare_png(other, golden, out);
  EXPECT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("5 x 4 expected, 4 x 4 drawn"), std::string::npos) << r.message();
  EXPECT_FALSE(compare_png(c, tmp.path() + "/none.png", out)) << "a missing reference fails";
}

// A fan of lines in every direction with each kind of pen, and the figures
// with a wide and an inside-frame pen, as a person would look at them.
TEST(GdiGolden, LinesAndPens) {
  Canvas32 c(128, 64);
  struct PenKind {
    int style, width;
    COLORREF colour;
  } kinds[] = {{PS_SOLID, 1, 0}, {PS_DOT, 1, RGB(0, 0, 160)}, {PS_DASHDOT, 1, RGB(160, 0, 0)}, {PS_SOLID, 3, RGB(0, 120, 0)}};
  // In opaque mode the gaps of the dotted and dash-dot pens would paint over earlier lines where
  // the fan meets at (32, 32).
  SetBkMode(c.dc, TRANSPARENT);
  for (int i = 0; i < 32; ++i) {
    const PenKind& k = kinds[i % 4];
    HPEN pen = CreatePen(k.style, k.width, k.colour);
    HGDIOBJ old = SelectObject(c.dc, pen);
    double a = i * 3.14159265358979 / 16;
    MoveToEx(c.dc, 32, 32, nullptr);
    // Device y grows downwards, so subtracting the sine turns the fan anticlockwise. Step 1 is
    // 11.25 degrees: 28.4 and 5.7 round to 28 and 6, and the line runs towards (60, 26).
    LineTo(c.dc, 32 + (int)lround(29 * cos(a)), 32 - (int)lround(29 * sin(a)));
    SelectObject(c.dc, old);
    DeleteObject(pen);
  }
  HPEN inside = CreatePen(PS_INSIDEFRAME, 4, RGB(193, 193, 193)), wide = CreatePen(PS_SOLID, 5, RGB(200, 0, 120));
  HBRUSH fill = CreateSolidBrush(RGB(255, 220, 120));
  SelectObject(c.dc, fill);
  SelectObject(c.dc, inside);
  Rectangle(c.dc, 66, 4, 94, 28);
  Ellipse(c.dc, 98, 4, 124, 28);
  SelectObject(c.dc, wide);
  RoundRect(c.dc, 68, 36, 94, 60, 10, 10);
  // The radials run from the centre (111, 48) through (124, 40) and (98, 40); anticlockwise
  // between them lies the upper wedge.
  Pie(c.dc, 98, 36, 124, 60, 124, 40, 98, 40);
  // The DC's first pen and brush were not saved, so stock objects take their place before the
  // deletes.
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(inside);
  DeleteObject(wide);
  DeleteObject(fill);
  EXPECT_TRUE(matches_golden(c, "lines/fan_and_figures"));
}

// The six hatches and two patterns, each at the brush origins (0,0) and
// (3,2), opaque over a grey ground.
TEST(GdiGolden, Brushes) {
  Canvas32 c(8 * 20, 2 * 20, RGB(128, 128, 128));
  // CreateBitmap takes rows padded to 16 bits, hence a zero byte after each 3-pixel row.
  const BYTE rows[] = {0xC0, 0, 0x60, 0, 0x30, 0};  // a 3 x 3 monochrome staircase
  HBITMAP stairs = CreateBitmap(3, 3, 1, 1, rows);
  Canvas32 tile(5, 2);
  paint_art(tile, "rr.bb|#r.b.", kLegend);
  HBITMAP colour = CreateBitmap(5, 2, 1, 32, tile.bits);
  // These two colours reach the hatch gaps and the monochrome pattern; the hatch lines and the
  // colour tile bring their own.
  SetBkColor(c.dc, RGB(255, 255, 200));
  SetTextColor(c.dc, RGB(0, 0, 128));
  for (int org = 0; org < 2; ++org) {
    SetBrushOrgEx(c.dc, org * 3, org * 2, nullptr);
    for (int i = 0; i < 8; ++i) {
      HBRUSH b = i < 6 ? CreateHatchBrush(i, RGB(0, 128, 0)) : CreatePatternBrush(i == 6 ? stairs : colour);
      // Each 20-pixel cell keeps a 2-pixel grey margin: the second hatch at the second origin
      // fills (22, 22) to (38, 38).
      RECT r{i * 20 + 2, org * 20 + 2, i * 20 + 18, org * 20 + 18};
      FillRect(c.dc, &r, b);
      DeleteObject(b);
    }
  }
  DeleteObject(stairs);
  DeleteObject(colour);
  EXPECT_TRUE(matches_golden(c, "brushes/hatches_and_patterns"));
}
