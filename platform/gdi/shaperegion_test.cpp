// Regions of ellipses and rounded rectangles hold the pixels the figures
// draw; polygon regions are checked against Polygon with the shapes.
#include <functional>

#include "gdi_fixture.h"

TEST(GdiShapeRegions, EllipticAndRoundRegionsAreWhatTheFiguresDraw) {
  struct Case {
    const char* name;
    std::function<HRGN()> make;
    std::function<void(HDC)> draw;
  } cases[] = {
      {"ellipse", [] { return CreateEllipticRgn(1, 2, 14, 11); }, [](HDC dc) { Ellipse(dc, 1, 2, 14, 11); }},
      {"ellipse, corners swapped", [] { return CreateEllipticRgn(14, 11, 1, 2); },
       [](HDC dc) { Ellipse(dc, 1, 2, 14, 11); }},
      {"ellipse by rectangle", [] { RECT r{0, 0, 7, 16}; return CreateEllipticRgnIndirect(&r); },
       [](HDC dc) { Ellipse(dc, 0, 0, 7, 16); }},
      {"round rectangle", [] { return CreateRoundRectRgn(2, 1, 15, 12, 7, 5); },
       [](HDC dc) { RoundRect(dc, 2, 1, 15, 12, 7, 5); }},
  };
  for (const Case& k : cases) {
    Canvas32 c(16, 16);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    k.draw(c.dc);
    HRGN rgn = k.make();
    ASSERT_NE(rgn, nullptr) << k.name;
    int inside = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(PtInRegion(rgn, x, y) != 0, c.at(x, y) == 0) << k.name << " at " << x << "," << y;
        inside += PtInRegion(rgn, x, y) != 0;
      }
    EXPECT_GT(inside, 40) << k.name;
    RECT box{};
    EXPECT_EQ(GetRgnBox(rgn, &box), COMPLEXREGION) << k.name;
    EXPECT_EQ(box, c.changed(RGB(255, 255, 255))) << k.name;
    DeleteObject(rgn);
  }
  EXPECT_EQ(CreateEllipticRgnIndirect(nullptr), nullptr);
  // A shape of absurd size is made as far as a surface could ever reach.
  HRGN huge = CreateEllipticRgn(-100000000, -100000000, 100000000, 100000000);
  EXPECT_TRUE(PtInRegion(huge, 0, 0));
  EXPECT_TRUE(PtInRegion(huge, 60000, -60000));
  DeleteObject(huge);
  POINT two[] = {{0, 0}, {4, 4}};
  HRGN flat = CreatePolygonRgn(two, 2, ALTERNATE);
  RECT box{};
  EXPECT_EQ(GetRgnBox(flat, &box), NULLREGION) << "a polygon without an inside";
  DeleteObject(flat);
  EXPECT_EQ(CreatePolygonRgn(two, 2, 0), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  const INT counts[] = {2, 1};
  EXPECT_EQ(CreatePolyPolygonRgn(two, counts, 2, WINDING), nullptr);
}
