// The line layouts: how a series is cut into polylines by null points and
// line styles, where a single category stands, and the ribbons and stubs of
// 3D lines.
#include "graph/api/bgrlayout.h"
#include "scene_fixture.h"

namespace {

using scenetest::SceneTest;

// Each test fills a small graph through Make, runs a layout on it and reads the resulting figures
// back from the scene through Placed. The expected coordinates follow from the plot rectangle and
// the 0 to 100 scale set in Make.
class LineLayout : public SceneTest {
 protected:
  // Takes at most four values, one for each name in cats. The plot is 300 pixels wide and 200
  // high, so one unit of value is 2 pixels, and four points of a line stand at x 10, 110, 210 and
  // 310.
  BgrSeries* Make(uint32_t type, std::vector<double> values) {
    graph->SetType(type, false);
    graph->layoutRects->rects[BGR_RECT_PLOT] = RECT{10, 20, 310, 220};
    graph->layoutRects->rects[6] = RECT{10, 220, 310, 240};
    graph->depth = 1.0;
    graph->gap = 1.0;
    BgrAxisScale& v = graph->axes[BGR_AXIS_VALUE]->scale;
    v.minimum = 0;
    v.maximum = 100;
    const int32_t n = graph->CreateSeries("A", 1);
    const char* cats[4] = {"c1", "c2", "c3", "c4"};
    for (size_t i = 0; i < values.size(); i++) graph->SeriesAt(n)->InsertItemText(0, cats[i], values[i]);
    return graph->SeriesAt(n);
  }
  template <class F>
  std::vector<F*> Placed() {
    // Each match goes in front of the earlier ones, so the result is the scene's list in reverse;
    // the tests index it from the first point on.
    std::vector<F*> out;
    for (BgrListNode* n = scene->figures; n; n = n->next)
      if (auto* f = dynamic_cast<F*>(static_cast<BgrFigure*>(n))) out.insert(out.begin(), f);
    return out;
  }
};

std::vector<LONG> Xs(const BgrPolylineFigure* f) {
  std::vector<LONG> out;
  for (int32_t i = 0; i < f->count; i++) out.push_back(f->points[i].x);
  return out;
}

TEST_F(LineLayout, ANullPointIsBridged) {
  BgrSeries* s = Make(11, {10, 20, 30, 40});
  // Point 3 would stand at x 210. It drops out, yet points 2 and 4 stay in one run, joined
  // straight from 110 to 310.
  s->SetItemNull(3);
  ASSERT_EQ(BgrLayoutLine(graph, 0), 0);
  const auto runs = Placed<BgrPolylineFigure>();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(Xs(runs[0]), (std::vector<LONG>{10, 110, 310}));
  EXPECT_EQ(runs[0]->points[0].y, 220 - 20);
  EXPECT_EQ(runs[0]->zOrder, -1);
  EXPECT_EQ(runs[0]->owner, s);
}

TEST_F(LineLayout, ALineStyleChangeStartsANewRunAtThePreviousPoint) {
  BgrSeries* s = Make(11, {10, 20, 30, 40});
  s->Item(1)->lineType = 3;  // never used: the line reaches point 1 from nowhere
  // An item's line type styles the segment that ends in it: type 1 on points 2 and 3 gives the run
  // from 10 to 210, and type 2 on point 4 opens a second run. That one starts again at 210, which
  // keeps the line unbroken.
  s->Item(2)->lineType = 1;
  s->Item(3)->lineType = 1;
  s->Item(4)->lineType = 2;
  BgrLayoutLine(graph, 0);
  const auto runs = Placed<BgrPolylineFigure>();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(Xs(runs[0]), (std::vector<LONG>{10, 110, 210}));
  EXPECT_EQ(runs[0]->lineStyle, 1u);
  EXPECT_EQ(Xs(runs[1]), (std::vector<LONG>{210, 310}));
  EXPECT_EQ(runs[1]->lineStyle, 2u);
}

TEST_F(LineLayout, APointWithoutLineIsLeftOutOfTheLine) {
  BgrSeries* s = Make(11, {10, 20, 30, 40});
  s->Item(2)->lineType = 5;
  BgrLayoutLine(graph, 0);
  const auto runs = Placed<BgrPolylineFigure>();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(Xs(runs[0]), (std::vector<LONG>{10, 210, 310}));
}

TEST_F(LineLayout, OneCategoryStandsInTheMiddleIn2DAndAtTheLeftIn3D) {
  Make(11, {50});
  BgrLayoutLine(graph, 0);
  EXPECT_TRUE(Placed<BgrPolylineFigure>().empty());
  // The 3D half counts figures, so those of the 2D layout have to go first.
  scene->Clear();
  graph->SetType(16, false);
  BgrLayoutLine3D(graph, 0);
  const auto hits = Placed<BgrLine3DFigure>();
  ASSERT_EQ(hits.size(), 1u);  // a single point: only its hit target
  EXPECT_EQ(hits[0]->p1.x, 10);
  EXPECT_TRUE(Placed<BgrRibbonFigure>().empty());
}

TEST_F(LineLayout, ThreeDStubsMarkPointsWithoutRibbons) {
  BgrSeries* s = Make(16, {10, 20, 30});
  // With point 2 null, neither end point has a neighbour to join. Each gets a stub towards the
  // inside of the plot: 10 to 29 for the first, 291 to 310 for the last.
  s->SetItemNull(2);
  BgrLayoutLine3D(graph, 0);
  const auto ribbons = Placed<BgrRibbonFigure>();
  ASSERT_EQ(ribbons.size(), 2u);
  // Spacing 150: stubs of round(150 / 8) = 19 pixels.
  EXPECT_EQ(ribbons[0]->a.x, 10);
  EXPECT_EQ(ribbons[0]->b.x, 29);
  EXPECT_EQ(ribbons[1]->a.x, 310 - 19);
  EXPECT_EQ(ribbons[1]->b.x, 310);
  EXPECT_EQ(ribbons[0]->zOrder, 75000);
  EXPECT_EQ(ribbons[1]->zOrder, 74996);
  // D = 298: sd = 298 / 3, the back slot.
  EXPECT_EQ(ribbons[0]->a.z, (int32_t)(298 - 1 - (298.0 / 3 + 0.5) - 298.0 / 3));
  // 298 / 3 = 99.33 is cut to 99, just as the 97.83 expected for z is cut to 97.
  EXPECT_EQ(ribbons[0]->depth, 99);
}

TEST_F(LineLayout, ThreeDRibbonsJoinNeighbours) {
  Make(16, {10, 20, 30, 40});
  BgrLayoutLine3D(graph, 0);
  const auto ribbons = Placed<BgrRibbonFigure>();
  ASSERT_EQ(ribbons.size(), 3u);
  EXPECT_EQ(ribbons[1]->a.x, 110);
  EXPECT_EQ(ribbons[1]->b.x, 210);
  EXPECT_EQ(Placed<BgrLine3DFigure>().size(), 4u);
}

TEST_F(LineLayout, BarOverlaysBreakAtNullPoints) {
  BgrSeries* bars = Make(1, {10, 20, 30, 40});
  const int32_t n = graph->CreateSeries("O", 2);
  BgrSeries* o = graph->SeriesAt(n);
  const char* cats[4] = {"c1", "c2", "c3", "c4"};
  for (int32_t k = 1; k <= 4; k++) o->InsertItemText(0, cats[k - 1], 10.0 * k);
  ASSERT_EQ(o->Count(), 4);
  EXPECT_EQ(o->SetOverlay(1), 0);
  o->lineType = 0;  // what an overlay series is drawn with
  // Here a null point cuts the line instead of being bridged: both segments at point 3 go, and
  // point 4 is left with nothing to join.
  o->SetItemNull(3);
  (void)bars;
  ASSERT_EQ(BgrLayoutBarOverlay(graph), 0);
  const auto lines = Placed<BgrLineFigure>();
  ASSERT_EQ(lines.size(), 1u);  // only from point 1 to point 2
  // Two categories' slots up from the bottom: the first at the centre of
  // the lowest group.
  const BgrBarCounts c = BgrGraphBarCounts(graph);
  const double slot = BgrCategorySlot(&c, 200);
  const int32_t t = (int32_t)(slot + BgrCategoryGap(&c, 200));
  EXPECT_EQ(lines[0]->y1, 220 - t / 2);
  EXPECT_EQ(lines[0]->y2, 220 - t / 2 - (int32_t)(slot + 0.5));
  EXPECT_EQ(lines[0]->zOrder, 50000);
}

TEST_F(LineLayout, ThreeDBarOverlayPointsStandAtTheBarsMiddle) {
  Make(2, {10, 20, 30});
  const int32_t n = graph->CreateSeries("O", 2);
  BgrSeries* o = graph->SeriesAt(n);
  const char* cats[3] = {"c1", "c2", "c3"};
  for (int32_t k = 1; k <= 3; k++) o->InsertItemText(0, cats[k - 1], 10.0 * k);
  ASSERT_EQ(o->Count(), 3);
  o->SetOverlay(1);
  o->lineType = 0;
  // The expected height does not contain the elevation, so both signs must give the same place.
  for (int16_t e : {20, -20}) {
    scene->Clear();
    graph->elevation = e;
    BgrLayoutBarOverlay3D(graph);
    const BgrBarCounts c = BgrGraphBarCounts(graph);
    const double bw = BgrBarWidth(&c, 200), slot = BgrCategorySlot(&c, 200);
    bool found = false;
    for (BgrLine3DFigure* f : Placed<BgrLine3DFigure>())
      if (f->item == 1 && f->colourRole == 1 && f->p1.x == f->p2.x) {
        // One slot up from the bottom edge at 220, then half a bar width back down; the 0.5 rounds
        // before the cast.
        EXPECT_EQ(f->p1.y, (int32_t)(220 - slot + bw / 2 + 0.5));
        found = true;
      }
    // Without this the test would also pass when no line matched the filter.
    EXPECT_TRUE(found) << e;
  }
}

}  // namespace
