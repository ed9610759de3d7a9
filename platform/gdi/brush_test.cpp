// Brushes pixel for pixel: the six hatches at two brush origins, patterns
// of any size tiled from the origin, and the origin kept across
// UnrealizeObject.
#include "gdi_fixture.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);
const std::vector<std::pair<COLORREF, char>> kArt{{kWhite, '.'}, {kRed, 'r'}, {kBlue, 'b'}, {0, '#'}};

}  // namespace

TEST(GdiBrushes, TheSixHatchesAtTheOriginsZeroAndThreeTwo) {
  struct Case {
    int hatch;
    const char* at00;  // 10 x 10 from brush origin (0,0)
  } cases[] = {
      {HS_HORIZONTAL, "..........|..........|..........|rrrrrrrrrr|..........|..........|..........|..........|"
                      "..........|.........."},
      {HS_VERTICAL, "...r.......r|...r.......r|...r.......r|...r.......r|...r.......r|...r.......r|...r.......r|"
                    "...r.......r|...r.......r|...r.......r"},
      {HS_FDIAGONAL, "r.......r.|.r.......r|..r.......|...r......|....r.....|.....r....|......r...|.......r..|"
                     "r.......r.|.r.......r"},
      {HS_BDIAGONAL, ".......r..|......r...|.....r....|....r.....|...r......|..r.......|.r.......r|r.......r.|"
                     ".......r..|......r..."},
      {HS_CROSS, "...r.......r|...r.......r|...r.......r|rrrrrrrrrrrr|...r.......r|...r.......r|...r.......r|"
                 "...r.......r|...r.......r|...r.......r"},
      {HS_DIAGCROSS, "r......rr.|.r....r..r|..r..r....|...rr.....|...rr.....|..r..r....|.r....r..r|r......rr.|"
                     "r......rr.|.r....r..r"},
  };
  for (const Case& k : cases) {
    // The expected art is 10 wide except where a 12-wide row shows the next
    // vertical line; the canvas takes the width of the art.
    int w = (int)(std::string(k.at00).find('|'));
    Canvas32 c(w, 10), moved(w, 10);
    HBRUSH b = CreateHatchBrush(k.hatch, kRed);
    RECT all{0, 0, w, 10};
    SetBkMode(c.dc, TRANSPARENT);
    FillRect(c.dc, &all, b);
    EXPECT_EQ(c.art(all, kArt), k.at00) << k.hatch;
    // From origin (3,2) every pixel is the one 3 left and 2 up of it at (0,0).
    SetBrushOrgEx(moved.dc, 3, 2, nullptr);
    SetBkColor(moved.dc, kBlue);
    FillRect(moved.dc, &all, b);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < w; ++x) {
        bool line = c.at((x + 8 - 3) % 8, (y + 8 - 2) % 8) == Canvas32::rgb(kRed);
        EXPECT_EQ(moved.at(x, y), Canvas32::rgb(line ? kRed : kBlue)) << k.hatch << " at " << x << "," << y;
      }
    DeleteObject(b);
  }
  // A hatch at (3,2) as the pixels show it.
  Canvas32 c(8, 8);
  HBRUSH cross = CreateHatchBrush(HS_CROSS, 0);
  SetBrushOrgEx(c.dc, 3, 2, nullptr);
  RECT all{0, 0, 8, 8};
  FillRect(c.dc, &all, cross);
  EXPECT_EQ(c.art(all, kArt), "......#.|......#.|......#.|......#.|......#.|########|......#.|......#.");
  DeleteObject(cross);
}

TEST(GdiBrushes, PatternsOfAnySizeTileFromTheOrigin) {
  // A colour pattern of 3 x 2 and a monochrome one of 5 x 3.
  Canvas32 pat(3, 2);
  paint_art(pat, "r.#|#rb", kArt);
  HBITMAP colour = CreateBitmap(3, 2, 1, 32, pat.bits);
  const BYTE mono_rows[] = {0xA8, 0, 0x50, 0, 0x88, 0};  // 10101 / 01010 / 10001, rows of 16 bits
  HBITMAP mono = CreateBitmap(5, 3, 1, 1, mono_rows);
  HBRUSH cb = CreatePatternBrush(colour), mb = CreatePatternBrush(mono);
  DeleteObject(colour);
  DeleteObject(mono);
  Canvas32 c(7, 4);
  RECT all{0, 0, 7, 4};
  SetBrushOrgEx(c.dc, 1, 1, nullptr);
  FillRect(c.dc, &all, cb);
  EXPECT_EQ(c.art(all, kArt), "b#rb#rb|#r.#r.#|b#rb#rb|#r.#r.#");
  SetTextColor(c.dc, kRed);  // 0 bits
  SetBkColor(c.dc, kBlue);   // 1 bits
  SetBrushOrgEx(c.dc, 6, 0, nullptr);
  FillRect(c.dc, &all, mb);
  EXPECT_EQ(c.art(all, kArt), "bbrbrbb|rrbrbrr|bbrrrbb|bbrbrbb");
  DeleteObject(cb);
  DeleteObject(mb);
}

TEST(GdiBrushes, UnrealizeObjectKeepsTheBrushFollowingTheOrigin) {
  Canvas32 c(8, 4);
  HBRUSH b = CreateHatchBrush(HS_VERTICAL, 0);
  SelectObject(c.dc, b);
  SetBrushOrgEx(c.dc, 2, 0, nullptr);
  EXPECT_TRUE(UnrealizeObject(b));
  PatBlt(c.dc, 0, 0, 8, 4, PATCOPY);
  EXPECT_EQ(c.art(RECT{0, 0, 8, 1}, kArt), ".....#..");
  POINT old{};
  EXPECT_TRUE(SetBrushOrgEx(c.dc, 5, 0, &old));
  EXPECT_EQ(old.x, 2);
  UnrealizeObject(b);
  PatBlt(c.dc, 0, 0, 8, 4, PATCOPY);
  EXPECT_EQ(c.art(RECT{0, 0, 8, 1}, kArt), "#.......");
  EXPECT_FALSE(UnrealizeObject(GetStockObject(BLACK_PEN))) << "not a brush";
  EXPECT_FALSE(UnrealizeObject(nullptr));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(b);
}

TEST(GdiBrushes, PackedDibPatternsTileTheirPixels) {
  // 3 x 2 DIBs: 24 bits bottom row first, and 4 bits top row first with a
  // table (white, red, blue, black), the second by CreateBrushIndirect.
  struct {
    BITMAPINFOHEADER h;
    uint8_t rows[2][12];
  } deep{{sizeof(BITMAPINFOHEADER), 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0},
         {{255, 255, 255, 0, 0, 255, 0, 0, 0}, {255, 0, 0, 255, 0, 0, 255, 255, 255}}};
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD table[4];
    uint8_t rows[2][4];
  } indexed{{sizeof(BITMAPINFOHEADER), 3, -2, 1, 4, BI_RGB, 0, 0, 0, 4, 0},
            {{255, 255, 255, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}},
            {{0x12, 0x30}, {0x00, 0x10}}};
  LOGBRUSH by_pointer{BS_DIBPATTERNPT, DIB_RGB_COLORS, (ULONG_PTR)&indexed};
  const struct {
    const char* what;
    HBRUSH brush;
    const char* art;
  } cases[] = {
      {"24 bits", CreateDIBPatternBrushPt(&deep, DIB_RGB_COLORS), "bb.bb.b|.r#.r#.|bb.bb.b|.r#.r#."},
      {"4 bits", CreateBrushIndirect(&by_pointer), "rb#rb#r|..r..r.|rb#rb#r|..r..r."},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.brush) << c.what;
    LOGBRUSH lb{};
    EXPECT_EQ(GetObjectA(c.brush, sizeof lb, &lb), (int)sizeof lb);
    EXPECT_EQ(lb.lbStyle, (UINT)BS_DIBPATTERN) << c.what;
    Canvas32 canvas(7, 4);
    RECT all{0, 0, 7, 4};
    FillRect(canvas.dc, &all, c.brush);
    EXPECT_EQ(canvas.art(all, kArt), c.art) << c.what;
    DeleteObject(c.brush);
  }
  EXPECT_FALSE(CreateDIBPatternBrushPt(nullptr, DIB_RGB_COLORS));
  EXPECT_FALSE(CreateDIBPatternBrushPt(&deep, 7)) << "no such colour use";
}
