// The axis page's rules: line list entries both ways and what each graph
// kind enables on each of its three axis pages.
#include <gtest/gtest.h>

#include "dialogs_local.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph/model/graph_fixture.h"

namespace {

TEST(AxisPageLines, StylesAndItemsMapBothWays) {
  for (uint32_t style = 0; style <= 4; style++) {
    EXPECT_EQ(BgrLineItemOfStyle(style), style + 1);
    EXPECT_EQ(BgrLineStyleOfItem(style + 1), style);
  }
  EXPECT_EQ(BgrLineItemOfStyle(5), 0u);
  EXPECT_EQ(BgrLineItemOfStyle(0xFFFFFFFFu), 0u);
  EXPECT_EQ(BgrLineStyleOfItem(0), 5u);
  EXPECT_EQ(BgrLineStyleOfItem(6), 5u);
}

class AxisPage : public GraphFixture {};

TEST_F(AxisPage, TheGraphKindEnablesThePartsOfEachAxis) {
  struct Case {
    uint32_t type;
    int32_t axis;
    bool allowChange;
    bool usable, bounds, dataType, scaleParts, dropLines, view3D;
  };
  const Case cases[] = {
      {1, 0, true, false, false, false, false, false, false},   // a 2D bar's series axis
      {12, 1, true, false, false, false, false, false, false},  // pies use no axis page
      {14, 2, true, false, false, false, false, false, false},
      {1, 1, true, true, false, true, false, false, false},     // bar categories
      {1, 2, true, true, true, true, true, false, false},       // bar values
      {1, 2, false, true, true, false, true, false, false},     // no data type changes
      {4, 2, true, true, true, false, true, false, false},      // stacked values keep their type
      {7, 0, true, true, false, false, false, false, true},     // a 3D column's series axis
      {11, 1, true, true, false, true, false, true, false},     // line categories have drop lines
      {0, 2, true, true, true, true, true, true, false},        // area values
      {13, 1, true, true, true, true, true, true, false},       // scatter x is scaled
      {13, 0, true, false, false, false, false, false, false},
      {16, 2, true, true, true, true, true, true, true},        // 3D line values
  };
  for (const Case& c : cases) {
    BgrGraph* g = make(300, 200);
    g->SetType(c.type, false);
    g->allowDataTypeChange = c.allowChange ? 1 : 0;
    const BgrAxisEnabling e = BgrAxisEnablingOf(g, c.axis);
    const std::string at = std::to_string(c.type) + " axis " + std::to_string(c.axis);
    EXPECT_EQ(e.usable, c.usable) << at;
    EXPECT_EQ(e.bounds, c.bounds) << at;
    EXPECT_EQ(e.dataType, c.dataType) << at;
    EXPECT_EQ(e.scaleParts, c.scaleParts) << at;
    EXPECT_EQ(e.dropLines, c.dropLines) << at;
    EXPECT_EQ(e.view3D, c.view3D) << at;
  }
}

}  // namespace
