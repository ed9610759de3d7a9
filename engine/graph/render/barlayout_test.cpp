// The bar and column layouts over a 400-pixel plot of 4 categories and 2
// series: the positions, widths, depths and orders of the bars they place.
#include <map>

#include "graph/api/bgrlayout.h"
#include "scene_fixture.h"

namespace {

using scenetest::SceneTest;

// Places bars for one small data set under different graph types and compares them with pixel
// positions worked out by hand. Make fills the graph, a layout function places the figures, and
// Placed collects them into a map keyed by the series and point numbers that K pairs. Make must
// run before the layout, as it sets the plot rectangle and the scale the layout reads.
std::pair<int, int32_t> K(int series, int32_t item) { return {series, item}; }

class BarLayout : public SceneTest {
 protected:
  void Make(uint32_t type, double overlap, const RECT& plot) {
    graph->SetType(type, false);
    graph->gap = 1.0;
    graph->overlap = overlap;
    graph->depth = 1.0;
    graph->layoutRects->rects[9] = plot;
    BgrAxisScale& v = graph->axes[BGR_AXIS_VALUE]->scale;
    // Zero sits in the middle and 300 pixels cover 200 units, so one unit is 1.5 pixels in both
    // plots.
    v.minimum = -100;
    v.maximum = 100;
    v.scaleType = BGR_SCALE_LINEAR;
    const char* cats[4] = {"c1", "c2", "c3", "c4"};  // in sorted order
    const double values[2][4] = {{10, 50, -20, 100}, {40, 0, 30, 60}};
    for (int s = 0; s < 2; s++) {
      const int32_t n = graph->CreateSeries(s ? "B" : "A", s + 1);
      // A fatal assertion leaves only Make; the test that called it runs on.
      ASSERT_EQ(n, s + 1);
      for (int i = 0; i < 4; i++) ASSERT_GE(graph->SeriesAt(n)->InsertItemText(0, cats[i], values[s][i]), 1);
    }
  }
  // The placed bars by series and point number.
  template <class F>
  std::map<std::pair<int, int32_t>, F*> Placed() {
    std::map<std::pair<int, int32_t>, F*> out;
    // The cast keeps figures of the wanted kind only, so the map's size also tells how many were
    // placed. A series other than the first is filed under 2.
    for (BgrListNode* n = scene->figures; n; n = n->next)
      if (auto* f = dynamic_cast<F*>(static_cast<BgrFigure*>(n)))
        out[K(f->series == graph->SeriesAt(1) ? 1 : 2, f->item)] = f;
    return out;
  }
};

const RECT kWide = {10, 20, 410, 320};
const RECT kTall = {10, 20, 310, 420};

TEST_F(BarLayout, ClusteredColumnsShareTheWidth) {
  struct Case {
    double overlap;
    int32_t barW;
    // Offsets from the plot's left edge. Without overlap the second series starts a full 30 pixels
    // on, with 0.5 only 18.
    double first1, first2, slot;
  } cases[] = {{0.0, 30, 32, 62, 92}, {0.5, 36, 36.8, 54.8, 90.8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.overlap);
    // Figures go before the graph is reset, because destroying one still reaches into the item
    // that owns it.
    scene->Clear();
    graph->Reset(0);
    Make(6, c.overlap, kWide);
    ASSERT_EQ(BgrLayoutColumn(graph), 0);
    auto bars = Placed<BgrBarFigure>();
    // All 8 points count, the zero in series 2 included: a clustered layout places it with height
    // 0.
    ASSERT_EQ(bars.size(), 8u);
    for (int s = 1; s <= 2; s++)
      for (int32_t i = 1; i <= 4; i++) {
        BgrBarFigure* f = bars[K(s, i)];
        ASSERT_NE(f, nullptr);
        const double start = s == 1 ? c.first1 : c.first2;
        // Series 1, point 2 without overlap: 32 + 92 = 124, so x is 134.
        EXPECT_EQ(f->x, 10 + (int32_t)(start + (i - 1) * c.slot + 0.5)) << s << "/" << i;
        EXPECT_EQ(f->width, c.barW);
        EXPECT_EQ(f->owner, graph->SeriesAt(s)->Item(i));
        EXPECT_EQ(f->kind, 2u);
      }
    // Zero lies in the middle: 50 rises 75 pixels above it, -20 hangs 30.
    EXPECT_EQ(bars[K(1, 2)]->y, 170 - 75);
    EXPECT_EQ(bars[K(1, 2)]->height, 75);
    EXPECT_EQ(bars[K(1, 3)]->y, 170);
    EXPECT_EQ(bars[K(1, 3)]->height, 30);
    // The first bar placed (the last series' first) has 75010, then 3 less.
    EXPECT_EQ(bars[K(2, 1)]->zOrder, 75010);
    EXPECT_EQ(bars[K(2, 2)]->zOrder, 75007);
    // Series 1 starts after the four points of series 2, four steps of 3 down.
    EXPECT_EQ(bars[K(1, 1)]->zOrder, 75010 - 3 * 4);
  }
}

TEST_F(BarLayout, LastColumnEndsAGapBeforeTheRightEdge) {
  Make(6, 0.0, kWide);
  BgrLayoutColumn(graph);
  BgrBarFigure* last = Placed<BgrBarFigure>()[K(2, 4)];
  // 32 + 30 + 3 * 92 + 30 = 368, which leaves 32 of the 400 pixels, the same as the first gap.
  EXPECT_EQ(last->x + last->width, 10 + 368);
}

TEST_F(BarLayout, BarsAreTheColumnsTurned) {
  Make(1, 0.0, kTall);
  ASSERT_EQ(BgrLayoutBar(graph), 0);
  auto bars = Placed<BgrBarFigure>();
  // Categories run up from the bottom: series 1 at bottom - 32.
  EXPECT_EQ(bars[K(1, 1)]->y, 420 - 32 - 30);
  EXPECT_EQ(bars[K(2, 1)]->y, 420 - 62 - 30);
  EXPECT_EQ(bars[K(1, 2)]->y, 420 - 32 - 92 - 30);
  EXPECT_EQ(bars[K(1, 1)]->height, 30);
  // Zero at x 160: 50 reaches 75 to the right.
  EXPECT_EQ(bars[K(1, 2)]->x, 160);
  EXPECT_EQ(bars[K(1, 2)]->width, 75);
  // -20 ends 30 pixels left of zero, and x is the left edge.
  EXPECT_EQ(bars[K(1, 3)]->x, 130);
}

TEST_F(BarLayout, SolidColumnsIgnoreTheOverlapAndRiseInOrder) {
  Make(8, 0.5, kWide);
  BgrLayoutColumn(graph);
  auto bars = Placed<BgrBarFigure>();
  EXPECT_EQ(bars[K(1, 1)]->x, 10 + 32);
  // An overlap of 0.5 would have put this at 54.8; the full step of 30 shows it was ignored.
  EXPECT_EQ(bars[K(2, 1)]->x, 10 + 62);
  EXPECT_EQ(bars[K(2, 2)]->zOrder, 75013);
  EXPECT_EQ(bars[K(1, 1)]->solid, 1u);
}

TEST_F(BarLayout, ThreeDColumnsStandInDepthSlots) {
  Make(7, 0.0, kWide);
  ASSERT_EQ(BgrLayoutColumn3D(graph), 0);
  auto boxes = Placed<BgrBar3DFigure>();
  ASSERT_EQ(boxes.size(), 8u);
  EXPECT_EQ(boxes[K(2, 1)]->z, 237);
  EXPECT_EQ(boxes[K(1, 1)]->z, 78);
  // The series depth of 79.6 is cut, not rounded.
  EXPECT_EQ(boxes[K(1, 1)]->depth, 79);
  EXPECT_EQ(boxes[K(1, 1)]->width, 44);
  EXPECT_EQ(boxes[K(1, 2)]->x, 10 + (int32_t)(44.8 + 88.8 + 0.5));
  // y is the front's lower edge: 50 stands on zero, -20 hangs below it.
  EXPECT_EQ(boxes[K(1, 2)]->y, 170);
  EXPECT_EQ(boxes[K(1, 2)]->height, 75);
  // 170 + 30: a hanging box has its lower edge at the value, not at zero.
  EXPECT_EQ(boxes[K(1, 3)]->y, 200);
  EXPECT_EQ(boxes[K(2, 1)]->zOrder, 75000);
  // The last of the eight boxes placed, seven steps of 6 down.
  EXPECT_EQ(boxes[K(1, 4)]->zOrder, 75000 - 6 * 7);
}

TEST_F(BarLayout, ThreeDBarsTakeTheirSlotsFromThePlotWidth) {
  Make(2, 0.0, kTall);
  ASSERT_EQ(BgrLayoutBar3D(graph), 0);
  auto boxes = Placed<BgrBar3DFigure>();
  // D = 300: sd = 60, step 120, back slot trunc(300 - 1 - 60.5 - 60) = 178.
  EXPECT_EQ(boxes[K(2, 1)]->z, 178);
  EXPECT_EQ(boxes[K(1, 1)]->z, 58);
  EXPECT_EQ(boxes[K(1, 1)]->depth, 60);
  EXPECT_EQ(boxes[K(1, 1)]->height, 44);
  // 420 - 88.8 + 0.5 = 331.7 is cut to 331 for the top edge; adding the width of 44 gives the
  // lower one, 375.
  EXPECT_EQ(boxes[K(1, 1)]->y, (int32_t)(420 - 88.8 + 0.5) + 44);
}

TEST_F(BarLayout, StackedColumnsPileUpAndHangDown) {
  Make(9, 0.0, kWide);
  ASSERT_EQ(BgrLayoutStackedColumn(graph), 0);
  auto bars = Placed<BgrBarFigure>();
  // Category 1: 10 then 40 on top of it.
  EXPECT_EQ(bars[K(1, 1)]->y, 170 - 15);
  EXPECT_EQ(bars[K(1, 1)]->height, 15);
  EXPECT_EQ(bars[K(2, 1)]->y, 170 - 75);
  EXPECT_EQ(bars[K(2, 1)]->height, 60);
  // Pieces above zero fall by 4 from 75000 and those below rise by 4, each pile counting for
  // itself.
  EXPECT_EQ(bars[K(1, 1)]->zOrder, 74996);
  EXPECT_EQ(bars[K(2, 1)]->zOrder, 74992);
  // Category 3: -20 hangs below zero, 30 rises above.
  EXPECT_EQ(bars[K(1, 3)]->y, 170);
  EXPECT_EQ(bars[K(1, 3)]->height, 30);
  EXPECT_EQ(bars[K(1, 3)]->zOrder, 75004);
  // A zero adds nothing.
  EXPECT_EQ(bars.count(K(2, 2)), 0u);
  EXPECT_EQ(bars[K(1, 1)]->width, 44);
  // Stacked positions are cut without rounding: 133.6 gives 133, where the 3D columns get 134.
  EXPECT_EQ(bars[K(1, 2)]->x, 10 + (int32_t)(44.8 + 88.8));
}

// The graph has a type and a plot but no series. The test for categories comes before the one for
// series, so the answer is -1 and not -2.
TEST_F(BarLayout, NothingToPlace) {
  graph->SetType(6, false);
  graph->layoutRects->rects[9] = kWide;
  EXPECT_EQ(BgrLayoutColumn(graph), -1);
  EXPECT_EQ(BgrLayoutColumn3D(graph), -1);
  EXPECT_EQ(BgrLayoutStackedBar(graph), -1);
  EXPECT_EQ(scene->figures, nullptr);
}

}  // namespace
