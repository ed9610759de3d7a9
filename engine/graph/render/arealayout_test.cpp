// The area and scatter layouts: the base, the quadrilaterals and isolated
// rectangles of 2D areas, the slabs of one sign of 3D areas, and scatter
// points joined in list order.
#include "graph/api/bgrlayout.h"
#include "scene_fixture.h"

namespace {

using scenetest::SceneTest;

// Builds a one-series graph on a fixed plot rectangle, runs one layout function and checks the
// coordinates, owners and orders of the figures it leaves in the scene. Make sets the chart type,
// the value scale and up to four categories. Placed then picks the figures of one class out of the
// scene's list. The scatter test sets up its own graph, because its points carry numeric x values.
class AreaLayout : public SceneTest {
 protected:
  // The category names come from a table of four, so values may hold at most four numbers. The
  // rectangle is 301 wide, which the 2D expectations below treat as 300 usable pixels starting at
  // 10.
  BgrSeries* Make(uint32_t type, std::vector<double> values, double lo = 0, double hi = 100) {
    graph->SetType(type, false);
    graph->layoutRects->rects[BGR_RECT_PLOT] = RECT{10, 20, 311, 221};
    graph->layoutRects->rects[6] = RECT{10, 221, 311, 240};
    graph->depth = 1.0;
    graph->gap = 1.0;
    BgrAxisScale& v = graph->axes[BGR_AXIS_VALUE]->scale;
    v.minimum = lo;
    v.maximum = hi;
    const int32_t n = graph->CreateSeries("A", 1);
    const char* cats[4] = {"c1", "c2", "c3", "c4"};
    for (size_t i = 0; i < values.size(); i++) graph->SeriesAt(n)->InsertItemText(0, cats[i], values[i]);
    return graph->SeriesAt(n);
  }
  template <class F>
  std::vector<F*> Placed() {
    std::vector<F*> out;
    for (BgrListNode* n = scene->figures; n; n = n->next)
      if (auto* f = dynamic_cast<F*>(static_cast<BgrFigure*>(n))) out.insert(out.begin(), f);
    // Inserting at the front reverses the scene's list, so index 0 is the match that stands last
    // in it.
    return out;
  }
};

TEST_F(AreaLayout, TheBaseFollowsTheScale) {
  struct Case {
    double lo, hi;
    int32_t base;
  } cases[] = {{20, 100, 220}, {-100, -20, 21}, {-50, 50, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lo);
    // Each pass expects exactly one area, so the figures and series of the previous scale must be
    // gone before Make runs again.
    scene->Clear();
    graph->Reset(0);
    Make(0, {-30, -40}, c.lo, c.hi);
    BgrLayoutArea(graph);
    const auto areas = Placed<BgrAreaFigure>();
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0]->points[0].y, c.base);
  }
}

TEST_F(AreaLayout, ANullPointLeavesAQuadrilateralAndAnIsolatedRectangle) {
  BgrSeries* s = Make(0, {10, 20, 30, 40});
  // Point 3 splits the series: points 1 and 2 still span an area, while point 4 has no neighbour
  // left.
  s->SetItemNull(3);
  BgrLayoutArea(graph);
  const auto areas = Placed<BgrAreaFigure>();
  ASSERT_EQ(areas.size(), 2u);
  // s = 300 / 3 = 100: points at 10, 110, 210, 310.
  EXPECT_EQ(areas[0]->points[0].x, 11);
  EXPECT_EQ(areas[0]->points[2].x, 110);
  EXPECT_EQ(areas[0]->owner, s->Item(2));
  EXPECT_EQ(areas[1]->points[0].x, 308);
  EXPECT_EQ(areas[1]->points[2].x, 310);
  // The style's outline is its fill colour.
  EXPECT_EQ(areas[0]->style->background->color, areas[0]->style->foreground->color);
  // Every point is hit through a hidden line.
  int32_t hidden = 0;
  for (BgrLineFigure* l : Placed<BgrLineFigure>()) hidden += l->hidden ? 1 : 0;
  // Three of the four points have a value.
  EXPECT_EQ(hidden, 3);
}

TEST_F(AreaLayout, OneCategorySpansThePlot) {
  Make(0, {50});
  BgrLayoutArea(graph);
  const auto areas = Placed<BgrAreaFigure>();
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0]->points[0].x, 11);
  EXPECT_EQ(areas[0]->points[2].x, 10 + 300);
}

TEST_F(AreaLayout, ThreeDSlabsChangeAtTheBase) {
  // Equal values on both sides of zero, on a scale symmetric about it, put the change of sign
  // exactly midway.
  Make(15, {10, -10}, -50, 50);
  ASSERT_EQ(BgrLayoutArea3D(graph), 0);
  std::vector<BgrSlabFigure*> slabs;
  for (BgrSlabFigure* f : Placed<BgrSlabFigure>())
    if (f->kind == 1) slabs.push_back(f);
  ASSERT_EQ(slabs.size(), 2u);
  // The crossing lies half-way: 10 + 301 / 2.
  EXPECT_EQ(slabs[0]->points[slabs[0]->count - 2].x, 10 + 151);
  // The second holds one value point: it and its opening move a pixel left.
  EXPECT_EQ(slabs[1]->points[0].x, 10 + 151 - 1);
  EXPECT_EQ(slabs[0]->zOrder, 75000);
  EXPECT_EQ(slabs[1]->zOrder, 74996);
}

TEST_F(AreaLayout, ThreeDSinglePointsGetWidth) {
  BgrSeries* s = Make(15, {10, 20, 30});
  // The middle point goes, which leaves points 1 and 3 alone at x 10 and 311.
  s->SetItemNull(2);
  BgrLayoutArea3D(graph);
  std::vector<BgrSlabFigure*> slabs;
  for (BgrSlabFigure* f : Placed<BgrSlabFigure>())
    if (f->kind == 1) slabs.push_back(f);
  ASSERT_EQ(slabs.size(), 2u);
  // Point 1 closed by the null point 2, point 3 by the series' end: both
  // two pixels wide.
  EXPECT_EQ(slabs[0]->points[1].x, 9);
  EXPECT_EQ(slabs[0]->points[2].x, 11);
  EXPECT_EQ(slabs[1]->points[1].x, 310);
  EXPECT_EQ(slabs[1]->points[2].x, 312);
}

TEST_F(AreaLayout, ScatterJoinsInListOrder) {
  graph->SetType(13, false);
  graph->layoutRects->rects[BGR_RECT_PLOT] = RECT{10, 20, 310, 220};
  BgrAxisScale& x = graph->axes[BGR_AXIS_CATEGORY]->scale;
  // The range 0 to 4 over 300 pixels gives 75 pixels per unit.
  x.minimum = 0;
  x.maximum = 4;
  BgrAxisScale& y = graph->axes[BGR_AXIS_VALUE]->scale;
  y.minimum = 0;
  y.maximum = 100;
  const int32_t n = graph->CreateSeries("A", 1);
  BgrSeries* s = graph->SeriesAt(n);
  s->InsertItemDouble(0, 1, 10);
  // The x values run 1, 3, 2, 4, so a layout that sorted by x would fail the check on the second
  // line.
  s->InsertItemDouble(0, 3, 20);
  s->InsertItemDouble(0, 2, 30);
  s->InsertItemDouble(0, 4, 40);
  s->lineType = 0;
  for (int32_t i = 1; i <= 4; i++) s->Item(i)->lineType = 0;
  // With the last point null, the four points yield two lines instead of three.
  s->SetItemNull(4);
  ASSERT_EQ(BgrLayoutScatter(graph), 0);
  const auto lines = Placed<BgrLineFigure>();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->x1, 10 + 75);
  EXPECT_EQ(lines[0]->x2, 10 + 225);
  EXPECT_EQ(lines[1]->x2, 10 + 150);  // back to x 2
  EXPECT_EQ(lines[0]->zOrder, 50000);
}

}  // namespace
