// The borders' pixels: each style's rings and channels at the screen's
// scale, one-pixel rings at half zoom, and printed rings two pixels wide
// that stay inside the border area.
#include <gtest/gtest.h>

#include <vector>

#include "paint_fixture.h"

namespace {

using namespace painttest;

constexpr COLORREF kHighlight = RGB(0xF1, 0xE3, 0xD5), kLight = RGB(0xC2, 0xB4, 0xA6), kShadow = RGB(0x61, 0x52, 0x43),
                   kDark = RGB(0x10, 0x20, 0x30), kInactive = RGB(0x88, 0x99, 0xAA);

struct Colours : SysColours {
  Colours()
      : SysColours({{COLOR_BTNHIGHLIGHT, kHighlight},
                    {COLOR_3DLIGHT, kLight},
                    {COLOR_BTNSHADOW, kShadow},
                    {COLOR_3DDKSHADOW, kDark},
                    {COLOR_INACTIVEBORDER, kInactive}}) {}
};

struct Point {
  int x, y;
  uint32_t expected;  // 0xRRGGBB
};

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0;
uint32_t px(COLORREF c) { return pixel_of(c); }

// The border of the style around (20, 20)-(40, 30), its last column 39
// and last row 29, on a white canvas.
class Border : public ::testing::Test {
 protected:
  Border() : painted_(head() + "detail(height=40)\r\ntable(column=(type=long name=a dbname=\"a\"))\r\n", 64, 48) {}
  void draw(int32_t style, const RECT* gap = nullptr) {
    PatBlt(painted_.canvas().dc(), 0, 0, 64, 48, WHITENESS);
    RZ_PAINT_CONTEXT c = context_on(painted_.canvas().dc());
    const RECT r = {20, 20, 40, 30};
    rzDrawBorder(painted_.in(), &c, nullptr, &r, style, gap);
  }
  void expect(const std::vector<Point>& points, const char* what) {
    for (const Point& p : points)
      EXPECT_EQ(painted_.at(p.x, p.y), p.expected) << what << " at (" << p.x << ", " << p.y << ")";
  }
  Colours colours_;
  Painted painted_;
};

TEST_F(Border, ShadedStylesRingByRingAtTheScreensScale) {
  ASSERT_NE(painted_.in(), nullptr) << painted_.error();
  struct Case {
    int32_t style;
    COLORREF tl_outer, tl_inner, br_outer, br_inner;
  } cases[] = {
      {5, kShadow, kDark, kHighlight, kLight},
      {6, kLight, kHighlight, kDark, kShadow},
      {7, kHighlight, kLight, kDark, kShadow},
      {8, kShadow, kLight, kShadow, kLight},
  };
  for (const Case& k : cases) {
    draw(k.style);
    const std::string what = "style " + std::to_string(k.style);
    expect({{18, 25, px(k.tl_outer)}, {19, 25, px(k.tl_inner)}, {30, 18, px(k.tl_outer)}, {30, 19, px(k.tl_inner)},
            {41, 25, px(k.br_outer)}, {40, 25, px(k.br_inner)}, {30, 31, px(k.br_outer)}, {30, 30, px(k.br_inner)},
            // The bottom-left and top-right corners belong to the bottom
            // and right edges; the top-left one to the left and top.
            {18, 31, px(k.br_outer)}, {41, 18, px(k.br_outer)}, {18, 18, px(k.tl_outer)},
            {19, 30, px(k.br_inner)}, {17, 25, kWhite}, {20, 25, kWhite}, {42, 25, kWhite}, {30, 32, kWhite}},
           what.c_str());
  }
}

TEST_F(Border, ShadowBoxBoxUnderlineAndResizeFrame) {
  ASSERT_NE(painted_.in(), nullptr) << painted_.error();
  draw(1);
  const uint32_t shadow = px(kShadow);
  expect({{19, 25, kBlack}, {40, 25, kBlack}, {30, 19, kBlack}, {30, 30, kBlack}, {20, 25, kWhite},
          {42, 21, kWhite}, {42, 22, shadow}, {43, 30, shadow}, {44, 30, kWhite},
          {21, 32, kWhite}, {22, 32, shadow}, {43, 33, shadow}, {22, 34, kWhite}, {41, 19, kWhite}},
         "shadow box");
  draw(2);
  expect({{19, 19, kBlack}, {19, 30, kBlack}, {40, 19, kBlack}, {40, 30, kBlack}, {18, 25, kWhite}, {41, 25, kWhite},
          {20, 20, kWhite}},
         "box");
  draw(4);
  expect({{20, 30, kBlack}, {39, 30, kBlack}, {19, 30, kWhite}, {40, 30, kWhite}, {30, 31, kWhite}, {30, 19, kWhite}},
         "underline");
  ASSERT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
  ASSERT_EQ(GetSystemMetrics(SM_CYFRAME), 4);
  draw(3);
  // Four pixels: an outer edge of two shaded rings, one of body, one of
  // the inner edge.
  expect({{16, 25, px(kLight)}, {17, 25, px(kHighlight)}, {18, 25, px(kInactive)}, {19, 25, px(kLight)},
          {43, 25, px(kDark)}, {42, 25, px(kShadow)}, {41, 25, px(kInactive)}, {40, 25, px(kLight)},
          {15, 25, kWhite}, {44, 25, kWhite}},
         "resize frame");
}

TEST_F(Border, OnePixelRingTakesHalfTheDifferenceTruncatedTowardZero) {
  ASSERT_NE(painted_.in(), nullptr) << painted_.error();
  painted_.in()->zoom = 50;
  draw(5);
  // Shadow to dark shadow: 0x61 - 81/2, 0x52 - 50/2, 0x43 - 19/2 (each
  // toward zero); highlight to light: 0xF1 - 47/2 in every channel.
  expect({{19, 25, 0x39393A}, {30, 19, 0x39393A}, {40, 25, 0xDACCBE}, {30, 30, 0xDACCBE}, {18, 25, kWhite},
          {41, 25, kWhite}, {20, 25, kWhite}},
         "one pixel at half zoom");
}

TEST_F(Border, PrintedRingsTwoPixelsWideLieInsideTheBorderArea) {
  ASSERT_NE(painted_.in(), nullptr) << painted_.error();
  RZ_INSTANCE* in = painted_.in();
  in->state1 |= RZ_SF1_PRINTER_DC;
  in->device_dpi_x = in->device_dpi_y = 288;  // three times the screen: rings of 2 over 6 pixels
  draw(6);
  // Light to highlight: 0xC2, then the middle rounded toward the inner
  // value, then the highlight; dark shadow to shadow likewise.
  const uint32_t tl[] = {px(kLight), 0xDACCBE, px(kHighlight)};
  const uint32_t br[] = {px(kDark), 0x39393A, px(kShadow)};
  std::vector<Point> points;
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 2; ++i) {
      points.push_back({14 + 2 * k + i, 25, tl[k]});
      points.push_back({30, 14 + 2 * k + i, tl[k]});
      points.push_back({45 - 2 * k - i, 25, br[k]});
      points.push_back({30, 35 - 2 * k - i, br[k]});
    }
  }
  points.push_back({13, 25, kWhite});
  points.push_back({46, 25, kWhite});
  points.push_back({30, 36, kWhite});
  points.push_back({20, 25, kWhite});
  points.push_back({39, 29, kWhite});
  expect(points, "printed at three times");
}

TEST_F(Border, TheGapIsLeftOpen) {
  ASSERT_NE(painted_.in(), nullptr) << painted_.error();
  const RECT gap = {25, 15, 30, 22};
  draw(2, &gap);
  expect({{24, 19, kBlack}, {25, 19, kWhite}, {29, 19, kWhite}, {30, 19, kBlack}, {19, 25, kBlack}}, "box with a gap");
  draw(7, &gap);
  expect({{24, 18, px(kHighlight)}, {25, 18, kWhite}, {29, 19, kWhite}, {30, 19, px(kLight)}}, "shaded with a gap");
}

}  // namespace
