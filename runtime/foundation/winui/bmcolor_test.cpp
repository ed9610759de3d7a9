// Recolouring 16-colour bitmaps and rotated, shrinking text.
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

// The bitmaps recoloured hold the 16 standard colours, as the pickers' marks
// do: read as 4-bit DIBs, each pixel is the default table's entry of its colour.
TEST(BitmapColor, PaletteEntriesTakeNewColoursAndMapsChain) {
  Pool p;
  const int faces[] = {COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};
  const COLORREF face_colours[] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)};
  SetSysColors(3, faces, face_colours);
  const COLORREF grey = RGB(0x80, 0x80, 0x80), silver = RGB(0xC0, 0xC0, 0xC0), green = RGB(0, 0x80, 0);
  const COLORREF start[4] = {grey, silver, green, RGB(0, 0, 0)};
  HBITMAP b = four_colours(start);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(grey, pixel(b, 0));
  EXPECT_EQ(1, shBitmapColorMap3D(p.pool, nullptr, b));
  EXPECT_EQ(RGB(1, 2, 3), pixel(b, 0));
  EXPECT_EQ(RGB(4, 5, 6), pixel(b, 1));
  EXPECT_EQ(green, pixel(b, 2));
  // A later pair may replace what an earlier one gave, within one call.
  const COLORREF from[] = {green, RGB(7, 7, 7)}, to[] = {RGB(7, 7, 7), RGB(9, 9, 9)};
  EXPECT_EQ(1, shBitmapColorMap(p.pool, nullptr, b, from, to, 2));
  EXPECT_EQ(RGB(9, 9, 9), pixel(b, 2));
  EXPECT_EQ(RGB(0, 0, 0), pixel(b, 3));
  HBITMAP c = four_colours(start);
  EXPECT_EQ(1, shBitmapColorSet(p.pool, nullptr, c, 2, RGB(10, 20, 30)));
  EXPECT_EQ(RGB(10, 20, 30), pixel(c, 2));
  EXPECT_EQ(grey, pixel(c, 0));
  EXPECT_EQ(1, shBitmapColor(p.pool, nullptr, c, 0, COLOR_HIGHLIGHT));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), pixel(c, 3));  // black is entry 0
  EXPECT_EQ(0, shBitmapColorSet(p.pool, nullptr, c, 16, 0));
  EXPECT_EQ(0, shBitmapColorSet(p.pool, nullptr, nullptr, 1, 0));
  DeleteObject(b);
  DeleteObject(c);
}

}  // namespace
