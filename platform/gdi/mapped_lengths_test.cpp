// Lengths in logical units: pen widths, font heights, ExtTextOut advances
// and block transfer sizes come out on the surface scaled by the mapping.
#include <functional>

#include "gdi_fixture.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// Logical units twice the device ones on both axes, y down.
void halve(HDC dc) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 2, 2, nullptr);
  SetViewportExtEx(dc, 1, 1, nullptr);
}

// Tenths of a millimetre, y up from device row 100.
void lometric(HDC dc) {
  SetMapMode(dc, MM_LOMETRIC);
  SetViewportOrgEx(dc, 0, 100, nullptr);
}

}  // namespace

TEST(GdiMappedLengths, PenWidthIsScaledAlongX) {
  struct Case {
    int width, rows;  // the logical width and the device rows a horizontal line covers
  } cases[] = {{26, 10}, {13, 5}, {0, 1}, {1, 1}};  // 9.8, 4.9, the cosmetic pen, 0.38
  for (const Case& k : cases) {
    Canvas32 c(120, 120);
    lometric(c.dc);
    HPEN pen = CreatePen(PS_SOLID, k.width, kRed);
    HGDIOBJ old = SelectObject(c.dc, pen);
    MoveToEx(c.dc, 0, 127, nullptr);  // device row 52
    LineTo(c.dc, 254, 127);
    SelectObject(c.dc, old);
    DeleteObject(pen);
    RECT r = c.changed(kWhite, RECT{40, 0, 41, 120});
    EXPECT_EQ(r.bottom - r.top, k.rows) << "width " << k.width;
  }
}

// A rounded rectangle's corners are logical lengths like its box: under
// tenths of a millimetre it draws what the same figure in pixels draws.
TEST(GdiMappedLengths, RoundRectCornersAreScaled) {
  struct Case {
    int corner, pixels;  // logical and device corner size (a 254-unit box is 96 pixels)
  } cases[] = {{132, 50}, {40, 15}, {0, 0}, {254, 96}};
  for (const Case& k : cases) {
    Canvas32 mapped(120, 120), plain(120, 120);
    lometric(mapped.dc);
    RoundRect(mapped.dc, 0, 100, 254, -154, k.corner, k.corner);
    RoundRect(plain.dc, 0, 62, 96, 158, k.pixels, k.pixels);
    EXPECT_TRUE(same_pixels(mapped, plain)) << "corner " << k.corner;
  }
}

TEST(GdiMappedLengths, FontHeightAndAdvancesAreDeviceLengthsOfTheLogicalOnes) {
  // A font of 80 tenths of a millimetre draws as one of 30 pixels (30.2),
  // and advances of 14 end each character where the sum so far lands (5.3,
  // 10.6, 15.9 pixels), not at a sum of rounded advances.
  struct Case {
    const char* text;
    bool with_widths;
    INT logical[3], device[3];
  } cases[] = {
      {"Hg", false, {}, {}},
      {"iii", true, {14, 14, 14}, {5, 6, 5}},
      {"WW", true, {127, 40}, {48, 15}},
  };
  for (const Case& k : cases) {
    Canvas32 want(120, 60), got(120, 60);
    HFONT px = CreateFontA(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HFONT mm = CreateFontA(-80, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old_px = SelectObject(want.dc, px), old_mm = SelectObject(got.dc, mm);
    SetMapMode(got.dc, MM_LOMETRIC);
    int n = (int)strlen(k.text);
    ASSERT_TRUE(ExtTextOutA(want.dc, 2, 4, 0, nullptr, k.text, n, k.with_widths ? k.device : nullptr));
    // Device (2, 4) in tenths of a millimetre, y up: (5.3, -10.6).
    ASSERT_TRUE(ExtTextOutA(got.dc, 5, -11, 0, nullptr, k.text, n, k.with_widths ? k.logical : nullptr));
    EXPECT_NE(want.count(kWhite), want.w * want.h) << k.text;
    EXPECT_TRUE(same_pixels(want, got)) << k.text;
    SelectObject(want.dc, old_px);
    SelectObject(got.dc, old_mm);
    DeleteObject(px);
    DeleteObject(mm);
  }
}

TEST(GdiMappedLengths, BlockTransferSizesAreScaled) {
  // The source is red in its top left 10 x 10 device pixels, blue elsewhere.
  struct Case {
    const char* what;
    std::function<void(HDC dst, HDC src)> draw;
    RECT red;  // the device rectangle that turns red, the rest staying white or blue
    bool blue_elsewhere;
  } cases[] = {
      {"PatBlt halved", [](HDC d, HDC) { halve(d); PatBlt(d, 4, 4, 20, 20, PATCOPY); }, {2, 2, 12, 12}, false},
      {"PatBlt y up", [](HDC d, HDC) { lometric(d); PatBlt(d, 0, 0, 127, 127, PATCOPY); }, {0, 52, 48, 100}, false},
      {"BitBlt halved", [](HDC d, HDC s) { halve(d); halve(s); BitBlt(d, 4, 4, 20, 20, s, 0, 0, SRCCOPY); },
       {2, 2, 12, 12}, false},
      {"BitBlt y up",
       [](HDC d, HDC s) {
         lometric(d);
         SetMapMode(s, MM_LOMETRIC);
         // The logical rectangle from source row 10 up to row 0 lands on
         // device rows 90 to 100.
         BitBlt(d, 0, 0, 26, 26, s, 0, -26, SRCCOPY);
       },
       {0, 90, 10, 100}, false},
      {"BitBlt from a halved source stretches",
       [](HDC d, HDC s) { halve(s); BitBlt(d, 0, 0, 20, 20, s, 0, 0, SRCCOPY); }, {0, 0, 20, 20}, false},
      {"StretchBlt from a halved source",
       [](HDC d, HDC s) { halve(s); StretchBlt(d, 0, 0, 40, 40, s, 0, 0, 20, 20, SRCCOPY); }, {0, 0, 40, 40}, false},
      {"StretchBlt onto a halved destination",
       [](HDC d, HDC s) { halve(d); StretchBlt(d, 0, 0, 40, 40, s, 0, 0, 20, 20, SRCCOPY); }, {0, 0, 10, 10}, true},
      // The source's 16 x 16 pixels shrink to 8 x 8 as StretchBlt's would:
      // the red 10 x 10 corner becomes 5 x 5.
      {"MaskBlt halved",
       [](HDC d, HDC s) {
         static const WORD ones[8] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
         HBITMAP mask = CreateBitmap(16, 8, 1, 1, ones);
         halve(d);
         MaskBlt(d, 0, 0, 16, 16, s, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, SRCCOPY));
         DeleteObject(mask);
       },
       {0, 0, 5, 5}, true},
  };
  for (const Case& k : cases) {
    Canvas32 dst(120, 120), src(40, 40, kBlue);
    RECT corner{0, 0, 10, 10};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(src.dc, &corner, red);
    HGDIOBJ old = SelectObject(dst.dc, red);
    k.draw(dst.dc, src.dc);
    SelectObject(dst.dc, old);
    DeleteObject(red);
    RECT r = k.red;
    EXPECT_EQ(dst.count(r, kRed), (r.right - r.left) * (r.bottom - r.top)) << k.what;
    EXPECT_EQ(dst.count(kRed), (r.right - r.left) * (r.bottom - r.top)) << k.what;
    EXPECT_EQ(dst.count(kBlue) > 0, k.blue_elsewhere) << k.what;
  }
}

namespace {

// Logical unit 1 is k device pixels on both axes.
void magnify(HDC dc, int k) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1, 1, nullptr);
  SetViewportExtEx(dc, k, k, nullptr);
}

// A w x h monochrome bitmap whose pixel (x, y) is white where on(x, y).
template <class F>
HBITMAP mono_bitmap(int w, int h, F on) {
  HBITMAP bm = CreateBitmap(w, h, 1, 1, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel(dc, x, y, on(x, y) ? RGB(255, 255, 255) : RGB(0, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  return bm;
}

}  // namespace

TEST(GdiMappedLengths, MaskBltReadsSourceAndMaskThroughTheScaling) {
  // A 4 x 4 logical block of a source of distinct pixels through a
  // checkered mask: source and mask are the destination's scaling, made by
  // hand in device pixels, under one MaskBlt without any mapping.
  struct Case {
    int dest, source;  // device pixels a logical unit
  } cases[] = {{2, 1}, {2, 2}, {1, 2}, {3, 1}};
  const int n = 4;
  auto checker = [](int x, int y) { return (x + y) % 3 != 0; };
  for (const Case& k : cases) {
    Canvas32 src(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) src.bits[y * 16 + x] = Canvas32::rgb(RGB(x * 16, y * 16, 128));
    HBITMAP mask = mono_bitmap(n + 1, n + 1, checker);
    HBRUSH brush = CreateSolidBrush(RGB(0, 200, 0));
    Canvas32 got(40, 40), want(40, 40);
    for (Canvas32* c : {&got, &want}) {
      SelectObject(c->dc, brush);
      SetStretchBltMode(c->dc, COLORONCOLOR);
    }
    magnify(got.dc, k.dest);
    magnify(src.dc, k.source);
    // The block starts at logical (1, 1) of the destination and the source
    // and at (1, 0) of the mask.
    ASSERT_TRUE(MaskBlt(got.dc, 1, 1, n, n, src.dc, 1, 1, mask, 1, 0, MAKEROP4(SRCCOPY, PATINVERT)));

    // By hand: device pixel (x, y) of the block shows source device pixel
    // (x * source / dest) and mask pixel (x / dest) from their corners.
    int w = n * k.dest;
    Canvas32 source(w, w);
    for (int y = 0; y < w; ++y)
      for (int x = 0; x < w; ++x)
        source.bits[y * w + x] = src.bits[(k.source + y * k.source / k.dest) * 16 + k.source + x * k.source / k.dest];
    HBITMAP device_mask = mono_bitmap(w, w, [&](int x, int y) { return checker(1 + x / k.dest, y / k.dest); });
    ASSERT_TRUE(MaskBlt(want.dc, k.dest, k.dest, w, w, source.dc, 0, 0, device_mask, 0, 0,
                        MAKEROP4(SRCCOPY, PATINVERT)));
    EXPECT_GT(want.count(RECT{0, 0, 40, 40}, RGB(255, 255, 255), false), w * w / 2) << k.dest << ":" << k.source;
    EXPECT_TRUE(same_pixels(want, got)) << k.dest << ":" << k.source;
    DeleteObject(device_mask);
    DeleteObject(mask);
    for (Canvas32* c : {&got, &want}) SelectObject(c->dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
  }
}

TEST(GdiMappedLengths, TextMeasuresAndDrawTextComeInLogicalUnits) {
  // The same font and box as 30 pixels and (2, 4)-(189, 94) on the device.
  Canvas32 want(200, 100), got(200, 100);
  HFONT px = CreateFontA(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HFONT mm = CreateFontA(-80, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old_px = SelectObject(want.dc, px), old_mm = SelectObject(got.dc, mm);
  SetMapMode(got.dc, MM_LOMETRIC);
  auto logical = [&](int device) { return (int)lround(device * 254.0 / 96); };

  SIZE device{}, size{};
  ASSERT_TRUE(GetTextExtentPoint32A(want.dc, "Hg", 2, &device));
  ASSERT_TRUE(GetTextExtentPoint32A(got.dc, "Hg", 2, &size));
  EXPECT_EQ(size.cx, logical(device.cx));
  EXPECT_EQ(size.cy, logical(device.cy));

  // The metrics and widths of the face drawn with, in logical units.
  TEXTMETRICA tm_px{}, tm_mm{};
  ASSERT_TRUE(GetTextMetricsA(want.dc, &tm_px));
  ASSERT_TRUE(GetTextMetricsA(got.dc, &tm_mm));
  EXPECT_EQ(tm_mm.tmHeight, logical(tm_px.tmHeight));
  EXPECT_EQ(tm_mm.tmAscent, logical(tm_px.tmAscent));
  EXPECT_EQ(tm_mm.tmAveCharWidth, logical(tm_px.tmAveCharWidth));
  INT w_px[2], w_mm[2];
  ASSERT_TRUE(GetCharWidthA(want.dc, 'H', 'I', w_px));
  ASSERT_TRUE(GetCharWidthA(got.dc, 'H', 'I', w_mm));
  EXPECT_EQ(w_mm[0], logical(w_px[0]));
  EXPECT_EQ(w_mm[1], logical(w_px[1]));

  // The current position moves on by the text's logical width.
  SetTextAlign(got.dc, TA_UPDATECP);
  MoveToEx(got.dc, 100, -100, nullptr);
  TextOutA(got.dc, 0, 0, "Hg", 2);
  POINT at{};
  GetCurrentPositionEx(got.dc, &at);
  EXPECT_EQ(at.x, 100 + size.cx);
  EXPECT_EQ(at.y, -100);
  SetTextAlign(got.dc, TA_NOUPDATECP);
  got.clear(kWhite);

  const char text[] = "Mapped lines of wrapped text";
  RECT box_px{2, 4, 189, 94}, box_mm{5, -11, 500, -250};
  int h_px = DrawTextA(want.dc, text, -1, &box_px, DT_WORDBREAK);
  int h_mm = DrawTextA(got.dc, text, -1, &box_mm, DT_WORDBREAK);
  EXPECT_GT(h_px, device.cy) << "more than one line";
  EXPECT_EQ(h_mm, logical(h_px));
  EXPECT_TRUE(same_pixels(want, got));

  RECT calc_px = box_px, calc_mm = box_mm;
  DrawTextA(want.dc, text, -1, &calc_px, DT_WORDBREAK | DT_CALCRECT);
  DrawTextA(got.dc, text, -1, &calc_mm, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(calc_mm, (RECT{5, -11, logical(calc_px.right), -logical(calc_px.bottom)}));

  SelectObject(want.dc, old_px);
  SelectObject(got.dc, old_mm);
  DeleteObject(px);
  DeleteObject(mm);
}

namespace {

// SetDIBitsToDevice maps only its destination point: the picture lands
// pixel for pixel, whatever the scaling.
TEST(GdiMappedLengths, DibsToTheDeviceAreNotScaled) {
  Canvas32 c(8, 8, RGB(255, 255, 255));
  SetMapMode(c.dc, MM_ANISOTROPIC);
  SetWindowExtEx(c.dc, 1, 1, nullptr);
  SetViewportExtEx(c.dc, 2, 2, nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 2;
  bi.bmiHeader.biHeight = -2;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  const uint32_t px[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};
  EXPECT_EQ(2, SetDIBitsToDevice(c.dc, 1, 1, 2, 2, 0, 0, 0, 2, px, &bi, DIB_RGB_COLORS));
  const std::vector<std::pair<COLORREF, char>> legend = {
      {RGB(255, 255, 255), '.'}, {RGB(255, 0, 0), 'r'}, {RGB(0, 255, 0), 'g'}, {RGB(0, 0, 255), 'b'}, {RGB(0, 0, 0), 'k'}};
  EXPECT_EQ("......|......|..rg..|..bk..|......|......", c.art(RECT{0, 0, 6, 6}, legend));
}

}  // namespace
