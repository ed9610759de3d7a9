// The sharing of an axis among bars, with the widths, gaps and depth slots
// of 400-pixel plots worked out by hand.
#include <gtest/gtest.h>

#include "graph/api/bgrbars.h"

namespace {

// Runs one table of layouts through the chain from bar width to slot, then checks the depth
// functions, then empty and gapless input. Each row holds the inputs that vary and the results
// expected for 4 categories and 2 series at gap 1. The loop hands the same counts to all four
// functions, so a row shows how one result follows from another.
struct Case {
  const char* name;
  double overlap;
  uint32_t is3D, stacked, solid;
  double barWidth, group, gap, slot;
};

TEST(BarGeometry, FourCategoriesTwoSeriesOverFourHundredPixels) {
  // In the overlap row the bar of 36.36 is floored to 36, the group is 18 + 36 = 54 and the gap
  // (400 - 4 * 54) / 5 = 36.8.
  const Case cases[] = {
      {"clustered", 0.0, 0, 0, 0, 400.0 / 13, 60, 32, 92},
      {"overlap", 0.5, 0, 0, 0, 400.0 / 11, 54, 36.8, 90.8},
      {"solid", 0.5, 0, 0, 1, 400.0 / 13, 60, 32, 92},
      {"3D", 0.0, 1, 0, 0, 400.0 / 9, 44, 44.8, 88.8},
      {"stacked", 0.0, 0, 1, 0, 400.0 / 9, 44, 44.8, 88.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BgrBarCounts counts{4, 2, 2, 1.0, c.overlap, c.is3D, c.stacked, c.solid};
    EXPECT_NEAR(BgrBarWidth(&counts, 400), c.barWidth, 1e-9);
    EXPECT_NEAR(BgrGroupWidth(&counts, 400), c.group, 1e-9);
    EXPECT_NEAR(BgrCategoryGap(&counts, 400), c.gap, 1e-9);
    EXPECT_NEAR(BgrCategorySlot(&counts, 400), c.slot, 1e-9);
  }
}

TEST(BarGeometry, DepthSlotsOfA3DColumnGraph) {
  const BgrBarCounts counts{4, 2, 2, 1.0, 0.0, 1, 0, 0};
  const double D = (400 - 2) * 1.0;
  const double sd = BgrSeriesDepth(&counts, D);
  EXPECT_NEAR(sd, 79.6, 1e-9);
  // 2 * 79.6 + 0.5 = 159.7 is cut to 159, which puts the other series at 237 - 159 = 78.
  const int32_t step = BgrSeriesDepthStep(&counts, sd);
  EXPECT_EQ(step, 159);
  const int32_t back = BgrBackSlot(&counts, D, sd);
  EXPECT_EQ(back, 237);
  EXPECT_EQ(back - step, 78);
}

TEST(BarGeometry, EmptyGraphsAndTightAxes) {
  const BgrBarCounts none{0, 0, 1, 1.0, 0.0, 0, 0, 0};
  EXPECT_EQ(BgrBarWidth(&none, 400), -1.0);
  EXPECT_EQ(BgrSeriesDepth(&none, 400), -1.0);
  // Gap 0: the bars fill the axis and no gap is left.
  const BgrBarCounts tight{4, 1, 1, 0.0, 0.0, 0, 0, 0};
  EXPECT_EQ(BgrGroupWidth(&tight, 400), 100);
  EXPECT_EQ(BgrCategoryGap(&tight, 400), 0.0);
}

}  // namespace
