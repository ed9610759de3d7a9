// DrawEdge, DrawFocusRect and DrawFrameControl.
#include "gdi_fixture.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);

// Distinct system colours for the edge indices while a test runs, so that
// each line shows which colour it took.
class EdgeColours : public ::testing::Test {
 protected:
  static constexpr int kIndices[] = {COLOR_BTNHIGHLIGHT, COLOR_3DLIGHT, COLOR_BTNFACE, COLOR_BTNSHADOW,
                                     COLOR_3DDKSHADOW,   COLOR_WINDOW,  COLOR_BTNTEXT, COLOR_GRAYTEXT};
  static constexpr COLORREF kValues[] = {RGB(250, 250, 250), RGB(200, 200, 200), RGB(150, 150, 150),
                                         RGB(100, 100, 100), RGB(10, 10, 10),    RGB(240, 255, 240),
                                         RGB(0, 0, 120),     RGB(120, 0, 0)};
  COLORREF saved[8];
  void SetUp() override {
    for (int i = 0; i < 8; ++i) saved[i] = GetSysColor(kIndices[i]);
    ASSERT_TRUE(SetSysColors(8, kIndices, kValues));
  }
  void TearDown() override { SetSysColors(8, kIndices, saved); }
  // H highlight, L light, F face, S shadow, D dark shadow, W window, T text, G grey text, '.' untouched.
  std::vector<std::pair<COLORREF, char>> legend() const {
    return {{kValues[0], 'H'}, {kValues[1], 'L'}, {kValues[2], 'F'}, {kValues[3], 'S'}, {kValues[4], 'D'},
            {kValues[5], 'W'}, {kValues[6], 'T'}, {kValues[7], 'G'}, {kWhite, '.'}};
  }
};

}  // namespace

TEST_F(EdgeColours, EdgesRingByRing) {
  struct Case {
    UINT edge, flags;
    // 6 x 5 from (0,0), the edge drawn on (1,1)-(5,5): the outer ring, then
    // the inner one; bottom and right lines run the whole side, top and left
    // ones stop before the corners those take.
    const char* art;
  } cases[] = {
      {EDGE_RAISED, BF_RECT, "......|.LLLD.|.LHSD.|.LSSD.|.DDDD."},
      {EDGE_RAISED, BF_RECT | BF_SOFT, "......|.HHHD.|.HLSD.|.HSSD.|.DDDD."},
      {EDGE_SUNKEN, BF_RECT, "......|.SSSH.|.SDLH.|.SLLH.|.HHHH."},
      {EDGE_ETCHED, BF_RECT, "......|.SSSH.|.SHSH.|.SSSH.|.HHHH."},
      {EDGE_RAISED, BF_TOP | BF_LEFT, "......|.LLL..|.LHH..|.LH...|......"},
      {BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE, "......|.SSSH.|.SFFH.|.SFFH.|.HHHH."},
      {EDGE_SUNKEN, BF_RECT | BF_FLAT, "......|.SSSS.|.SFFS.|.SFFS.|.SSSS."},
  };
  Canvas32 c(6, 5);
  for (const Case& k : cases) {
    c.clear(kWhite);
    RECT r{1, 1, 5, 5};
    ASSERT_TRUE(DrawEdge(c.dc, &r, k.edge, k.flags));
    EXPECT_EQ(c.art(RECT{0, 0, 6, 5}, legend()), k.art) << k.edge << " " << k.flags;
  }
}

// A face (rings on every side and the middle) draws the same pixels on a
// clip of one box as on a clip of many boxes that leaves all of it in, for
// every size down to one pixel, every ring and every look.
TEST_F(EdgeColours, FacesDrawTheSameWhateverTheClipsBoxes) {
  const UINT edges[] = {EDGE_RAISED, EDGE_SUNKEN, EDGE_ETCHED, EDGE_BUMP, BDR_RAISEDINNER, BDR_SUNKENOUTER, 0};
  const UINT looks[] = {0, BF_SOFT, BF_FLAT, BF_MONO};
  Canvas32 one(10, 10), many(10, 10);
  // A pixel outside the face cut away: the clip is no longer one box.
  ExcludeClipRect(many.dc, 0, 9, 1, 10);
  for (UINT edge : edges)
    for (UINT look : looks)
      for (int w = 1; w <= 7; ++w)
        for (int h = 1; h <= 7; ++h) {
          one.clear(kWhite);
          many.clear(kWhite);
          RECT a{1, 1, 1 + w, 1 + h}, b = a;
          const UINT flags = BF_RECT | BF_MIDDLE | BF_ADJUST | look;
          ASSERT_TRUE(DrawEdge(one.dc, &a, edge, flags));
          ASSERT_TRUE(DrawEdge(many.dc, &b, edge, flags));
          EXPECT_TRUE(same_pixels(one, many)) << edge << " " << look << " " << w << "x" << h << "\n"
                                              << one.art(RECT{0, 0, 10, 10}, legend()) << "\n"
                                              << many.art(RECT{0, 0, 10, 10}, legend());
          EXPECT_EQ(a, b) << edge << " " << look << " " << w << "x" << h;
        }
}

TEST_F(EdgeColours, AdjustShrinksByTheLinesDrawnAndMiddleFillsTheRest) {
  Canvas32 c(12, 12);
  struct Case {
    UINT edge, flags;
    RECT want;
  } cases[] = {
      {EDGE_RAISED, BF_RECT, {1, 1, 11, 11}},
      {EDGE_RAISED, BF_RECT | BF_ADJUST, {3, 3, 9, 9}},
      {BDR_RAISEDINNER, BF_RECT | BF_ADJUST, {2, 2, 10, 10}},
      {EDGE_SUNKEN, BF_LEFT | BF_BOTTOM | BF_ADJUST, {3, 1, 11, 9}},
  };
  for (const Case& k : cases) {
    RECT r{1, 1, 11, 11};
    DrawEdge(c.dc, &r, k.edge, k.flags);
    EXPECT_EQ(r, k.want) << k.edge << " " << k.flags;
  }
  c.clear(kWhite);
  RECT r{1, 1, 11, 11};
  DrawEdge(c.dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  EXPECT_EQ(c.count(r, kValues[2]), 36) << "the middle is the face";
  HDC none = CreateCompatibleDC(nullptr);
  RECT m{0, 0, 10, 10};
  EXPECT_TRUE(DrawEdge(none, &m, EDGE_SUNKEN, BF_RECT | BF_ADJUST)) << "measures without pixels";
  EXPECT_EQ(m, (RECT{2, 2, 8, 8}));
  DeleteDC(none);
}

TEST(GdiFocusRect, DottedByXorAndGoneWhenDrawnAgain) {
  Canvas32 c(8, 6, RGB(10, 20, 30));
  RECT r{1, 1, 7, 5};
  ASSERT_TRUE(DrawFocusRect(c.dc, &r));
  const COLORREF back = RGB(10, 20, 30), inverted = RGB(245, 235, 225);
  EXPECT_EQ(c.art(RECT{0, 0, 8, 6}, {{back, '.'}, {inverted, '#'}}), "........|.#.#.#..|......#.|.#......|..#.#.#.|........");
  DrawFocusRect(c.dc, &r);
  EXPECT_EQ(c.count(back), 48);
}

TEST_F(EdgeColours, FrameControlsButtonsMarksAndArrows) {
  Canvas32 c(16, 16);
  RECT r{0, 0, 16, 16};
  ASSERT_TRUE(DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH));
  EXPECT_EQ(c.at(0, 0), Canvas32::rgb(kValues[0])) << "a raised button's outer light line is white";
  EXPECT_EQ(c.at(15, 15), Canvas32::rgb(kValues[4]));
  EXPECT_EQ(c.at(8, 8), Canvas32::rgb(kValues[2]));
  DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  EXPECT_EQ(c.at(0, 0), Canvas32::rgb(kValues[4])) << "pushed, it is sunken";
  RECT adj = r;
  DrawFrameControl(c.dc, &adj, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
  EXPECT_EQ(adj, (RECT{2, 2, 14, 14}));

  // Check boxes: the mark only when checked, inside the box.
  RECT box{0, 0, 13, 13};
  c.clear(kWhite);
  DrawFrameControl(c.dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK);
  EXPECT_EQ(c.count(kValues[6]), 0);
  EXPECT_EQ(c.count(RECT{2, 2, 11, 11}, kValues[5]), 81) << "a white inside";
  DrawFrameControl(c.dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  int mark = c.count(kValues[6]);
  EXPECT_GT(mark, 10);
  EXPECT_EQ(c.count(RECT{2, 2, 11, 11}, kValues[6]), mark);
  DrawFrameControl(c.dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE);
  EXPECT_EQ(c.count(kValues[7]), mark) << "greyed mark";
  EXPECT_EQ(c.count(RECT{2, 2, 11, 11}, kValues[2]), 81 - mark) << "on the face colour";

  // Radio buttons: checked adds the dot and nothing else.
  RECT radio{0, 0, 12, 12};
  c.clear(kWhite);
  DrawFrameControl(c.dc, &radio, DFC_BUTTON, DFCS_BUTTONRADIO);
  std::vector<uint32_t> before(c.bits, c.bits + 256);
  DrawFrameControl(c.dc, &radio, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
  int diff = 0;
  for (int i = 0; i < 256; ++i) diff += before[i] != c.bits[i];
  EXPECT_EQ(diff, 12);
  EXPECT_EQ(c.count(kValues[6]), 12);
  EXPECT_EQ(c.at(0, 0), 0xFFFFFFu) << "the corners stay";

  // Scroll arrows: a triangle of 1, 3, 5, 7 pixels in a 16 x 16 button.
  struct Arrow {
    UINT kind;
    bool rows;      // the triangle's lines are rows (up, down) or columns
    bool tip_first;  // the 1-pixel line comes first from the top or the left
  } arrows[] = {{DFCS_SCROLLUP, true, true},
                {DFCS_SCROLLDOWN, true, false},
                {DFCS_SCROLLLEFT, false, true},
                {DFCS_SCROLLRIGHT, false, false},
                {DFCS_SCROLLCOMBOBOX, true, false}};
  for (const Arrow& a : arrows) {
    c.clear(kWhite);
    ASSERT_TRUE(DrawFrameControl(c.dc, &r, DFC_SCROLL, a.kind));
    EXPECT_EQ(c.count(kValues[6]), 16) << a.kind;
    std::vector<int> lines;
    for (int i = 0; i < 16; ++i) {
      int n = a.rows ? c.count(RECT{0, i, 16, i + 1}, kValues[6]) : c.count(RECT{i, 0, i + 1, 16}, kValues[6]);
      if (n) lines.push_back(n);
    }
    std::vector<int> want = a.tip_first ? std::vector<int>{1, 3, 5, 7} : std::vector<int>{7, 5, 3, 1};
    EXPECT_EQ(lines, want) << a.kind;
  }
  c.clear(kWhite);
  DrawFrameControl(c.dc, &r, DFC_SCROLL, DFCS_SCROLLUP | DFCS_INACTIVE);
  EXPECT_EQ(c.count(kValues[6]), 0);
  EXPECT_EQ(c.count(kValues[7]), 16) << "greyed";
  EXPECT_FALSE(DrawFrameControl(c.dc, &r, DFC_SCROLL, 4)) << "no such arrow";
}

TEST_F(EdgeColours, CaptionButtonsAndMenuMarks) {
  Canvas32 c(16, 14);
  RECT r{0, 0, 16, 14};
  struct Case {
    UINT kind;
    int ink;  // pixels of the mark
  } cases[] = {{DFCS_CAPTIONCLOSE, 26}, {DFCS_CAPTIONMIN, 12}, {DFCS_CAPTIONMAX, 9 * 2 + 2 * 6 + 9},
               {DFCS_CAPTIONRESTORE, 40}, {DFCS_CAPTIONHELP, 20}};
  for (const Case& k : cases) {
    c.clear(kWhite);
    ASSERT_TRUE(DrawFrameControl(c.dc, &r, DFC_CAPTION, k.kind));
    EXPECT_EQ(c.count(RECT{2, 2, 14, 12}, kValues[6]), k.ink) << k.kind;
    EXPECT_EQ(c.count(kValues[6]), k.ink) << "inside the face, kind " << k.kind;
    EXPECT_EQ(c.at(0, 0), Canvas32::rgb(kValues[0])) << "on a raised face";
    c.clear(kWhite);
    DrawFrameControl(c.dc, &r, DFC_CAPTION, k.kind | DFCS_INACTIVE);
    EXPECT_EQ(c.count(kValues[6]), 0) << k.kind;
    EXPECT_EQ(c.count(kValues[7]), k.ink) << "greyed, kind " << k.kind;
    EXPECT_GT(c.count(kValues[0]), 30) << "over a white shadow, kind " << k.kind;
  }
  // The mark moves with the pushed face.
  c.clear(kWhite);
  DrawFrameControl(c.dc, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE);
  std::vector<uint32_t> flat(c.bits, c.bits + 16 * 14);
  DrawFrameControl(c.dc, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_PUSHED);
  int moved = 0;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 15; ++x)
      moved += (flat[y * 16 + x] == Canvas32::rgb(kValues[6])) && c.at(x + 1, y + 1) == Canvas32::rgb(kValues[6]);
  EXPECT_EQ(moved, 26);

  struct Menu {
    UINT kind;
    int ink;
  } marks[] = {{DFCS_MENUCHECK, 21}, {DFCS_MENUBULLET, 12}, {DFCS_MENUARROW, 16}};
  RECT m{0, 0, 12, 12};
  for (const Menu& k : marks) {
    c.clear(RGB(1, 2, 3));
    ASSERT_TRUE(DrawFrameControl(c.dc, &m, DFC_MENU, k.kind));
    EXPECT_EQ(c.count(RECT{0, 0, 12, 12}, RGB(0, 0, 0)), k.ink) << k.kind;
    EXPECT_EQ(c.count(RECT{0, 0, 12, 12}, kWhite), 144 - k.ink) << "on white, kind " << k.kind;
    EXPECT_EQ(c.count(RGB(1, 2, 3)), 16 * 14 - 144) << "nothing outside, kind " << k.kind;
  }
}

TEST_F(EdgeColours, DiagonalsRunToTheCornerTheirSidesName) {
  struct Case {
    UINT edge, flags;
    RECT r;
    const char* art;  // 8 x 7 from (0,0)
  } cases[] = {
      // Ending top right: the top-left colours, the shape to the right of the line.
      {EDGE_RAISED, BF_DIAGONAL_ENDTOPRIGHT | BF_MIDDLE, {1, 1, 6, 6},
       "........|.....L..|....LH..|...LHF..|..LHFF..|.LHFFF..|........"},
      // Ending bottom right: the bottom-right colours, the shape to the left.
      {EDGE_RAISED, BF_DIAGONAL_ENDBOTTOMRIGHT, {1, 1, 6, 6},
       "........|.D......|.SD.....|..SD....|...SD...|....SD..|........"},
      {EDGE_RAISED, BF_DIAGONAL_ENDBOTTOMRIGHT | BF_MIDDLE, {1, 1, 6, 6},
       "........|.D......|.SD.....|.FSD....|.FFSD...|.FFFSD..|........"},
      {EDGE_SUNKEN, BF_DIAGONAL_ENDTOPLEFT, {1, 1, 6, 6},
       "........|.SD.....|..SD....|...SD...|....SD..|.....S..|........"},
      {BDR_SUNKENOUTER, BF_DIAGONAL_ENDBOTTOMLEFT | BF_MIDDLE, {1, 1, 6, 6},
       "........|.FFFFH..|.FFFH...|.FFH....|.FH.....|.H......|........"},
      // Wider than high: the line steps along the width.
      {BDR_SUNKENOUTER, BF_DIAGONAL_ENDTOPRIGHT, {1, 1, 7, 4},
       "........|.....SS.|...SS...|.SS.....|........|........|........"},
      {EDGE_ETCHED, BF_DIAGONAL_ENDTOPRIGHT | BF_FLAT, {1, 1, 4, 4},
       "........|...S....|..SF....|.SF.....|........|........|........"},
  };
  Canvas32 c(8, 7);
  for (const Case& k : cases) {
    c.clear(kWhite);
    RECT r = k.r;
    ASSERT_TRUE(DrawEdge(c.dc, &r, k.edge, k.flags | BF_ADJUST));
    EXPECT_EQ(c.art(RECT{0, 0, 8, 7}, legend()), k.art) << k.edge << " " << k.flags;
    EXPECT_EQ(r, k.r) << "a diagonal's rectangle stays";
  }
}

TEST_F(EdgeColours, AdjustAnswersLogicalUnits) {
  Canvas32 c(100, 100);
  SetMapMode(c.dc, MM_LOMETRIC);
  RECT r{0, 0, 254, -254};  // device (0,0)-(96,96)
  DrawEdge(c.dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
  EXPECT_EQ(r, (RECT{5, -5, 249, -249})) << "device (2,2)-(94,94), the top still above the bottom";
  EXPECT_EQ(c.at(95, 95), Canvas32::rgb(kValues[4])) << "drawn at the device rectangle";
  RECT b{0, 0, 254, -254};
  DrawFrameControl(c.dc, &b, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
  EXPECT_EQ(b, (RECT{5, -5, 249, -249}));
}

TEST_F(EdgeColours, SizeGripsTransparencyAndMirroredMarks) {
  Canvas32 c(12, 12);
  RECT r{0, 0, 12, 12};
  ASSERT_TRUE(DrawFrameControl(c.dc, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP));
  // Three ridges across the lower-right corner on the face: from the
  // corner pixel out, two shadow lines and a highlight, then a gap.
  EXPECT_EQ(c.art(r, legend()),
            "FFFFFFFFFFFH|FFFFFFFFFFHS|FFFFFFFFFHSS|FFFFFFFFHSSF|FFFFFFFHSSFH|FFFFFFHSSFHS|"
            "FFFFFHSSFHSS|FFFFHSSFHSSF|FFFHSSFHSSFH|FFHSSFHSSFHS|FHSSFHSSFHSS|HSSFHSSFHSSF");
  auto mirrored = [](const std::string& art) {
    std::string out;
    size_t from = 0;
    while (from <= art.size()) {
      size_t to = art.find('|', from);
      if (to == std::string::npos) to = art.size();
      std::string row = art.substr(from, to - from);
      out += (out.empty() ? "" : "|") + std::string(row.rbegin(), row.rend());
      from = to + 1;
    }
    return out;
  };
  std::string grip = c.art(r, legend());
  DrawFrameControl(c.dc, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIPRIGHT);
  EXPECT_EQ(c.art(r, legend()), mirrored(grip)) << "the lower-left grip is the mirror image";
  c.clear(kWhite);
  DrawFrameControl(c.dc, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP | DFCS_TRANSPARENT);
  EXPECT_EQ(c.count(kValues[2]), 0) << "no face under a transparent grip";
  EXPECT_EQ(c.count(kWhite) + c.count(kValues[0]) + c.count(kValues[3]), 144);

  // A transparent push button keeps its middle; a hot one looks plain.
  c.clear(kWhite);
  DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_TRANSPARENT);
  EXPECT_EQ(c.count(RECT{2, 2, 10, 10}, kWhite), 64);
  DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
  std::string plain = c.art(r, legend());
  c.clear(kWhite);
  DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_HOT);
  EXPECT_EQ(c.art(r, legend()), plain);

  // The right-to-left menu arrow is the arrow mirrored; popup menus draw the same marks.
  const COLORREF black = RGB(0, 0, 0);
  const std::vector<std::pair<COLORREF, char>> ink{{kWhite, '.'}, {black, '#'}, {RGB(9, 9, 9), 'o'}};
  RECT m{0, 0, 12, 12};
  DrawFrameControl(c.dc, &m, DFC_MENU, DFCS_MENUARROW);
  std::string arrow = c.art(m, ink);
  // The 4-pixel mark centred on 12 sits at columns 4-7 either way round.
  DrawFrameControl(c.dc, &m, DFC_MENU, DFCS_MENUARROWRIGHT);
  EXPECT_EQ(c.art(m, ink), mirrored(arrow));
  EXPECT_NE(c.art(m, ink), arrow);
  DrawFrameControl(c.dc, &m, DFC_POPUPMENU, DFCS_MENUARROWRIGHT);
  EXPECT_EQ(c.art(m, ink), mirrored(arrow));
  c.clear(RGB(9, 9, 9));
  DrawFrameControl(c.dc, &m, DFC_MENU, DFCS_MENUBULLET | DFCS_TRANSPARENT);
  EXPECT_EQ(c.count(kWhite), 0) << "no white under a transparent mark";
  EXPECT_EQ(c.count(black), 12);
  EXPECT_FALSE(DrawFrameControl(c.dc, &m, DFC_MENU, 3));
  EXPECT_FALSE(DrawFrameControl(c.dc, &m, 6, 0));
}
