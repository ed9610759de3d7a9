// The painters: their bounds, their hit tests at the edges a click can
// fall on, the face outline and its culling, and the order of the display
// lists, which a rebuild must give exactly as inserting one painter after
// the other by the lists' walk would.
#include <random>

#include "scene_fixture.h"

namespace {

using scenetest::SceneTest;

TEST(SegmentHit, TwoUnitsBesideALineHitThreeMiss) {
  struct Case {
    int32_t px, py;
    int32_t ax, ay, bx, by;
    int32_t hit;
  } cases[] = {
      {50, 12, 0, 10, 100, 10, 1},    // two below a horizontal line
      {50, 13, 0, 10, 100, 10, 0},    // three below
      {50, 8, 0, 10, 100, 10, 1},     // two above
      {102, 10, 0, 10, 100, 10, 1},   // two beyond its end
      {103, 10, 0, 10, 100, 10, 0},   // three beyond
      {48, 70, 50, 0, 50, 100, 1},    // a vertical line: the padded box
      {47, 70, 50, 0, 50, 100, 0},
      {52, -2, 50, 0, 50, 100, 1},
      {52, -3, 50, 0, 50, 100, 0},
      {50, 52, 0, 0, 100, 100, 1},    // the diagonal, two off
      {50, 53, 0, 0, 100, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
    EXPECT_EQ(BgrHitSegment(c.px, c.py, c.ax, c.ay, c.bx, c.by), c.hit);
  }
}

TEST_F(SceneTest, MarkerOfFiveAtTenCoversEightToThirteen) {
  auto* f = Place<BgrMarkerFigure>();
  f->x = 10;
  f->y = 20;
  f->width = f->height = 5;
  f->BuildPainters(0);
  BgrPainter* p = f->painters;
  ASSERT_NE(p, nullptr);
  p->Measure();
  EXPECT_EQ(p->bounds.min.x, 8);
  EXPECT_EQ(p->bounds.max.x, 13);
  EXPECT_EQ(p->bounds.min.z, -1);
  EXPECT_EQ(p->bounds.max.z, -1);
  EXPECT_TRUE(p->HitTest(13, 20));
  EXPECT_FALSE(p->HitTest(14, 20));
  EXPECT_FALSE(p->HitTest(7, 20));
}

TEST_F(SceneTest, BarIsHitFromItsLeftEdgeToItsRightEdgeInclusive) {
  auto* f = Place<BgrBarFigure>();
  f->x = 10;
  f->y = 10;
  f->width = 30;
  f->height = 50;
  f->BuildPainters(0);
  scene->RebuildDisplayLists();
  BgrFigure* hit = nullptr;
  // The polygon's region excludes its right and bottom edges.
  EXPECT_EQ(scene->HitTest(10, 30, &hit), 0);
  EXPECT_EQ(hit, f);
  EXPECT_EQ(scene->HitTest(39, 30, &hit), 0);
  EXPECT_EQ(scene->HitTest(40, 30, &hit), -1);
  EXPECT_EQ(hit, nullptr);
}

TEST_F(SceneTest, PolylineIsHitInsideItsPolygonAndNearASegment) {
  auto* f = Place<BgrPolylineFigure>();
  const POINT peak[3] = {{0, 100}, {50, 0}, {100, 100}};
  f->SetPoints(3, peak);
  auto* flat = Place<BgrPolylineFigure>();
  const POINT level[3] = {{0, 200}, {50, 200}, {100, 200}};
  flat->SetPoints(3, level);
  f->BuildPainters(0);
  flat->BuildPainters(0);
  BgrPainter* p = f->painters;
  BgrPainter* q = flat->painters;
  p->Measure();
  q->Measure();
  EXPECT_TRUE(p->HitTest(25, 51));   // on the inner side of the left segment
  EXPECT_FALSE(p->HitTest(24, 49));  // one unit outside
  EXPECT_FALSE(p->HitTest(50, 60));  // inside, far from every segment
  // A flat series has no area: the segments alone decide.
  EXPECT_TRUE(q->HitTest(30, 202));
  EXPECT_TRUE(q->HitTest(30, 198));
  EXPECT_FALSE(q->HitTest(30, 203));
}

TEST_F(SceneTest, FaceOutlineWalksItsEdgesAndTurnedAwayFacesAreLeftOut) {
  auto* host = Place<BgrQuadFigure>();
  BgrSolidPainter* solid = BgrNewPainter<BgrSolidPainter>(host, 0u, style, 0u, 0);
  host->Chain(solid);
  BgrVertex* a = BgrNewVertex(scene, 10, 10, 5);
  BgrVertex* b = BgrNewVertex(scene, 50, 10, 5);
  BgrVertex* c = BgrNewVertex(scene, 50, 50, 5);
  BgrVertex* d = BgrNewVertex(scene, 10, 50, 5);
  // Clockwise on the screen (y downwards): facing the viewer.
  BgrFacePainter* front = BgrNewPainter<BgrFacePainter>(host, 0u, style, 0u, 0, 4);
  host->Chain(front);
  for (BgrEdge* e : {solid->AddEdge(a, b, true), solid->AddEdge(c, b, true), solid->AddEdge(c, d, true),
                     solid->AddEdge(d, a, true)})
    front->edges->Insert(e, 0);
  BgrFacePainter* back = BgrNewPainter<BgrFacePainter>(host, 0u, style, 0u, 0, 4);
  host->Chain(back);
  for (int32_t i = 4; i >= 1; i--) back->edges->Insert(front->edges->Get(i), 0);
  NoProjection();
  scene->RebuildDisplayLists();
  std::vector<POINT> outline(front->OutlineCapacity());
  ASSERT_EQ(front->Outline(outline.data()), 5);
  const POINT want[5] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 10}};
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(outline[i].x, want[i].x) << i;
    EXPECT_EQ(outline[i].y, want[i].y) << i;
  }
  EXPECT_LT(front->bounds.nz, 0);
  EXPECT_GE(back->bounds.nz, 1);
  const auto depth = List(scene->depthList);
  EXPECT_NE(std::find(depth.begin(), depth.end(), front), depth.end());
  EXPECT_EQ(std::find(depth.begin(), depth.end(), back), depth.end());
}

TEST_F(SceneTest, FlatPaintersByDescendingOrderEqualOnesAsTheyCame) {
  const int32_t orders[] = {5, BGR_NO_ORDER, 7, 5, BGR_NO_ORDER, 9, 5};
  std::vector<BgrFigure*> made;
  for (int32_t o : orders) {
    auto* f = Place<BgrRectFigure>(2, o);
    f->width = f->height = 4;
    f->BuildPainters(0);
    made.push_back(f);
  }
  scene->RebuildDisplayLists();
  std::vector<BgrFigure*> got;
  for (BgrPainter* p : List(scene->flatList)) got.push_back(p->figure);
  // The painters list holds the newest first: equal orders keep that.
  const std::vector<BgrFigure*> want = {made[5], made[2], made[6], made[3], made[0], made[4], made[1]};
  EXPECT_EQ(got, want);
}

TEST_F(SceneTest, HiddenPaintersAreSortedAndHitButNotPainted) {
  DibCanvas canvas(100, 100);
  auto* f = Place<BgrRectFigure>(2, 0, -1, 1);
  f->x = f->y = 10;
  f->width = f->height = 20;
  PaintInto(canvas);
  EXPECT_EQ(List(scene->flatList).size(), 1u);
  EXPECT_EQ(canvas.colour_at(20, 20), RGB(255, 255, 255));
  BgrFigure* hit = nullptr;
  EXPECT_EQ(scene->HitTest(20, 20, &hit), 0);
  EXPECT_EQ(hit, f);
}

TEST_F(SceneTest, APainterWithoutStylePaintsInItsOwnersColours) {
  DibCanvas canvas(100, 100);
  auto* f = Place<BgrRectFigure>();
  f->x = f->y = 10;
  f->width = f->height = 20;
  auto* g = Place<BgrRectFigure>();
  g->x = g->y = 50;
  g->width = g->height = 20;
  g->colourRole = 2;
  PaintInto(canvas);
  EXPECT_EQ(canvas.colour_at(20, 20), scenetest::kFore);
  EXPECT_EQ(canvas.colour_at(60, 60), scenetest::kShade);
  // The outline is the background's pen.
  EXPECT_EQ(canvas.colour_at(10, 20), scenetest::kBack);
  EXPECT_EQ(scene->state, 0u);
}

// Painters of random orders and depths (many of them tied) placed by the
// rebuild and by inserting them one by one with the lists' walk.
void CheckAgainstWalk(BgrScene* scene, std::vector<BgrPainter*> (*list)(BgrListNode*)) {
  scene->RebuildDisplayLists();
  const auto flat = list(scene->flatList), depth = list(scene->depthList);
  scene->ClearDisplayLists();
  for (int pass = 0; pass < 2; pass++)
    for (BgrListNode* n = scene->painters; n; n = n->next) {
      auto* p = static_cast<BgrPainter*>(n);
      if ((p->zOrder == BGR_NO_ORDER) != (pass == 1)) continue;
      p->Measure();
      if (p->IsSpatial() && p->bounds.nz >= 1 && p->ShapeCode() == BGR_SHAPE_FACE) continue;
      if (p->IsSpatial()) scene->AddSpatial(p);
      else scene->AddFlat(p);
    }
  EXPECT_EQ(list(scene->flatList), flat);
  EXPECT_EQ(list(scene->depthList), depth);
}

TEST_F(SceneTest, RebuildGivesTheWalksOrderOnRandomScenes) {
  std::mt19937 random(80);
  for (uint32_t family : {6u, 12u}) {
    graph->family = family;
    for (int round = 0; round < 40; round++) {
      SCOPED_TRACE(testing::Message() << "family " << family << " round " << round);
      scene->Clear();
      auto* host = Place<BgrQuadFigure>();
      const int n = 1 + (int)(random() % 30);
      for (int i = 0; i < n; i++) {
        const int32_t pick = (int32_t)(random() % 4);
        const int32_t order = pick == 0 ? BGR_NO_ORDER : (int32_t)(random() % 3);
        if (random() % 3 == 0) {
          const POINT pts[2] = {{(LONG)(random() % 50), 5}, {60, 9}};
          host->Chain(BgrNewPainter<BgrPolylinePainter>(host, 0u, style, 0u, order, 2, pts, 0u));
        } else {
          const int32_t z1 = (int32_t)(random() % 4), z2 = z1 + (int32_t)(random() % 3);
          const BgrPoint3 pts[2] = {BgrPoint3(10, 10, z1), BgrPoint3(20, 30, z2)};
          host->Chain(BgrNewPainter<BgrPolyline3DPainter>(host, 0u, style, 0u, order, 2, pts, 0u));
        }
      }
      CheckAgainstWalk(scene, List);
    }
  }
}

TEST_F(SceneTest, DepthListPaintsTheFarthestFirst) {
  auto* host = Place<BgrQuadFigure>();
  const BgrPoint3 nearPts[2] = {BgrPoint3(0, 0, 0), BgrPoint3(5, 5, 10)};
  const BgrPoint3 farPts[2] = {BgrPoint3(0, 0, 50), BgrPoint3(5, 5, 100)};
  const BgrPoint3 midPts[2] = {BgrPoint3(0, 0, 0), BgrPoint3(5, 5, 100)};
  auto* nearP = BgrNewPainter<BgrPolyline3DPainter>(host, 0u, style, 0u, BGR_NO_ORDER, 2, nearPts, 0u);
  auto* farP = BgrNewPainter<BgrPolyline3DPainter>(host, 0u, style, 0u, BGR_NO_ORDER, 2, farPts, 0u);
  auto* midP = BgrNewPainter<BgrPolyline3DPainter>(host, 0u, style, 0u, BGR_NO_ORDER, 2, midPts, 0u);
  auto* ordered = BgrNewPainter<BgrPolyline3DPainter>(host, 0u, style, 0u, 3, 2, nearPts, 0u);
  for (BgrPainter* p : {(BgrPainter*)nearP, (BgrPainter*)farP, (BgrPainter*)midP, (BgrPainter*)ordered})
    host->Chain(p);
  NoProjection();
  scene->RebuildDisplayLists();
  // By the larger far depth, then the larger near one; a painter without
  // order passes an ordered one by depth.
  const std::vector<BgrPainter*> want = {farP, midP, ordered, nearP};
  EXPECT_EQ(List(scene->depthList), want);
  graph->family = 12;  // pies: by the near depth, ties going in front
  scene->RebuildDisplayLists();
  const std::vector<BgrPainter*> pie = {farP, midP, nearP, ordered};
  EXPECT_EQ(List(scene->depthList), pie);
}

}  // namespace
