// The text page's sample: the text's place for every alignment and named
// rotation, and the light grey behind a transparent background.
#include <gtest/gtest.h>

#include "dialogs_local.h"

namespace {

TEST(TextSample, TheTextStandsByAlignmentAndRotation) {
  // A 200 × 100 box, font height -20: d = 7, 7 × 20 / 10 = 14.
  struct Case {
    int32_t alignment, escapement;
    int32_t x, y, flagsOf;
  };
  const Case cases[] = {
      {0, 0, 5, 60, 0},      {1, 0, 100, 60, 1},    {2, 0, 195, 60, 2},    {99, 0, 100, 60, 1},
      {0, 900, 90, 50, 0},   {1, 900, 90, 50, 1},   {2, 2700, 110, 50, 2}, {1, 2700, 110, 50, 1},
      {1, 3150, 107, 43, 1}, {2, 3150, 195, 88, 2}, {0, 3150, 5, 5, 2},
      {1, 450, 86, 43, 1},   {0, 450, 5, 88, 0},    {2, 450, 195, 5, 2},
  };
  for (const Case& c : cases) {
    const BgrSamplePlace p = BgrTextSamplePlace(c.alignment, c.escapement, 200, 100, -20);
    EXPECT_EQ(p.x, c.x) << c.alignment << " " << c.escapement;
    EXPECT_EQ(p.y, c.y) << c.alignment << " " << c.escapement;
    EXPECT_EQ(p.flagsOf, c.flagsOf) << c.alignment << " " << c.escapement;
  }
}

TEST(TextSample, ATransparentBackgroundShowsLightGrey) {
  EXPECT_EQ(BgrTextSampleBackground(0x20000000u), 0xC0C0C0u);
  EXPECT_EQ(BgrTextSampleBackground(0x20FF0000u), 0xC0C0C0u);
  EXPECT_EQ(BgrTextSampleBackground(0x0000FF00u), 0x0000FF00u);
}

}  // namespace
