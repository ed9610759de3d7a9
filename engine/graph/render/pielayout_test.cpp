// The pie layouts: the angles of the slices, the radius left for exploded
// slices and the rings of several series.
#include <math.h>

#include <map>

#include "graph/api/bgrlayout.h"
#include "scene_fixture.h"

namespace {

using scenetest::SceneTest;

class PieLayout : public SceneTest {
 protected:
  void Make(uint32_t type, std::vector<std::vector<double>> series) {
    graph->SetType(type, false);
    graph->plotSize = 200;
    graph->plotCentreX = 200;
    graph->plotCentreY = 150;
    const char* cats[4] = {"c1", "c2", "c3", "c4"};
    for (size_t s = 0; s < series.size(); s++) {
      const int32_t n = graph->CreateSeries(s ? "B" : "A", (int32_t)s + 1);
      for (size_t i = 0; i < series[s].size(); i++) graph->SeriesAt(n)->InsertItemText(0, cats[i], series[s][i]);
    }
  }
  template <class F>
  std::vector<F*> Placed() {
    std::vector<F*> out;
    for (BgrListNode* n = scene->figures; n; n = n->next)
      if (auto* f = dynamic_cast<F*>(static_cast<BgrFigure*>(n))) out.insert(out.begin(), f);
    return out;
  }
};

TEST_F(PieLayout, SharesRunClockwiseFromTwelveOClock) {
  Make(12, {{1, 1, 2}});
  ASSERT_EQ(BgrLayoutPie(graph), 0);
  const auto slices = Placed<BgrSliceFigure>();
  ASSERT_EQ(slices.size(), 3u);
  const double ends[4] = {1.570796, 3.141592, 4.712388, 7.853980};
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(slices[i]->startAngle, ends[i], 1e-9) << i;
    EXPECT_NEAR(slices[i]->endAngle, ends[i + 1], 1e-9) << i;
    EXPECT_EQ(slices[i]->radius, 100);
    EXPECT_EQ(slices[i]->zOrder, 99999);
    EXPECT_EQ(slices[i]->item, i + 1);
  }
  // Without colours of their own the points take the palette's.
  EXPECT_EQ(slices[1]->style->foreground->color, BgrResolveColor(BgrDefaultColor(2)));
  EXPECT_EQ(slices[1]->style->shade->color, (BgrDefaultColor(2) >> 1) & 0x7F7F7F);
}

TEST_F(PieLayout, PointsWithoutPositiveValuesGetNoSlice) {
  Make(12, {{1, 0, -3, 1}});
  graph->SeriesAt(1)->SetItemNull(4);
  BgrLayoutPie(graph);
  const auto slices = Placed<BgrSliceFigure>();
  ASSERT_EQ(slices.size(), 1u);
  EXPECT_NEAR(slices[0]->endAngle, 1.570796 + 6.283184, 1e-9);
}

TEST_F(PieLayout, AnExplodedSliceMovesOutWithinTheFittedRadius) {
  Make(12, {{1, 1, 2}});
  graph->SeriesAt(1)->Item(3)->explodePercent = 20;
  EXPECT_NEAR(BgrPieFitRadius(graph, 100), 10000.0 / 120, 1e-9);
  BgrLayoutPie(graph);
  const auto slices = Placed<BgrSliceFigure>();
  ASSERT_EQ(slices.size(), 3u);
  EXPECT_EQ(slices[0]->radius, 83);
  EXPECT_EQ(slices[0]->cx, 200);
  // The left half, its middle at 3.141592 (to the left on screen: the
  // point at angle a lies at x - r cos a), moved 16 pixels outwards.
  EXPECT_EQ(slices[2]->cx, 200 - 16);
  EXPECT_EQ(slices[2]->cy, 150);
}

TEST_F(PieLayout, SeveralSeriesMakeRingsTheLastOutermost) {
  Make(12, {{1, 1}, {2, 2}});
  BgrLayoutPie(graph);
  const auto slices = Placed<BgrSliceFigure>();
  ASSERT_EQ(slices.size(), 4u);
  // Ring 2 (the outer) is placed first.
  EXPECT_EQ(slices[0]->radius, 100);
  EXPECT_EQ(slices[2]->radius, 50);
}

TEST_F(PieLayout, ThreeDRingsOfEqualAreaStandInDepth) {
  Make(14, {{1, 1}, {2, 2}});
  graph->gap = 1.0;
  graph->depth = 0.5;
  BgrLayoutPie3D(graph);
  const auto slices = Placed<BgrSlice3DFigure>();
  ASSERT_EQ(slices.size(), 4u);
  // D = 100: sd = 100 / 5 = 20, thickness 20, step 40, the outer ring at
  // trunc(100 - 0.5 - 20) - 20 - 1 = 58, the inner one at 18.
  EXPECT_EQ(slices[0]->radius, 100);
  EXPECT_EQ(slices[0]->thickness, 20);
  EXPECT_EQ(slices[0]->z, 58);
  EXPECT_EQ(slices[0]->zOrder, 58);
  EXPECT_EQ(slices[2]->radius, (int32_t)(sqrt(10000 * 0.5) + 0.5));
  EXPECT_EQ(slices[2]->z, 18);
}

}  // namespace
