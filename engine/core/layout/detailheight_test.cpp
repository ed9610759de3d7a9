// rzSetDetailHeight and rzStyleChange over compiled controls in thousandths
// of an inch: the rows of the range keep their own height in units and in
// pixels, the control is laid out, scrolled and painted again; a style
// change recomputes the vertical scroll bar and repaints even when the
// style stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "core/api/rzlayoutops.h"
#include "present/api/rzpresent.h"
#include "kvrzentries.h"
#include "layout_fixture.h"

namespace {

using layouttest::Control;

// A header of 200 units (19 pixels), a detail band of 250 units (24
// pixels) and a text column; rows given, the detail band autosizing or
// not.
std::string Source(int rows, bool autosize = false) {
  return layouttest::Head(2) + "header(height=200 )\r\nsummary(height=0 )\r\nfooter(height=0 )\r\n" +
         (autosize ? "detail(height=250 height.autosize=yes )\r\n" : "detail(height=250 )\r\n") +
         "table(column=(type=char(20) name=label dbname=\"t.label\" ) column=(type=long name=n dbname=\"t.n\" ) )\r\n"
         "column(band=detail id=1 x=\"30\" y=\"20\" height=\"160\" width=\"800\" name=label format=\"[general]\" )\r\n" +
         layouttest::Rows(rows, [](int k) { return "row" + std::to_string(k); });
}

constexpr int32_t kRowPixels = 24;

// The vertical scroll range the window shows.
int32_t VerticalRange(HWND window) {
  int low = -1, high = -1;
  GetScrollRange(window, SB_VERT, &low, &high);
  EXPECT_EQ(0, low);
  return high;
}

// The rows of the range get the height; the others keep the band's.
TEST(SetDetailHeight, GivesTheRangeItsHeight) {
  struct Case {
    int32_t first, last, units;
    int32_t from, to;  // the rows set, 1-based
    int32_t pixels, kept_units;
  } cases[] = {
      {3, 1000, 500, 3, 10, 48, 500}, {1, 1, 500, 1, 1, 48, 500},  {10, 10, 100, 10, 10, 10, 100},
      {4, 4, 0, 4, 4, 0, 0},           {2, 4, -100, 2, 4, 0, 0},    {1, 10, 250, 1, 10, 24, 250},
  };
  for (const Case& c : cases) {
    std::string what = std::to_string(c.first) + ".." + std::to_string(c.last) + " " + std::to_string(c.units);
    Control control(Source(10));
    ASSERT_NE(nullptr, control.instance()) << control.error();
    ASSERT_EQ(0, rzSetDetailHeight(control.window(), c.first, c.last, c.units)) << what;
    EXPECT_TRUE(control.instance()->state2 & RZ_SF2_ROW_HEIGHTS) << what;
    int32_t top = 0;
    for (int32_t r = 0; r < 10; ++r) {
      RZ_ROW_LEVEL* level = control.level(r);
      bool set = r + 1 >= c.from && r + 1 <= c.to;
      EXPECT_EQ(set, (level->layout[5] & RZ_LEVEL_FIXED_HEIGHT) != 0) << what << " row " << r + 1;
      EXPECT_EQ(set ? c.pixels : kRowPixels, level->height) << what << " row " << r + 1;
      if (set) {
        EXPECT_EQ(c.kept_units, level->fixedHeight) << what << " row " << r + 1;
      }
      // The layout stacks the rows with their new heights.
      EXPECT_EQ(top, level->top) << what << " row " << r + 1;
      top += level->height;
    }
  }
}

// Refusals change no row and set no per-row heights.
TEST(SetDetailHeight, RefusesWhatIsNoRangeOfRows) {
  struct Case {
    int32_t first, last;
  } cases[] = {{0, 5}, {-1, 3}, {11, 12}, {3, 0}, {5, 3}, {1, -1}};
  Control control(Source(10));
  ASSERT_NE(nullptr, control.instance()) << control.error();
  for (const Case& c : cases) {
    EXPECT_EQ(-5, rzSetDetailHeight(control.window(), c.first, c.last, 500)) << c.first << ".." << c.last;
  }
  EXPECT_FALSE(control.instance()->state2 & RZ_SF2_ROW_HEIGHTS);
  for (int32_t r = 0; r < 10; ++r) {
    EXPECT_EQ(0, control.level(r)->layout[5] & RZ_LEVEL_FIXED_HEIGHT) << r;
    EXPECT_EQ(kRowPixels, control.level(r)->height) << r;
  }
  EXPECT_EQ(0, control.paints);
  EXPECT_EQ(-5, rzSetDetailHeight(nullptr, 1, 1, 500));

  Control empty(Source(0));
  ASSERT_NE(nullptr, empty.instance()) << empty.error();
  EXPECT_EQ(-5, rzSetDetailHeight(empty.window(), 1, 1, 500));
}

// A detail band that autosizes measures its rows itself.
TEST(SetDetailHeight, RefusesAnAutosizingDetailBand) {
  Control control(Source(3, true));
  ASSERT_NE(nullptr, control.instance()) << control.error();
  ASSERT_TRUE(control.instance()->detail_band->height_autosize);
  EXPECT_EQ(-5, rzSetDetailHeight(control.window(), 1, 3, 500));
  EXPECT_FALSE(control.instance()->state2 & RZ_SF2_ROW_HEIGHTS);
  EXPECT_EQ(0, control.level(0)->layout[5] & RZ_LEVEL_FIXED_HEIGHT);
}

// The scroll range follows the taller rows, a scroll position beyond it
// comes back inside, the rows shown follow the position it came back to,
// and the window is painted before the call returns.
TEST(SetDetailHeight, ScrollsAndPaintsAgain) {
  Control control(Source(10));
  ASSERT_NE(nullptr, control.instance()) << control.error();
  ASSERT_EQ(200, control.instance()->client_height);
  ASSERT_EQ(0, rzStyleChange(control.window(), WS_VSCROLL));
  UpdateWindow(control.window());
  control.paints = 0;
  control.instance()->vscroll[0] = 5000;
  ASSERT_EQ(0, rzSetDetailHeight(control.window(), 3, 10, 500));
  // Rows of 24, 24 and eight of 48 pixels reach 432 pixels down. The
  // detail area under the header of 19 pixels and its line, 180 pixels,
  // was cut to seven whole rows of 24 when the control was sized; rows of
  // their own heights do not size it again. The last position is the top
  // of the first row from which the rest fits, row 7 at 288.
  const int32_t maximum = 288;
  EXPECT_EQ(maximum, control.instance()->vscroll_max);
  EXPECT_EQ(maximum, control.instance()->vscroll[0]);
  EXPECT_EQ(RZ_SB_RANGE, VerticalRange(control.window()));
  EXPECT_EQ(RZ_SB_RANGE - rzScrollPage(7 * kRowPixels, maximum), GetScrollPos(control.window(), SB_VERT));
  // Row 7 starts at 288 and row 10 ends at 432.
  EXPECT_EQ(7, control.store()->firstVisible);
  EXPECT_EQ(9, control.store()->lastVisible);
  EXPECT_EQ(1, control.paints);
  EXPECT_FALSE(control.invalid());
}

// A style change: the style is kept, the vertical scroll bar shows the
// rows' range with WS_VSCROLL and none without it, the presentation's
// vertical scroll state goes only when a scroll-bar style changes and
// WS_VSCROLL is gone, and the window waits to be painted in every case.
TEST(StyleChange, RecomputesTheScrollBarsAndRepaints) {
  // Ten rows of 24 pixels under a detail area of seven whole rows.
  const int32_t range = 10 * kRowPixels - 7 * kRowPixels;
  struct Case {
    DWORD before, after;
    bool state_kept;
    int32_t range;
  } cases[] = {
      {WS_VSCROLL, WS_VSCROLL, true, range},
      {0, WS_VSCROLL, true, range},
      {WS_VSCROLL, WS_VSCROLL | 0x1, true, range},
      {WS_VSCROLL, 0, false, 0},
      {WS_HSCROLL, 0, false, 0},
      {0x1, 0, false, 0},
      {0, 0, true, 0},
      {0x10, 0, true, 0},
  };
  for (const Case& c : cases) {
    std::string what = std::to_string(c.before) + " -> " + std::to_string(c.after);
    Control control(Source(10));
    ASSERT_NE(nullptr, control.instance()) << control.error();
    RZ_INSTANCE* in = control.instance();
    rzLayout(in, 0);
    rzVisibleRowsCompute(in);
    in->style = c.before;
    in->state2 |= RZ_SF2_VSCROLL_STATE;
    // A range left over from before the change.
    SetScrollRange(control.window(), SB_VERT, 0, 7, FALSE);
    UpdateWindow(control.window());
    control.paints = 0;
    ASSERT_FALSE(control.invalid()) << what;
    EXPECT_EQ(0, rzStyleChange(control.window(), c.after)) << what;
    EXPECT_EQ(c.after, in->style) << what;
    EXPECT_EQ(c.state_kept, (in->state2 & RZ_SF2_VSCROLL_STATE) != 0) << what;
    // The bar runs over the fixed range while there is a maximum to show.
    EXPECT_EQ(c.range ? RZ_SB_RANGE : 0, VerticalRange(control.window())) << what;
    if (c.range) {
      EXPECT_EQ(c.range, in->vscroll_max) << what;
    }
    EXPECT_TRUE(control.invalid()) << what;
    UpdateWindow(control.window());
    EXPECT_EQ(1, control.paints) << what;
  }
  EXPECT_EQ(-5, rzStyleChange(nullptr, WS_VSCROLL));
}

}  // namespace
