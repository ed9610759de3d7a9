// The solids: the faces, edges and orders of a bar's box and a slice's
// wedge, and a box painted in its three colours.
#include "png_golden.h"
#include "scene_fixture.h"

namespace {

using scenetest::SceneTest;

TEST_F(SceneTest, BoxHasSixFacesOverTwelveEdges) {
  for (int32_t order : {100, BGR_NO_ORDER}) {
    auto* f = Place<BgrBar3DFigure>(2, order);
    f->x = 10;
    f->y = 60;
    f->z = 0;
    f->width = 20;
    f->height = 40;
    f->depth = 10;
    f->BuildPainters(0);
    const auto chain = Chain(f);
    ASSERT_EQ(chain.size(), 7u);
    auto* solid = static_cast<BgrSolidPainter*>(chain[0]);
    EXPECT_EQ(solid->zOrder, BGR_NO_ORDER);
    EXPECT_EQ(solid->edges->count, 12);
    EXPECT_EQ(solid->faces->count, 6);
    // Front, back, left, right, top, bottom.
    const uint32_t roles[6] = {0, 2, 0, 2, 0, 1};
    const int32_t plus[6] = {0, 5, 3, 2, 1, 4};
    for (int i = 0; i < 6; i++) {
      EXPECT_EQ(chain[i + 1]->colourRole, roles[i]) << i;
      EXPECT_EQ(chain[i + 1]->zOrder, order == BGR_NO_ORDER ? BGR_NO_ORDER : order + plus[i]) << i;
      EXPECT_EQ(static_cast<BgrFacePainter*>(chain[i + 1])->edges->count, 4);
    }
    // The solid lists front, left, right, top, bottom, back.
    EXPECT_EQ(solid->faces->Get(1), chain[1]);
    EXPECT_EQ(solid->faces->Get(6), chain[2]);
    BgrDelete(f);
  }
}

TEST_F(SceneTest, BoxOfNoDepthPaintsItsBackFirst) {
  NoProjection();
  auto* f = Place<BgrBar3DFigure>(2, 100);
  f->x = 10;
  f->y = 60;
  f->width = 20;
  f->height = 40;
  scene->Run(3);
  const auto depth = List(scene->depthList);
  const auto chain = Chain(f);
  // Faces by falling z-order (the back's +5 first), the front (+0) last;
  // the back, in the front's plane, turns away and is left out.
  std::vector<int32_t> orders;
  std::vector<BgrPainter*> faces;
  for (BgrPainter* p : depth)
    if (p->ShapeCode() == BGR_SHAPE_FACE) {
      orders.push_back(p->zOrder);
      faces.push_back(p);
    }
  ASSERT_FALSE(orders.empty());
  EXPECT_TRUE(std::is_sorted(orders.rbegin(), orders.rend()));
  EXPECT_EQ(faces.back(), chain[1]);
  EXPECT_EQ(std::find(depth.begin(), depth.end(), chain[2]), depth.end());
}

struct WedgeCase {
  double span;
  int32_t radius;
  size_t curved;  // triangles
};

TEST_F(SceneTest, WedgeStepsAlongItsArc) {
  const WedgeCase cases[] = {
      {1.5708, 100, 60},  // n 31: 29 points between, 30 steps
      {0.2, 50, 2},       // n 2: one step from start to end
      {0.04, 50, 2},      // n 0: straight from start to end
      {0.4, 50, 6},       // n 4: 2 between, 3 steps
  };
  for (const WedgeCase& c : cases) {
    SCOPED_TRACE(c.span);
    auto* f = Place<BgrSlice3DFigure>(2, 10);
    f->x = 100;
    f->y = 100;
    f->thickness = 10;
    f->radius = c.radius;
    f->startAngle = 0;
    f->endAngle = c.span;
    f->BuildPainters(0);
    const auto chain = Chain(f);
    ASSERT_EQ(chain.size(), 4 + c.curved);
    auto* solid = static_cast<BgrSolidPainter*>(chain[0]);
    EXPECT_EQ(solid->faces->count, (int32_t)(c.curved + 3));
    EXPECT_EQ(solid->edges->count, (int32_t)(9 + 2 * c.curved));
    EXPECT_EQ(chain[1]->zOrder, 10);            // the front sector
    EXPECT_EQ(chain[2]->zOrder, BGR_NO_ORDER);  // the sides
    EXPECT_EQ(chain[4]->zOrder, 11);            // the curved faces
    EXPECT_EQ(chain[4]->colourRole, 2u);
    // After the four edges of every step: C-S, C'-S', C-E, C'-E', then the
    // front arc: S, the points between, E.
    auto* arc = static_cast<BgrEdge*>(solid->edges->Get((int32_t)(4 * (c.curved / 2) + 5)));
    EXPECT_EQ(arc->count, (int32_t)(c.curved / 2 + 1));
    BgrDelete(f);
  }
}

// A 3D column in front of a wall of the same depth, seen from above and
// the right (box.png, README beside it).
TEST_F(SceneTest, PaintsABoxInItsThreeColours) {
  DibCanvas canvas(120, 120);
  graph->family = BGR_FAMILY_COLUMN;
  static_cast<BgrView3D*>(scene->view)->BuildFrom(BgrViewInputs{120, 120, 40, 60, 60, 20, -20, 2, true});
  auto* f = Place<BgrBar3DFigure>(2, 75000);
  f->x = 40;
  f->y = 100;
  f->z = 0;
  f->width = 30;
  f->height = 70;
  f->depth = 40;
  PaintInto(canvas);
  BgrPoint3 centre(55, 65, 0);
  scene->view->Project(centre);
  EXPECT_EQ(canvas.colour_at(centre.x, centre.y), scenetest::kFore);
  EXPECT_TRUE(compare_png(canvas, KV_SOURCE_DIR "/goldens/box.png", "box"));
  BgrFigure* hit = nullptr;
  EXPECT_EQ(scene->HitTest(centre.x, centre.y, &hit), 0);
  EXPECT_EQ(hit, f);
}

}  // namespace
