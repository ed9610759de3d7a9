// Lines and figures pixel for pixel: the line rule in every octant, pens
// with dash patterns, wide and inside-frame pens, ellipses, arcs, pies,
// chords, rounded rectangles and polygons in both fill modes.
#include <functional>
#include <random>

#include "gdi_fixture.h"

namespace {

const COLORREF kRed = RGB(255, 0, 0), kWhite = RGB(255, 255, 255), kBlue = RGB(0, 0, 255);
const std::vector<std::pair<COLORREF, char>> kArt{{kWhite, '.'}, {kRed, 'r'}, {0, '#'}, {kBlue, 'b'}};

std::string art(const Canvas32& c) { return c.art(RECT{0, 0, c.w, c.h}, kArt); }

// Pens and brushes made for a test and deleted after it.
struct Objects {
  std::vector<HGDIOBJ> made;
  HGDIOBJ keep(HGDIOBJ h) {
    made.push_back(h);
    return h;
  }
  ~Objects() {
    for (HGDIOBJ h : made) DeleteObject(h);
  }
};

}  // namespace

TEST(GdiLines, EachOctantByTheLineRuleWithTiesToTheSmallerCoordinate) {
  // From (4,4) two steps on the minor axis for four on the major one: the
  // first and third steps are ties.
  struct Case {
    POINT to;
    const char* art;
  } cases[] = {
      {{8, 6}, ".........|.........|.........|.........|....##...|......##.|.........|.........|........."},
      {{6, 8}, ".........|.........|.........|.........|....#....|....#....|.....#...|.....#...|........."},
      {{2, 8}, ".........|.........|.........|.........|....#....|...#.....|...#.....|..#......|........."},
      {{0, 6}, ".........|.........|.........|.........|...##....|.##......|.........|.........|........."},
      {{0, 2}, ".........|.........|.#.......|..##.....|....#....|.........|.........|.........|........."},
      {{2, 0}, ".........|..#......|...#.....|...#.....|....#....|.........|.........|.........|........."},
      {{6, 0}, ".........|.....#...|.....#...|....#....|....#....|.........|.........|.........|........."},
      {{8, 2}, ".........|.........|.......#.|.....##..|....#....|.........|.........|.........|........."},
  };
  Canvas32 c(9, 9), back(9, 9);
  for (const Case& k : cases) {
    c.clear(kWhite);
    MoveToEx(c.dc, 4, 4, nullptr);
    ASSERT_TRUE(LineTo(c.dc, k.to.x, k.to.y));
    EXPECT_EQ(art(c), k.art) << k.to.x << "," << k.to.y;
    // The reverse line covers the same pixels but for its two ends.
    back.clear(kWhite);
    MoveToEx(back.dc, k.to.x, k.to.y, nullptr);
    LineTo(back.dc, 4, 4);
    SetPixel(back.dc, 4, 4, 0);
    SetPixel(c.dc, k.to.x, k.to.y, 0);
    EXPECT_EQ(art(back), art(c)) << "reversed " << k.to.x << "," << k.to.y;
  }
}

TEST(GdiLines, FiguresFarOutsideTheSurfaceDrawOnlyWhatShows) {
  Canvas32 c(8, 4);
  const int far = 100000000;
  MoveToEx(c.dc, -far, 1, nullptr);
  EXPECT_TRUE(LineTo(c.dc, far, 3));
  EXPECT_EQ(c.count(RECT{0, 2, 8, 3}, 0), 8) << "the middle of a long slanted line";
  EXPECT_EQ(c.count(0), 8);
  // Figures many times the surface's size fill what shows of them.
  c.clear(RGB(255, 255, 255));
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(Ellipse(c.dc, -far, -far, far, far));
  EXPECT_EQ(c.count(0), 32);
  c.clear(RGB(255, 255, 255));
  const POINT quad[] = {{-far, -far}, {far, -far / 2}, {far, far}, {-far, far}};
  EXPECT_TRUE(Polygon(c.dc, quad, 4));
  EXPECT_EQ(c.count(0), 32);
  c.clear(RGB(255, 255, 255));
  EXPECT_TRUE(Rectangle(c.dc, -far, -far, far, far));
  EXPECT_TRUE(RoundRect(c.dc, -far, -far, far, far, far, far));
  EXPECT_TRUE(Pie(c.dc, -far, -far, far, far, far, 0, far, 1));
  EXPECT_EQ(c.count(0), 32);
  // Beyond the coordinates the core works in nothing is drawn.
  c.clear(RGB(255, 255, 255));
  MoveToEx(c.dc, -2000000000, 1, nullptr);
  EXPECT_TRUE(LineTo(c.dc, 2000000000, 1));
  EXPECT_EQ(c.count(0), 0);
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
}

TEST(GdiPens, DashPatternsRunOnAcrossSegmentsWithGapsInTheBackground) {
  struct Case {
    int style;
    int mode;
    const char* row;
  } cases[] = {
      {PS_DASH, TRANSPARENT, "##################......################"},
      {PS_DOT, OPAQUE, "###bbb###bbb###bbb###bbb###bbb###bbb###b"},
      {PS_DASHDOT, OPAQUE, "#########bbbbbb###bbbbbb#########bbbbbb#"},
      {PS_DASHDOTDOT, OPAQUE, "#########bbb###bbb###bbb#########bbb###b"},
  };
  Objects o;
  for (const Case& k : cases) {
    Canvas32 c(40, 1);
    SelectObject(c.dc, o.keep(CreatePen(k.style, 1, 0)));
    SetBkMode(c.dc, k.mode);
    SetBkColor(c.dc, kBlue);
    // Three segments, 40 pixels in all: the pattern does not start again.
    POINT pts[] = {{0, 0}, {7, 0}, {29, 0}, {40, 0}};
    ASSERT_TRUE(Polyline(c.dc, pts, 4));
    EXPECT_EQ(art(c), k.row) << k.style;
  }
  // Round a rectangle clockwise from its top left corner.
  Canvas32 r(8, 6);
  SelectObject(r.dc, o.keep(CreatePen(PS_DOT, 1, 0)));
  SelectObject(r.dc, GetStockObject(NULL_BRUSH));
  SetBkColor(r.dc, kBlue);
  ASSERT_TRUE(Rectangle(r.dc, 0, 0, 8, 6));
  EXPECT_EQ(art(r), "###bbb##|b......#|b......b|b......b|#......b|##bbb###");
  SelectObject(r.dc, GetStockObject(BLACK_PEN));
  // A pen wider than a pixel draws solid whatever its style.
  Canvas32 c(10, 5);
  SelectObject(c.dc, o.keep(CreatePen(PS_DOT, 3, 0)));
  MoveToEx(c.dc, 1, 2, nullptr);
  LineTo(c.dc, 8, 2);
  EXPECT_EQ(art(c), "..........|##########|##########|##########|..........") << "round caps cover the ends";
  // A pen of a billion pixels (a metafile may ask for one) covers the
  // canvas; its dab is never made whole, only the rows that show.
  Canvas32 huge(6, 4);
  SelectObject(huge.dc, o.keep(CreatePen(PS_SOLID, 1000000000, 0)));
  MoveToEx(huge.dc, 2, 2, nullptr);
  ASSERT_TRUE(LineTo(huge.dc, 3, 2));
  EXPECT_EQ(art(huge), "######|######|######|######");
  // Its edge, fifty million pixels away, still falls where the circle does.
  Canvas32 edge(6, 1);
  SelectObject(edge.dc, o.keep(CreatePen(PS_SOLID, 100000000, 0)));
  MoveToEx(edge.dc, 50000003, 0, nullptr);
  ASSERT_TRUE(LineTo(edge.dc, 50000003, 1));
  EXPECT_EQ(art(edge), "...###");
}

// Figures with a pen a billion pixels wide: straight-sided ones stroke
// their sides and cover the canvas; round ones, whose outline would be
// found over the pen's whole width, fail and draw nothing.
TEST(GdiPens, FiguresWithAHugePen) {
  Objects o;
  HPEN huge = (HPEN)o.keep(CreatePen(PS_SOLID, 1000000000, 0));
  const POINT triangle[] = {{1, 1}, {4, 1}, {1, 3}};
  struct Case {
    const char* name;
    std::function<BOOL(HDC)> draw;
    BOOL drawn;
  } cases[] = {
      {"Rectangle", [](HDC dc) { return Rectangle(dc, 1, 1, 4, 3); }, TRUE},
      {"Polygon", [&](HDC dc) { return Polygon(dc, triangle, 3); }, TRUE},
      {"Ellipse", [](HDC dc) { return Ellipse(dc, 1, 1, 4, 3); }, FALSE},
      {"RoundRect", [](HDC dc) { return RoundRect(dc, 1, 1, 4, 3, 2, 2); }, FALSE},
      {"Pie", [](HDC dc) { return Pie(dc, 1, 1, 4, 3, 4, 2, 1, 2); }, FALSE},
  };
  for (const Case& k : cases) {
    Canvas32 c(5, 4);
    SelectObject(c.dc, huge);
    SetLastError(0);
    EXPECT_EQ(k.draw(c.dc), k.drawn) << k.name;
    if (k.drawn) {
      EXPECT_EQ(art(c), "#####|#####|#####|#####") << k.name;
    } else {
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY) << k.name;
      EXPECT_EQ(art(c), ".....|.....|.....|.....") << k.name;
    }
  }
}

// Wide pens along lines that cross, graze or cover a small canvas, against
// the union of the round dabs of every pixel of the line: a pixel (X, Y) is
// in the dab of the line pixel p when (2u + 1 - w)^2 + (2v + 1 - w)^2 <= w^2
// for u = X - p.x + w / 2 and v = Y - p.y + w / 2.
TEST(GdiPens, WidePensCoverTheUnionOfTheirDabsAlongTheLine) {
  struct Case {
    int width;
    POINT a;
    int dx, dy;  // per pixel: (1, 0) along x, (1, 1) diagonal
    int pixels;
  } cases[] = {
      {5, {-3, 4}, 1, 0, 20},          {6, {2, -2}, 1, 1, 9},          {601, {-600, -296}, 1, 0, 700},
      {600, {-700, -600}, 1, 1, 1400},  {1001, {-1500, 505}, 1, 0, 3000}, {1000, {-900, -1000}, 1, 1, 300},
      {999, {-2000, -2000}, 1, 1, 4000},
  };
  const int w = 12, h = 9;
  Objects o;
  for (const Case& k : cases) {
    Canvas32 c(w, h);
    SelectObject(c.dc, o.keep(CreatePen(PS_SOLID, k.width, 0)));
    MoveToEx(c.dc, k.a.x, k.a.y, nullptr);
    ASSERT_TRUE(LineTo(c.dc, k.a.x + k.dx * k.pixels, k.a.y + k.dy * k.pixels));
    std::string want;
    const long long r = k.width / 2, W = k.width;
    for (int y = 0; y < h; ++y) {
      if (y) want += '|';
      for (int x = 0; x < w; ++x) {
        bool in = false;
        for (int i = 0; i < k.pixels && !in; ++i) {
          long long u = x - (k.a.x + k.dx * i) + r, v = y - (k.a.y + k.dy * i) + r;
          in = u >= 0 && u < W && v >= 0 && v < W && (2 * u + 1 - W) * (2 * u + 1 - W) + (2 * v + 1 - W) * (2 * v + 1 - W) <= W * W;
        }
        want += in ? '#' : '.';
      }
    }
    EXPECT_EQ(art(c), want) << "width " << k.width << " from (" << k.a.x << ", " << k.a.y << ")";
  }
}

TEST(GdiPens, InsideFrameFiguresStayInTheirBoxWhileWidePensStraddleIt) {
  Objects o;
  HPEN inside = (HPEN)o.keep(CreatePen(PS_INSIDEFRAME, 3, kRed)), wide = (HPEN)o.keep(CreatePen(PS_SOLID, 3, kRed));
  struct Case {
    HPEN pen;
    std::function<void(HDC)> draw;
    const char* art;
  } cases[] = {
      {inside, [](HDC dc) { Rectangle(dc, 1, 1, 11, 9); },
       "............|.rrrrrrrrrr.|.rrrrrrrrrr.|.rrrrrrrrrr.|.rrr####rrr.|.rrr####rrr.|.rrrrrrrrrr.|.rrrrrrrrrr."
       "|.rrrrrrrrrr.|............"},
      {wide, [](HDC dc) { Rectangle(dc, 2, 2, 10, 8); },
       "............|.rrrrrrrrrr.|.rrrrrrrrrr.|.rrrrrrrrrr.|.rrr####rrr.|.rrr####rrr.|.rrrrrrrrrr.|.rrrrrrrrrr."
       "|.rrrrrrrrrr.|............"},
      {inside, [](HDC dc) { Ellipse(dc, 1, 1, 11, 9); },
       "............|...rrrrrr...|..rrrrrrrr..|.rrrrrrrrrr.|.rrrr##rrrr.|.rrrr##rrrr.|.rrrrrrrrrr.|..rrrrrrrr.."
       "|...rrrrrr...|............"},
  };
  for (const Case& k : cases) {
    Canvas32 c(12, 10);
    SelectObject(c.dc, k.pen);
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    k.draw(c.dc);
    EXPECT_EQ(art(c), k.art);
  }
}

TEST(GdiShapes, SmallFiguresPixelForPixel) {
  struct Case {
    const char* name;
    std::function<BOOL(HDC)> draw;
    const char* art;
  } cases[] = {
      {"Ellipse", [](HDC dc) { return Ellipse(dc, 0, 0, 10, 8); },
       "...rrrr...|.rr####rr.|r########r|r########r|r########r|r########r|.rr####rr.|...rrrr..."},
      {"Ellipse 7x5", [](HDC dc) { return Ellipse(dc, 0, 0, 7, 5); },
       ".rrrrr....|r#####r...|r#####r...|r#####r...|.rrrrr....|..........|..........|.........."},
      {"Ellipse 5x5 at (5,3)", [](HDC dc) { return Ellipse(dc, 5, 3, 10, 8); },
       "..........|..........|..........|......rrr.|.....r###r|.....r###r|.....r###r|......rrr."},
      {"RoundRect", [](HDC dc) { return RoundRect(dc, 0, 0, 10, 8, 6, 6); },
       ".rrrrrrrr.|r########r|r########r|r########r|r########r|r########r|r########r|.rrrrrrrr."},
      {"Pie without the lower right quarter", [](HDC dc) { return Pie(dc, 0, 0, 9, 7, 9, 3, 4, 7); },
       "..rrrrr...|.r#####r..|r#####rrr.|r###rr....|r###r.....|.r#r......|..rr......|.........."},
      {"Pie of the top", [](HDC dc) { return Pie(dc, 0, 0, 10, 8, 10, 0, 0, 0); },
       "...rrrr...|..r####r..|...r#rr...|....r#....|..........|..........|..........|.........."},
      {"Chord of the lower left", [](HDC dc) { return Chord(dc, 0, 0, 10, 8, 0, 0, 10, 8); },
       "..........|.r........|r#r.......|r##rr.....|r####r....|r#####r...|.rr####r..|...rrrr..."},
      {"Chord of the upper half", [](HDC dc) { return Chord(dc, 0, 0, 10, 8, 10, 4, 0, 4); },
       "...rrrr...|.rr####rr.|r########r|rrrrrrrrrr|..........|..........|..........|.........."},
      {"Arc from the top to the lower left", [](HDC dc) { return Arc(dc, 0, 0, 10, 8, 5, 0, 0, 8); },
       "...rr.....|.rr.......|r.........|r.........|r.........|r.........|.r........|.........."},
  };
  Objects o;
  HPEN red = (HPEN)o.keep(CreatePen(PS_SOLID, 1, kRed));
  for (const Case& k : cases) {
    Canvas32 c(10, 8);
    SelectObject(c.dc, red);
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    ASSERT_TRUE(k.draw(c.dc)) << k.name;
    EXPECT_EQ(art(c), k.art) << k.name;
  }
}

TEST(GdiShapes, RoundRectCornersAreQuartersOfTheirEllipse) {
  Objects o;
  Canvas32 round(12, 9), oval(8, 6);
  for (Canvas32* c : {&round, &oval}) {
    SelectObject(c->dc, o.keep(CreatePen(PS_SOLID, 1, kRed)));
    SelectObject(c->dc, GetStockObject(BLACK_BRUSH));
  }
  ASSERT_TRUE(RoundRect(round.dc, 0, 0, 12, 9, 8, 6));
  Ellipse(oval.dc, 0, 0, 8, 6);
  // Each corner of the rounded rectangle is that corner of the ellipse.
  auto corner = [](const Canvas32& c, int x, int y) {
    return c.art(RECT{x, y, x + 4, y + 3}, kArt);
  };
  EXPECT_EQ(corner(round, 0, 0), corner(oval, 0, 0));
  EXPECT_EQ(corner(round, 8, 0), corner(oval, 4, 0));
  EXPECT_EQ(corner(round, 0, 6), corner(oval, 0, 3));
  EXPECT_EQ(corner(round, 8, 6), corner(oval, 4, 3));
  EXPECT_EQ(round.art(RECT{4, 0, 8, 9}, kArt), "rrrr|####|####|####|####|####|####|####|rrrr") << "straight between";
  EXPECT_EQ(corner(oval, 0, 0), "..rr|.r##|r###");
}

TEST(GdiShapes, AStarFillsByTheFillModeAndRegionsAreWhatPolygonFills) {
  const POINT star[] = {{5, 0}, {8, 10}, {0, 4}, {10, 4}, {2, 10}};
  struct Case {
    int mode;
    const char* fill;  // without a pen
    const char* drawn;  // with a red pen
  } cases[] = {
      {ALTERNATE,
       "...........|...........|....##.....|....##.....|.###..###..|..#....#...|...........|...####....|..##..##...|"
       "..#....#...|...........",
       ".....r.....|.....r.....|....r#r....|....r#r....|rrrrrrrrrrr|.rrr..r#rr.|...r...r...|...rr#rr...|..#rrrrr...|"
       "..rr...rr..|..r.....r.."},
      {WINDING,
       "...........|...........|....##.....|....##.....|.########..|..######...|...####....|...####....|..##..##...|"
       "..#....#...|...........",
       ".....r.....|.....r.....|....r#r....|....r#r....|rrrrrrrrrrr|.rrr##r#rr.|...r###r...|...rr#rr...|..#rrrrr...|"
       "..rr...rr..|..r.....r.."},
  };
  Objects o;
  HPEN red = (HPEN)o.keep(CreatePen(PS_SOLID, 1, kRed));
  for (const Case& k : cases) {
    Canvas32 c(11, 11);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(SetPolyFillMode(c.dc, k.mode), c.dc ? GetPolyFillMode(c.dc) : 0);
    EXPECT_EQ(GetPolyFillMode(c.dc), k.mode);
    ASSERT_TRUE(Polygon(c.dc, star, 5));
    EXPECT_EQ(art(c), k.fill) << k.mode;
    // The region of the polygon holds exactly the pixels filled.
    HRGN rgn = CreatePolygonRgn(star, 5, k.mode);
    ASSERT_NE(rgn, nullptr);
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 11; ++x) EXPECT_EQ(PtInRegion(rgn, x, y) != 0, c.at(x, y) == 0) << x << "," << y;
    DeleteObject(rgn);
    c.clear(kWhite);
    SelectObject(c.dc, red);
    Polygon(c.dc, star, 5);
    EXPECT_EQ(art(c), k.drawn) << k.mode;
  }
  Canvas32 c(4, 4);
  EXPECT_FALSE(Polygon(c.dc, star, 1));
  EXPECT_EQ(SetPolyFillMode(c.dc, 3), 0);
}

TEST(GdiShapes, PolygonsMeetWithoutGapsOrOverlaps) {
  // Two triangles sharing a slanted edge tile their square: every pixel is
  // filled by one of them, none by both.
  const POINT a[] = {{0, 0}, {13, 0}, {0, 9}}, b[] = {{13, 0}, {13, 9}, {0, 9}};
  Canvas32 c(13, 9, 0);
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  SetROP2(c.dc, R2_XORPEN);
  Polygon(c.dc, a, 3);
  Polygon(c.dc, b, 3);
  EXPECT_EQ(c.count(kWhite), 13 * 9);
  // PolyPolygon draws both at once, the same way.
  c.clear(0);
  POINT both[] = {a[0], a[1], a[2], b[0], b[1], b[2]};
  const INT counts[] = {3, 3};
  ASSERT_TRUE(PolyPolygon(c.dc, both, counts, 2));
  EXPECT_EQ(c.count(kWhite), 13 * 9);
}

TEST(GdiShapes, NotXorPenFiguresDrawnTwiceLeaveTheSurface) {
  Objects o;
  HPEN pens[] = {(HPEN)GetStockObject(BLACK_PEN), (HPEN)o.keep(CreatePen(PS_DOT, 1, RGB(193, 193, 193))),
                 (HPEN)o.keep(CreatePen(PS_INSIDEFRAME, 3, RGB(193, 193, 193))),
                 (HPEN)o.keep(CreatePen(PS_SOLID, 4, RGB(40, 90, 200)))};
  const POINT tri[] = {{3, 2}, {30, 8}, {9, 25}};
  std::function<void(HDC)> figures[] = {
      [](HDC dc) { Rectangle(dc, 3, 4, 27, 20); },
      [](HDC dc) { Ellipse(dc, 2, 3, 29, 24); },
      [](HDC dc) { RoundRect(dc, 1, 1, 30, 26, 9, 7); },
      [](HDC dc) { Pie(dc, 2, 2, 28, 27, 30, 5, 0, 20); },
      [](HDC dc) { Chord(dc, 2, 2, 28, 27, 0, 5, 30, 20); },
      [](HDC dc) { Arc(dc, 2, 2, 28, 27, 30, 5, 0, 20); },
      [&](HDC dc) { Polygon(dc, tri, 3); },
      [&](HDC dc) { Polyline(dc, tri, 3); },
  };
  Canvas32 c(32, 28);
  std::mt19937 rnd(7);
  for (int i = 0; i < c.w * c.h; ++i) c.bits[i] = rnd() & 0xFFFFFF;
  std::vector<uint32_t> before(c.bits, c.bits + c.w * c.h);
  SetROP2(c.dc, R2_NOTXORPEN);
  SelectObject(c.dc, GetStockObject(NULL_BRUSH));
  for (HPEN pen : pens) {
    SelectObject(c.dc, pen);
    for (size_t f = 0; f < std::size(figures); ++f) {
      figures[f](c.dc);
      EXPECT_NE(std::vector<uint32_t>(c.bits, c.bits + c.w * c.h), before) << "figure " << f;
      figures[f](c.dc);
      EXPECT_EQ(std::vector<uint32_t>(c.bits, c.bits + c.w * c.h), before) << "figure " << f;
    }
  }
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
}
