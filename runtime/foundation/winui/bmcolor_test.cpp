// Recolouring bitmaps and rotated, shrinking text.
#include <gtest/gtest.h>
#include <string.h>

#include "dib_canvas.h"
#include "shfont.h"
#include "shwinui.h"

namespace {

struct Pool {
  KVSTG_POOL* pool = kvstg_begin(0);
  ~Pool() { kvstg_end(pool); }
};

// A 4x1 bitmap whose pixels use palette entries 0, 1, 2 and 3.
HBITMAP four_colours(const COLORREF colours[4]) {
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD q[16];
  } bi{};
  bi.h.biSize = sizeof bi.h;
  bi.h.biWidth = 4;
  bi.h.biHeight = 1;
  bi.h.biPlanes = 1;
  bi.h.biBitCount = 4;
  for (int i = 0; i < 4; ++i) bi.q[i] = RGBQUAD{GetBValue(colours[i]), GetGValue(colours[i]), GetRValue(colours[i]), 0};
  const BYTE bits[4] = {0x01, 0x23, 0, 0};
  HDC screen = GetDC(nullptr);
  HBITMAP b = CreateDIBitmap(screen, &bi.h, CBM_INIT, bits, (BITMAPINFO*)&bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return b;
}

COLORREF pixel(HBITMAP b, int x) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  COLORREF c = GetPixel(dc, x, 0);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

// A colour index names an entry of the bitmap read as a 4-bit DIB: the
// default table's entry of each pixel's colour for the 16 standard colours,
// as the pickers' marks have.
TEST(BitmapColor, PaletteEntriesTakeNewColours) {
  Pool p;
  const COLORREF grey = RGB(0x80, 0x80, 0x80), silver = RGB(0xC0, 0xC0, 0xC0), green = RGB(0, 0x80, 0);
  const COLORREF start[4] = {grey, silver, green, RGB(0, 0, 0)};
  HBITMAP c = four_colours(start);
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(1, shBitmapColorSet(p.pool, nullptr, c, 2, RGB(10, 20, 30)));
  EXPECT_EQ(RGB(10, 20, 30), pixel(c, 2));
  EXPECT_EQ(grey, pixel(c, 0));
  EXPECT_EQ(1, shBitmapColor(p.pool, nullptr, c, 0, COLOR_HIGHLIGHT));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), pixel(c, 3));  // black is entry 0
  EXPECT_EQ(0, shBitmapColorSet(p.pool, nullptr, c, 16, 0));
  EXPECT_EQ(0, shBitmapColorSet(p.pool, nullptr, nullptr, 1, 0));
  DeleteObject(c);
}

// A colour map changes the pixels of its colours and keeps every other
// colour, a picture's own ones too (read as a 4-bit DIB they would become
// standard ones); a later pair may replace what an earlier one gave, within
// one call.
TEST(BitmapColor, MapsChangeOnlyThePixelsOfTheirColoursAndChain) {
  Pool p;
  const int faces[] = {COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};
  const COLORREF face_colours[] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)};
  SetSysColors(3, faces, face_colours);
  const COLORREF grey = RGB(0x80, 0x80, 0x80), silver = RGB(0xC0, 0xC0, 0xC0), light = RGB(0xDF, 0xDF, 0xDF);
  const COLORREF green = RGB(0, 0x80, 0), own = RGB(0x12, 0x34, 0x56), near_silver = RGB(0xC0, 0xC0, 0xC1);
  const struct {
    const char* what;
    COLORREF start[4];
    COLORREF mapped[4];  // after the 3D map
  } cases[] = {
      {"standard colours", {grey, green, silver, 0}, {RGB(1, 2, 3), green, RGB(4, 5, 6), 0}},
      {"colours of its own", {silver, own, light, near_silver}, {RGB(4, 5, 6), own, RGB(7, 8, 9), near_silver}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HBITMAP b = four_colours(c.start);
    ASSERT_NE(nullptr, b);
    for (int x = 0; x < 4; ++x) ASSERT_EQ(c.start[x], pixel(b, x)) << x;
    EXPECT_EQ(1, shBitmapColorMap3D(p.pool, nullptr, b));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(c.mapped[x], pixel(b, x)) << x;
    // The second pixel's colour to 7,7,7, and that to 9,9,9.
    const COLORREF from[] = {c.mapped[1], RGB(7, 7, 7)}, to[] = {RGB(7, 7, 7), RGB(9, 9, 9)};
    EXPECT_EQ(1, shBitmapColorMap(p.pool, nullptr, b, from, to, 2));
    EXPECT_EQ(RGB(9, 9, 9), pixel(b, 1));
    for (int x : {0, 2, 3}) EXPECT_EQ(c.mapped[x], pixel(b, x)) << x;
    DeleteObject(b);
  }
}

}  // namespace
