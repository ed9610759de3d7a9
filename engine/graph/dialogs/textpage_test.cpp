// The text page's rules: the element it starts on for each start value and
// graph kind, font styles both ways and font sizes in points.
#include <gtest/gtest.h>

#include "dialogs_local.h"

namespace {

TEST(TextPage, TheStartValueSelectsAnElementTheGraphOffers) {
  struct Case {
    uint32_t start, type;
    int32_t element;
  };
  const Case cases[] = {
      {4, 11, 1},  {6, 11, 8},  {7, 11, 2},  {12, 11, 7}, {9, 6, 4},
      {5, 11, 1},  // pie labels on a line graph: the title
      {5, 12, 9},  {5, 14, 9},  {6, 12, 8},
      {7, 12, 1},  // a pie has no axis texts
      {0, 11, 1},  {13, 11, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(BgrTextPageElement(c.start, c.type), c.element) << c.start << " " << c.type;
  // The start values the page builder gives turn back into their elements.
  const uint32_t startOf[10] = {0, 4, 7, 8, 9, 10, 11, 12, 6, 5};
  for (int32_t element = 1; element <= 8; element++) EXPECT_EQ(BgrTextPageElement(startOf[element], 6), element);
  EXPECT_EQ(BgrTextPageElement(startOf[9], 12), 9);
}

TEST(TextPage, FontStylesAndSizes) {
  struct Case {
    int32_t weight;
    bool italic;
    int32_t style;
  };
  const Case cases[] = {{400, false, 0}, {400, true, 1}, {700, false, 2}, {700, true, 3}, {600, false, 2}, {0, true, 3}};
  for (const Case& c : cases) EXPECT_EQ(BgrFontStyleOf(c.weight, c.italic), c.style) << c.weight;
  for (int32_t style = 0; style < 4; style++) {
    int32_t weight = 0;
    bool italic = false;
    BgrFontOfStyle(style, &weight, &italic);
    EXPECT_EQ(BgrFontStyleOf(weight, italic), style);
    EXPECT_EQ(weight, style >= 2 ? 700 : 400);
  }
  EXPECT_EQ(BgrHeightOfPoints(9, 96), -12);
  EXPECT_EQ(BgrPointsOfHeight(-12, 96), 9);
  EXPECT_EQ(BgrPointsOfHeight(-16, 120), 10);
  EXPECT_EQ(BgrPointsOfHeight(-16, 0), -16) << "no resolution: the height itself";
}

}  // namespace
