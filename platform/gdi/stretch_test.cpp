// Stretching: StretchBlt and StretchDIBits at other sizes, mirrored, with
// each stretch mode, and SetDIBitsToDevice's scan lines.
#include "dib_fixture.h"
#include "gdi_fixture.h"

namespace {

const COLORREF kW = RGB(255, 255, 255), kK = RGB(0, 0, 0), kR = RGB(255, 0, 0), kG = RGB(0, 255, 0),
               kB = RGB(0, 0, 255);
const std::vector<std::pair<COLORREF, char>> kLegend = {{kW, '.'}, {kK, 'k'}, {kR, 'r'}, {kG, 'g'}, {kB, 'b'}};

// A canvas holding the rows of the art (the legend's letters).
struct Source : Canvas32 {
  explicit Source(const std::vector<std::string>& rows) : Canvas32((int)rows[0].size(), (int)rows.size()) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (auto& [c, k] : kLegend)
          if (rows[y][x] == k) bits[y * w + x] = rgb(c);
  }
};

}  // namespace

TEST(GdiStretch, StretchBltGrowsShrinksAndMirrors) {
  Source src({"rg", "bk"});
  struct Case {
    const char* name;
    int x, y, w, h;  // destination
    int sx, sy, sw, sh;
    const char* art;  // the destination's 6 x 4 pixels
  };
  const Case cases[] = {
      {"doubled", 1, 0, 4, 4, 0, 0, 2, 2, ".rrgg.|.rrgg.|.bbkk.|.bbkk."},
      {"three to two rows", 0, 0, 2, 3, 0, 0, 2, 2, "rg....|rg....|bk....|......"},
      {"mirrored left to right", 2, 1, 2, 2, 2, 0, -2, 2, "......|..gr..|..kb..|......"},
      {"mirrored by a negative destination", 4, 0, -4, 2, 0, 0, 2, 2, "ggrr..|kkbb..|......|......"},
      {"upside down", 0, 2, 2, -2, 0, 0, 2, 2, "bk....|rg....|......|......"},
      {"one source pixel over the whole", 0, 0, 6, 4, 1, 1, 1, 1, "kkkkkk|kkkkkk|kkkkkk|kkkkkk"},
      {"partly outside the source", 0, 0, 4, 1, 1, 0, 2, 1, "gg....|......|......|......"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas32 dst(6, 4);
    EXPECT_TRUE(StretchBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY));
    EXPECT_EQ(dst.art(RECT{0, 0, 6, 4}, kLegend), c.art);
  }
}

TEST(GdiStretch, ShrinkingMergesByTheStretchMode) {
  Source src({"rkgw", "wkbb"});
  struct Case {
    int mode;
    uint32_t left, right;  // of the 2 x 1 result
  };
  // Each destination pixel covers two by two source pixels.
  const Case cases[] = {
      {BLACKONWHITE, 0x000000, 0x000000},  // the colours ANDed: red & white & black
      {WHITEONBLACK, 0xFFFFFF, 0xFFFFFF},  // ORed
      {COLORONCOLOR, 0xFF0000, 0x00FF00},  // the first of them
      {HALFTONE, 0x804040, 0x4080BF},      // their average, rounded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Canvas32 dst(2, 1);
    EXPECT_EQ(SetStretchBltMode(dst.dc, c.mode), BLACKONWHITE);
    EXPECT_EQ(GetStretchBltMode(dst.dc), c.mode);
    StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 2, SRCCOPY);
    EXPECT_EQ(dst.at(0, 0), c.left);
    EXPECT_EQ(dst.at(1, 0), c.right);
  }
  Canvas32 any(1, 1);
  EXPECT_EQ(SetStretchBltMode(any.dc, 0), 0);
  EXPECT_EQ(SetStretchBltMode(any.dc, 5), 0);
  EXPECT_EQ(GetStretchBltMode(any.dc), BLACKONWHITE);
}

TEST(GdiStretch, StretchBltWritesThroughTheOperationInsideTheClip) {
  Source src({"kw", "wk"});
  Canvas32 dst(4, 4, kR);
  HRGN clip = CreateRectRgn(0, 0, 4, 3);
  SelectClipRgn(dst.dc, clip);
  DeleteObject(clip);
  // Black ANDs red away; white leaves it.
  StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCAND);
  EXPECT_EQ(dst.art(RECT{0, 0, 4, 4}, kLegend), "kkrr|kkrr|rrkk|rrrr");
  // A monochrome source draws 0 in the text colour, 1 in the background colour.
  HDC mono = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(mono, 2, 1);
  HGDIOBJ old = SelectObject(mono, bm);
  SetPixel(mono, 1, 0, kW);
  Canvas32 to(4, 1);
  SetTextColor(to.dc, kG);
  SetBkColor(to.dc, kB);
  StretchBlt(to.dc, 0, 0, 4, 1, mono, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(to.art(RECT{0, 0, 4, 1}, kLegend), "ggbb");
  SelectObject(mono, old);
  DeleteObject(bm);
  DeleteDC(mono);
}

TEST(GdiStretch, DibsDrawUprightWhicheverWayTheirRowsGo) {
  // 2 x 3, top row red green, then blue black, then white red.
  const std::vector<uint32_t> table = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0xFFFFFF};
  const uint8_t top_first[3][4] = {{0, 1, 0, 0}, {2, 3, 0, 0}, {4, 0, 0, 0}};
  for (int sign : {1, -1}) {
    SCOPED_TRACE(sign < 0 ? "top-down" : "bottom-up");
    Dib d = dib_header(2, 3 * sign, 8, BI_RGB, table);
    for (int r = 0; r < 3; ++r) {
      const uint8_t* row = top_first[sign < 0 ? r : 2 - r];
      d.bits.insert(d.bits.end(), row, row + 4);
    }
    Canvas32 c(4, 6);
    EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 4, 6, 0, 0, 2, 3, d.bits.data(), d.bi(), DIB_RGB_COLORS, SRCCOPY), 3);
    EXPECT_EQ(c.art(RECT{0, 0, 4, 6}, kLegend), "rrgg|rrgg|bbkk|bbkk|..rr|..rr");
    // The source rectangle's y counts from the bottom of a bottom-up DIB.
    Canvas32 part(2, 1);
    SetDIBitsToDevice(part.dc, 0, 0, 2, 1, 0, sign > 0 ? 2 : 0, 0, 3, d.bits.data(), d.bi(), DIB_RGB_COLORS);
    EXPECT_EQ(part.art(RECT{0, 0, 2, 1}, kLegend), "rg");
  }
}

TEST(GdiStretch, SetDIBitsToDeviceDrawsOnlyTheScanLinesGiven) {
  // 1 x 4 bottom-up, one colour a row; the bits hold scan lines 1 and 2.
  Dib d = dib_header(1, 4, 8, BI_RGB, {0xFF0000, 0x00FF00, 0x0000FF, 0x000000});
  d.bits = {1, 0, 0, 0, 2, 0, 0, 0};
  Canvas32 c(1, 4);
  EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 1, 4, 0, 0, 1, 2, d.bits.data(), d.bi(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(c.art(RECT{0, 0, 1, 4}, kLegend), ".|b|g|.");
}

TEST(GdiStretch, StretchDIBitsOntoAMonochromeBitmapTakesTheNearerOfBlackAndWhite) {
  Dib d = dib_header(3, -1, 24, BI_RGB);
  d.bits = {0xF0, 0xF0, 0xF0, 0x20, 0x10, 0x30, 0x00, 0x00, 0xFF, 0, 0, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(dc, 3, 1);
  HGDIOBJ old = SelectObject(dc, bm);
  StretchDIBits(dc, 0, 0, 3, 1, 0, 0, 3, 1, d.bits.data(), d.bi(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(GetPixel(dc, 0, 0), kW);
  EXPECT_EQ(GetPixel(dc, 1, 0), kK);
  EXPECT_EQ(GetPixel(dc, 2, 0), kK) << "pure red is dark";
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
}

TEST(GdiStretch, ScanLinesPastThePictureDrawNothing) {
  Dib d = dib_header(1, 2, 8, BI_RGB, {0xFF0000});
  d.bits = {0, 0, 0, 0};
  Canvas32 c(1, 2);
  SetLastError(0);
  EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 1, 2, 0, 0, 2, 1, d.bits.data(), d.bi(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(GetLastError(), 0u) << "no lines, but no fault";
  EXPECT_EQ(c.count(RGB(255, 255, 255)), 2);
  EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 1, 2, 0, 0, 1, 5, d.bits.data(), d.bi(), DIB_RGB_COLORS), 1)
      << "the lines there are";
  EXPECT_EQ(c.at(0, 0), 0xFF0000u) << "scan line 1 is the top one";
}

TEST(GdiStretch, ColourAndMonochromeMeetThroughTheContextsColoursBothWays) {
  // Colour into monochrome: 1 where the source is its DC's background
  // colour, whatever the nearer of black and white would be.
  Source src({"rkbr"});
  SetBkColor(src.dc, kR);
  HDC mono = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(mono, 8, 1);
  HGDIOBJ old = SelectObject(mono, bm);
  StretchBlt(mono, 0, 0, 8, 1, src.dc, 0, 0, 4, 1, SRCCOPY);
  Canvas32 shown(8, 1);
  BitBlt(shown.dc, 0, 0, 8, 1, mono, 0, 0, SRCCOPY);
  EXPECT_EQ(shown.art(RECT{0, 0, 8, 1}, kLegend), "..kkkk..");
  // And back: the mask's 1 in the destination's background colour and its
  // 0 in the text colour, through the image lists' AND NOT (0x220326).
  Canvas32 image(4, 1, kW);
  SetTextColor(image.dc, kB);
  SetBkColor(image.dc, kR);
  StretchBlt(image.dc, 0, 0, 4, 1, mono, 0, 0, 8, 1, 0x220326);
  EXPECT_EQ(image.art(RECT{0, 0, 4, 1}, {{RGB(0, 255, 255), 'c'}, {RGB(255, 255, 0), 'y'}}), "cyyc")
      << "white AND NOT red is cyan, AND NOT blue yellow";
  SelectObject(mono, old);
  DeleteObject(bm);
  DeleteDC(mono);
}
