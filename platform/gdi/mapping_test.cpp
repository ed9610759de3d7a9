// Mapping modes: the conversions each mode makes, their rounding, and
// drawing and clipping in mapped units.
#include "dc.h"
#include "gdi_fixture.h"

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kWhite = RGB(255, 255, 255);

// EXPECT_TRUE is used here because gtest's ASSERT macros need a function that returns void. A
// failed conversion is reported and the point still goes back to the caller.
POINT lp_to_dp(HDC dc, int x, int y) {
  POINT p{x, y};
  EXPECT_TRUE(LPtoDP(dc, &p, 1));
  return p;
}

POINT dp_to_lp(HDC dc, int x, int y) {
  POINT p{x, y};
  EXPECT_TRUE(DPtoLP(dc, &p, 1));
  return p;
}

}  // namespace

// EXPECT_EQ needs == to compare points and << to print them. Both stand outside the unnamed
// namespace because argument-dependent lookup from gtest's templates searches the namespace of
// POINT itself and ignores using-directives.
static bool operator==(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }
static std::ostream& operator<<(std::ostream& o, POINT p) { return o << "(" << p.x << "," << p.y << ")"; }

TEST(GdiMapping, EachFixedModeScalesByNinetySixPixelsAnInchWithYUp) {
  struct Case {
    int mode;
    // Outside MM_TEXT a positive logical y gives a negative device y, since logical y grows
    // upwards and device y downwards.
    POINT logical, device;
  } cases[] = {
      {MM_TEXT, {7, -3}, {7, -3}},
      {MM_HIMETRIC, {1000, 1000}, {38, -38}},  // 37.8: nearer 38, not cut to 37
      {MM_HIMETRIC, {-1000, -1000}, {-38, 38}},
      {MM_HIMETRIC, {2540, 13}, {96, 0}},
      {MM_LOMETRIC, {254, -254}, {96, 96}},
      {MM_LOMETRIC, {1, 2}, {0, -1}},  // 0.38 and 0.76
      {MM_LOMETRIC, {-2, -1}, {-1, 0}},
      {MM_LOENGLISH, {100, -50}, {96, 48}},
      {MM_LOENGLISH, {-26, 1}, {-25, -1}},  // -24.96 and 0.96
      {MM_HIENGLISH, {1000, -1000}, {96, 96}},
      {MM_HIENGLISH, {5, 6}, {0, -1}},  // 0.48 and 0.576
      {MM_TWIPS, {1440, -720}, {96, 48}},
      {MM_TWIPS, {7, 8}, {0, -1}},  // 0.467 and 0.533
  };
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Case& c : cases) {
    SetMapMode(dc, c.mode);
    EXPECT_EQ(GetMapMode(dc), c.mode);
    // The scale is 96 over the units in an inch, rounded to the nearest pixel: 13 in MM_HIMETRIC
    // is 13 * 96 / 2540 = 0.49 and lands on 0.
    EXPECT_EQ(lp_to_dp(dc, c.logical.x, c.logical.y), c.device) << c.mode << " " << c.logical;
  }
  DeleteDC(dc);
}

// The inverse multiplies by window extent over viewport extent. One pixel in MM_LOMETRIC is 254 /
// 96 = 2.65 units and so becomes 3.
TEST(GdiMapping, DeviceToLogicalRoundsTheInverseHalfAwayFromZero) {
  struct Case {
    int mode;
    // Both stay zero in the fixed-mode cases, where nothing reads them.
    SIZE win, vp;  // for MM_ANISOTROPIC
    POINT device, logical;
  } cases[] = {
      {MM_LOMETRIC, {}, {}, {96, 96}, {254, -254}},
      {MM_LOMETRIC, {}, {}, {1, -1}, {3, 3}},  // 2.65
      {MM_HIMETRIC, {}, {}, {38, 0}, {1005, 0}},  // 1005.4
      {MM_TWIPS, {}, {}, {-1, 1}, {-15, -15}},
      // Exact halves: 0.5 -> 1, -0.5 -> -1, 1.5 -> 2, -1.5 -> -2.
      {MM_ANISOTROPIC, {1, 1}, {2, 2}, {1, -1}, {1, -1}},
      {MM_ANISOTROPIC, {1, 1}, {2, -2}, {3, -3}, {2, 2}},
      {MM_ANISOTROPIC, {1, 3}, {2, 2}, {5, 1}, {3, 2}},  // 2.5 and 1.5
  };
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Case& c : cases) {
    SetMapMode(dc, c.mode);
    if (c.mode == MM_ANISOTROPIC) {
      // The extents follow SetMapMode because a fixed mode would ignore them.
      SetWindowExtEx(dc, c.win.cx, c.win.cy, nullptr);
      SetViewportExtEx(dc, c.vp.cx, c.vp.cy, nullptr);
    }
    EXPECT_EQ(dp_to_lp(dc, c.device.x, c.device.y), c.logical) << c.mode << " " << c.device;
  }
  // The other way round, halves in logical to device.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 2, 2, nullptr);
  SetViewportExtEx(dc, 1, 1, nullptr);
  EXPECT_EQ(lp_to_dp(dc, 1, -1), (POINT{1, -1}));
  EXPECT_EQ(lp_to_dp(dc, 3, -3), (POINT{2, -2}));
  // -5 / 2 = -2.5 must give -3. Rounding halves to even would give -2, and rounding halves upwards
  // would too.
  EXPECT_EQ(lp_to_dp(dc, 4, -5), (POINT{2, -3}));
  DeleteDC(dc);
}

TEST(GdiMapping, OriginsAndExtentsCombine) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, 100, 200, nullptr);
  SetWindowExtEx(dc, 1000, 500, nullptr);
  SetViewportOrgEx(dc, 10, 20, nullptr);
  SetViewportExtEx(dc, 300, -100, nullptr);
  // x: (x - 100) * 300 / 1000 + 10; y: (y - 200) * -100 / 500 + 20.
  EXPECT_EQ(lp_to_dp(dc, 100, 200), (POINT{10, 20}));
  EXPECT_EQ(lp_to_dp(dc, 1100, 700), (POINT{310, -80}));
  EXPECT_EQ(lp_to_dp(dc, 105, 197), (POINT{12, 21}));  // 11.5 -> 12, 20.6 -> 21
  EXPECT_EQ(dp_to_lp(dc, 310, -80), (POINT{1100, 700}));
  // The third point lies halfway: (600 - 100) * 300 / 1000 + 10 = 160 and (450 - 200) * -100 / 500
  // + 20 = -30.
  POINT pts[3] = {{100, 200}, {1100, 700}, {600, 450}};
  ASSERT_TRUE(LPtoDP(dc, pts, 3));
  EXPECT_EQ(pts[2], (POINT{160, -30}));
  // The array is converted in place, so this starts from the device points. The round trip is
  // exact because all three points fell on whole pixels.
  ASSERT_TRUE(DPtoLP(dc, pts, 3));
  EXPECT_EQ(pts[0], (POINT{100, 200}));
  EXPECT_EQ(pts[2], (POINT{600, 450}));
  EXPECT_FALSE(LPtoDP(nullptr, pts, 1));
  DeleteDC(dc);
}

TEST(GdiMapping, ExtentsChangeOnlyInTheScalableModes) {
  HDC dc = CreateCompatibleDC(nullptr);
  SIZE s{};
  // 0 and 9 lie just outside the valid modes, 1 to 8. The call answers 0 and leaves the mode
  // alone.
  EXPECT_EQ(SetMapMode(dc, 0), 0);
  EXPECT_EQ(SetMapMode(dc, 9), 0);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_TRUE(SetWindowExtEx(dc, 10, 10, &s)) << "ignored, but not a failure";
  EXPECT_EQ(s.cx, 1);
  GetWindowExtEx(dc, &s);
  EXPECT_EQ(s.cx, 1) << "MM_TEXT keeps 1:1";

  EXPECT_EQ(SetMapMode(dc, MM_LOMETRIC), MM_TEXT);
  GetWindowExtEx(dc, &s);
  EXPECT_EQ((std::pair<int, int>{s.cx, s.cy}), (std::pair<int, int>{254, 254}));
  GetViewportExtEx(dc, &s);
  EXPECT_EQ((std::pair<int, int>{s.cx, s.cy}), (std::pair<int, int>{96, -96}));
  EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_LOMETRIC);
  EXPECT_EQ(lp_to_dp(dc, 254, 254), (POINT{96, -96})) << "anisotropic keeps the extents it had";
  // A zero extent is refused on either side: the window extent divides on the way to device units,
  // the viewport extent on the way back.
  EXPECT_FALSE(SetWindowExtEx(dc, 0, 5, nullptr));
  EXPECT_FALSE(SetViewportExtEx(dc, 5, 0, nullptr));
  EXPECT_TRUE(SetViewportExtEx(dc, 50, 30, &s));
  // The old extent is still 96, so the refused call before it changed nothing.
  EXPECT_EQ(s.cx, 96);
  SetWindowExtEx(dc, 100, 100, nullptr);
  EXPECT_EQ(lp_to_dp(dc, 100, 100), (POINT{50, 30}));
  SetMapMode(dc, MM_TEXT);
  EXPECT_EQ(lp_to_dp(dc, 100, 100), (POINT{100, 100})) << "back to 1:1";

  // Isotropic: the viewport extent of the axis that would stretch more shrinks.
  struct Iso {
    // want is the viewport extent after the fit. For window 300x100 and viewport 100x100 the
    // scales are 1/3 and 1, so y drops to 100 / 3 = 33. Each axis keeps its own sign.
    SIZE win, vp, want;
  } isos[] = {
      {{100, 100}, {200, -100}, {100, -100}},
      {{100, 100}, {-50, 300}, {-50, 50}},
      {{300, 100}, {100, 100}, {100, 33}},
      {{8, 3}, {4, 4}, {4, 2}},  // 1.5 rounds up
      {{1000, 1}, {1, -1}, {1, -1}},  // 0.001 rounds to 0 and stays one pixel
  };
  for (const Iso& k : isos) {
    SetMapMode(dc, MM_ISOTROPIC);
    // The window extent goes first, as Win32 asks for MM_ISOTROPIC: the viewport extent is fitted
    // to the window extent in force.
    SetWindowExtEx(dc, k.win.cx, k.win.cy, nullptr);
    SetViewportExtEx(dc, k.vp.cx, k.vp.cy, nullptr);
    GetViewportExtEx(dc, &s);
    EXPECT_EQ((std::pair<int, int>{s.cx, s.cy}), (std::pair<int, int>{k.want.cx, k.want.cy}))
        << k.win.cx << "x" << k.win.cy << " " << k.vp.cx << "x" << k.vp.cy;
  }
  // Leaving for MM_TEXT drops the extents of the last loop case, so the next line enters the
  // isotropic mode afresh.
  SetMapMode(dc, MM_TEXT);
  SetMapMode(dc, MM_ISOTROPIC);
  EXPECT_EQ(lp_to_dp(dc, 254, 254), (POINT{96, -96})) << "isotropic starts as MM_LOMETRIC";
  DeleteDC(dc);
}

TEST(GdiMapping, SavedStatesKeepTheMapping) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetMapMode(dc, MM_HIENGLISH);
  int saved = SaveDC(dc);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetViewportExtEx(dc, 7, 7, nullptr);
  RestoreDC(dc, saved);
  EXPECT_EQ(GetMapMode(dc), MM_HIENGLISH);
  // The mode alone would not prove the restore: a viewport extent left at 7 by 7 would move this
  // point.
  EXPECT_EQ(lp_to_dp(dc, 1000, 1000), (POINT{96, -96}));
  DeleteDC(dc);
}

TEST(GdiMapping, DrawingAndClippingLandInDeviceUnits) {
  Canvas32 c(120, 120);
  SetMapMode(c.dc, MM_LOMETRIC);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT r{0, 0, 254, -127};  // an inch by half an inch, downwards
  FillRect(c.dc, &r, red);
  EXPECT_EQ(c.changed(kWhite), (RECT{0, 0, 96, 48}));
  EXPECT_EQ(c.count(kRed), 96 * 48);

  // Rectangle: a black outline on the device rectangle, corners in any order.
  c.clear(kWhite);
  SelectObject(c.dc, red);
  // 27 * 96 / 254 = 10.2 gives 10. The right and bottom edges are exclusive, so the last outline
  // pixel is at 95.
  Rectangle(c.dc, 27, -27, 254, -254);  // device (10,10)-(96,96)
  EXPECT_EQ(c.changed(kWhite), (RECT{10, 10, 96, 96}));
  EXPECT_EQ(c.at(10, 10), 0u);
  EXPECT_EQ(c.at(95, 95), 0u);
  // at() gives red in the high byte, 0xFF0000, while the COLORREF kRed has it in the low byte.
  EXPECT_EQ(c.at(50, 50), 0xFF0000u);
  // Takes the red brush out of the DC, so that it is not selected when it is deleted at the end.
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));

  // A line from the origin an inch to the right: the end point left out.
  c.clear(kWhite);
  MoveToEx(c.dc, 0, -254, nullptr);
  LineTo(c.dc, 254, -254);
  EXPECT_EQ(c.changed(kWhite), (RECT{0, 96, 96, 97}));

  // IntersectClipRect takes logical units; GetClipBox answers them.
  c.clear(kWhite);
  SetViewportOrgEx(c.dc, 0, 120, nullptr);  // y up from the bottom edge
  EXPECT_EQ(IntersectClipRect(c.dc, 0, 0, 127, 127), SIMPLEREGION);  // device (0,72)-(48,120)
  // 1000 units are about 378 pixels, so this covers the whole canvas and only the clip limits the
  // fill.
  RECT all{-1000, 1000, 1000, -1000};
  HBRUSH blue = CreateSolidBrush(kBlue);
  FillRect(c.dc, &all, blue);
  EXPECT_EQ(c.changed(kWhite), (RECT{0, 72, 48, 120}));
  RECT box{};
  EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 127, 127, 0})) << "the top above the bottom in y-up units";

  // The clip region stays in device units whatever the mapping.
  c.clear(kWhite);
  // These four pixels lie outside the earlier clip, so the fill shows both that the region
  // replaced that clip and that neither the scale nor the moved origin touched it.
  HRGN rgn = CreateRectRgn(1, 1, 5, 5);
  SelectClipRgn(c.dc, rgn);
  FillRect(c.dc, &all, blue);
  EXPECT_EQ(c.changed(kWhite), (RECT{1, 1, 5, 5}));
  // SelectClipRgn works on a copy of the region, so the handle can go while the clip is in force.
  DeleteObject(rgn);
  DeleteObject(red);
  DeleteObject(blue);
}

TEST(GdiMapping, LengthsScaleAndKeepTheirSign) {
  HDC h = CreateCompatibleDC(nullptr);
  // The length helpers take the internal Dc, not the handle.
  kvgdi::Dc* dc = kvgdi::find_dc(h);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(kvgdi::width_to_device(dc, 5), 5);
  SetMapMode(h, MM_LOMETRIC);
  EXPECT_EQ(kvgdi::width_to_device(dc, 254), 96);
  EXPECT_EQ(kvgdi::width_to_device(dc, 4), 2) << "1.51";
  EXPECT_EQ(kvgdi::height_to_device(dc, -40), -15) << "a font's em height stays negative: -15.1";
  EXPECT_EQ(kvgdi::height_to_device(dc, 40), 15) << "the flipped axis does not turn the sign";
  SetMapMode(h, MM_ANISOTROPIC);
  SetWindowExtEx(h, 4, 4, nullptr);
  SetViewportExtEx(h, -2, 6, nullptr);
  // 3 * 2 / 4 = 1.5 rounds to 2. The viewport extent is -2, yet the length stays positive, because
  // only the size of the scale counts.
  EXPECT_EQ(kvgdi::width_to_device(dc, 3), 2) << "1.5";
  EXPECT_EQ(kvgdi::height_to_device(dc, -3), -5) << "-4.5";
  DeleteDC(h);
}

TEST(GdiMapping, ScalingExtentsAndMovingTheWindowOrigin) {
  struct Case {
    const char* what;
    int mode;
    // The two calls take the pairs crosswise, so x and y get different factors. In the first case
    // the viewport becomes 4 * 3 / 2 = 6 by 4 * 5 = 20, and the window 2 * 5 = 10 by 2 * 3 / 2 =
    // 3.
    int xn, xd, yn, yd;  // ScaleViewportExtEx, then ScaleWindowExtEx by yn/yd, xn/xd
    BOOL ok;
    SIZE vp, win;  // the extents after both
    POINT at;      // where logical (10, 10) lands, the window origin moved by (2, -3) too
  } cases[] = {
      {"anisotropic", MM_ANISOTROPIC, 3, 2, 5, 1, TRUE, {6, 20}, {10, 3}, {5, 87}},
      {"truncated", MM_ANISOTROPIC, 2, 3, 3, 4, TRUE, {2, 3}, {1, 1}, {16, 39}},
      {"a zero denominator", MM_ANISOTROPIC, 1, 0, 1, 1, FALSE, {4, 4}, {2, 2}, {16, 26}},
      {"a fixed mode keeps its own", MM_TEXT, 3, 2, 5, 1, TRUE, {1, 1}, {1, 1}, {8, 13}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HDC dc = CreateCompatibleDC(nullptr);
    SetMapMode(dc, c.mode);
    SetWindowExtEx(dc, 2, 2, nullptr);
    SetViewportExtEx(dc, 4, 4, nullptr);
    SIZE before{};
    EXPECT_EQ(ScaleViewportExtEx(dc, c.xn, c.xd, c.yn, c.yd, &before), c.ok);
    // The old extent is reported even when the call fails on a zero denominator. In MM_TEXT it is
    // 1, since the extents set above were ignored.
    EXPECT_EQ(before.cx, c.mode == MM_TEXT ? 1 : 4);
    EXPECT_EQ(ScaleWindowExtEx(dc, c.yn, c.yd, c.xn, c.xd, nullptr), c.ok);
    SIZE vp{}, win{};
    GetViewportExtEx(dc, &vp);
    GetWindowExtEx(dc, &win);
    EXPECT_EQ(vp.cx, c.vp.cx);
    EXPECT_EQ(vp.cy, c.vp.cy);
    EXPECT_EQ(win.cx, c.win.cx);
    EXPECT_EQ(win.cy, c.win.cy);
    POINT old{-1, -1};
    SetWindowOrgEx(dc, 1, 1, nullptr);
    EXPECT_TRUE(OffsetWindowOrgEx(dc, 1, -4, &old));
    EXPECT_EQ(old, (POINT{1, 1}));
    // In the first case x is (10 - 2) * 6 / 10 = 4.8, so 5, and y is (10 + 3) * 20 / 3 = 86.7, so
    // 87.
    EXPECT_EQ(lp_to_dp(dc, 10, 10), c.at);
    DeleteDC(dc);
  }
}
