// The figures: the painters each builds and their geometry, the owner's
// chain they join and leave, and what they paint into a 32-bpp canvas.
#include <math.h>

#include "graph/api/bgrtextdraw.h"
#include "png_golden.h"
#include "scene_fixture.h"

namespace {

using scenetest::SceneTest;

std::vector<POINT> PointsOf(const BgrPainter* p) {
  auto* poly = dynamic_cast<const BgrPolygonPainter*>(p);
  if (!poly) return {};
  return std::vector<POINT>(poly->points, poly->points + poly->count);
}

TEST_F(SceneTest, SolidBarGetsFacesUpAndRightByHalfTheDepthsDiagonal) {
  for (uint32_t family : {BGR_FAMILY_COLUMN, BGR_FAMILY_BAR}) {
    graph->family = family;
    auto* f = Place<BgrBarFigure>(2, 100);
    f->x = 10;
    f->y = 40;
    f->width = 30;
    f->height = 50;
    f->depth = 20;  // d = trunc(sqrt(200)) / 2 = 7
    f->solid = 1;
    f->BuildPainters(0);
    const auto chain = Chain(f);
    ASSERT_EQ(chain.size(), 3u);
    const auto top = PointsOf(chain[1]), side = PointsOf(chain[2]);
    ASSERT_EQ(top.size(), 5u);
    EXPECT_EQ(top[1].x, 17);
    EXPECT_EQ(top[1].y, 33);
    EXPECT_EQ(top[2].x, 47);
    ASSERT_EQ(side.size(), 5u);
    EXPECT_EQ(side[2].x, 47);
    EXPECT_EQ(side[2].y, 83);
    EXPECT_EQ(chain[2]->colourRole, 2u);
    const bool bars = family == BGR_FAMILY_BAR;
    EXPECT_EQ(chain[1]->zOrder, bars ? 101 : 102);
    EXPECT_EQ(chain[2]->zOrder, bars ? 102 : 101);
    BgrDelete(f);
  }
}

TEST_F(SceneTest, SliceDividesItsArcOnePiecePerFivePixels) {
  auto* f = Place<BgrSliceFigure>();
  f->cx = 100;
  f->cy = 100;
  f->radius = 50;
  f->startAngle = 0;
  f->endAngle = 1.5708;
  EXPECT_EQ(f->BuildPainters(0), 0);
  const auto pts = PointsOf(f->painters);
  ASSERT_EQ(pts.size(), 18u);  // n 16: 14 between, both ends, the centre, the start again
  EXPECT_EQ(pts[0].x, 51);     // angle 0 lies to the left: x - trunc(r cos a - 0.5)
  EXPECT_EQ(pts[0].y, 100);
  EXPECT_EQ(pts[15].x, 100);  // the end, a quarter turn on, above the centre
  EXPECT_EQ(pts[15].y, 51);
  EXPECT_EQ(pts[16].x, 100);
  EXPECT_EQ(pts[16].y, 100);
  EXPECT_EQ(pts[17].x, pts[0].x);
  EXPECT_EQ(pts[17].y, pts[0].y);
  // An arc shorter than about 2.5 pixels has no piece.
  f->endAngle = 2.4 / 50;
  EXPECT_EQ(f->BuildPainters(0), -1);
  EXPECT_EQ(f->painters, nullptr);
}

TEST_F(SceneTest, RibbonTakesTheShadeWhereTheSegmentFalls) {
  auto* f = Place<BgrRibbonFigure>();
  f->a = BgrPoint3(10, 50, 0);
  f->b = BgrPoint3(30, 40, 0);
  f->depth = 5;
  f->BuildPainters(0);
  EXPECT_EQ(f->painters->colourRole, 0u);
  f->a = BgrPoint3(10, 40, 0);
  f->b = BgrPoint3(30, 50, 0);
  f->BuildPainters(0);
  ASSERT_NE(f->painters, nullptr);
  EXPECT_EQ(f->painters->colourRole, 2u);
  auto* poly = static_cast<BgrPolygon3DPainter*>(f->painters);
  ASSERT_EQ(poly->count, 5);
  EXPECT_EQ(poly->vertices[2]->model.z, 5);  // both ends take a's depth
}

TEST_F(SceneTest, SlabClosesItsOutlineAndBuildsOneSideAPiece) {
  auto* f = Place<BgrSlabFigure>(2, 10);
  const POINT open[3] = {{10, 10}, {40, 30}, {10, 50}};
  ASSERT_EQ(f->SetPoints(3, open), 0);
  EXPECT_EQ(f->count, 4);
  const POINT closed[4] = {{10, 10}, {40, 30}, {10, 50}, {10, 10}};
  f->SetPoints(4, closed);
  EXPECT_EQ(f->count, 4);
  f->depth = 8;
  f->BuildPainters(0);
  const auto chain = Chain(f);
  // The solid, the front, three sides.
  ASSERT_EQ(chain.size(), 5u);
  auto* solid = static_cast<BgrSolidPainter*>(chain[0]);
  EXPECT_EQ(solid->ShapeCode(), BGR_SHAPE_SOLID);
  EXPECT_EQ(solid->faces->count, 4);
  EXPECT_EQ(solid->edges->count, 4 + 2 * 3);
  auto* front = static_cast<BgrFacePainter*>(chain[1]);
  EXPECT_EQ(front->edges->count, 3);
  // Going down, then left (background), then up on the left.
  EXPECT_EQ(chain[2]->colourRole, 0u);
  EXPECT_EQ(chain[3]->colourRole, 1u);
  EXPECT_EQ(chain[4]->zOrder, 11);
  EXPECT_EQ(chain[4]->style, nullptr);
  std::vector<POINT> outline(front->OutlineCapacity());
  EXPECT_EQ(front->Outline(outline.data()), 4);
}

TEST_F(SceneTest, FiguresJoinTheirOwnersChainAndLeaveItWhenDeleted) {
  auto* a = Place<BgrRectFigure>();
  auto* b = Place<BgrLineFigure>();
  auto* c = Place<BgrMarkerFigure>();
  EXPECT_EQ(owner->figureChain, a);
  EXPECT_EQ(a->nextOfOwner, b);
  EXPECT_EQ(b->nextOfOwner, c);
  a->BuildPainters(0);
  b->BuildPainters(0);
  scene->RebuildDisplayLists();
  EXPECT_EQ(List(scene->flatList).size(), 2u);
  BgrDelete(b);
  EXPECT_EQ(a->nextOfOwner, c);
  EXPECT_EQ(List(scene->flatList).size(), 1u);  // its painter left the lists
  owner->Release();
  EXPECT_EQ(owner->figureChain, nullptr);
  EXPECT_EQ(scene->figures, nullptr);
  EXPECT_EQ(scene->painters, nullptr);
}

TEST_F(SceneTest, LineFigureKeepsSixteenBitPoints) {
  auto* f = Place<BgrLineFigure>();
  f->SetPoints(70000, -2, 5, 65536 + 7);
  EXPECT_EQ(f->x1, (int16_t)70000);
  EXPECT_EQ(f->y2, 7);
}

// Bars, a slice, lines and areas in a 200 x 120 canvas: the picture of the
// figures as the scene paints them (figures.png, README beside it).
TEST_F(SceneTest, PaintsFlatFiguresAsThePictureShows) {
  DibCanvas canvas(200, 120);
  BgrStyle* hatched = BgrNew<BgrStyle>(*root, scene, RGB(0, 0, 0), RGB(255, 200, 0), RGB(90, 90, 90), 4);
  auto* bar = Place<BgrBarFigure>(2, 50);
  bar->x = 20;
  bar->y = 40;
  bar->width = 30;
  bar->height = 60;
  bar->depth = 20;
  bar->solid = 1;
  auto* hatch = Place<BgrRectFigure>(2, 40);
  hatch->x = 70;
  hatch->y = 60;
  hatch->width = 30;
  hatch->height = 40;
  hatch->style = hatched;
  auto* slice = Place<BgrSliceFigure>(2, 30);
  slice->cx = 150;
  slice->cy = 60;
  slice->radius = 40;
  slice->startAngle = 0.5;
  slice->endAngle = 2.5;
  auto* line = Place<BgrLineFigure>(2, 60);
  line->SetPoints(10, 110, 190, 10);
  line->lineStyle = 1;
  auto* area = Place<BgrAreaFigure>(2, 20);
  const POINT pts[4] = {{110, 110}, {140, 90}, {190, 110}, {110, 110}};
  area->SetPoints(4, pts);
  area->colourRole = 1;
  PaintInto(canvas);
  EXPECT_EQ(canvas.colour_at(35, 70), scenetest::kFore);    // the bar's front
  EXPECT_EQ(canvas.colour_at(52, 60), scenetest::kShade);   // its side
  EXPECT_EQ(canvas.colour_at(140, 40), scenetest::kFore);   // the slice
  EXPECT_EQ(canvas.colour_at(140, 104), scenetest::kBack);  // the area
  EXPECT_TRUE(compare_png(canvas, KV_SOURCE_DIR "/goldens/figures.png", "figures"));
}

}  // namespace

namespace {

using scenetest::SceneTest;

TEST_F(SceneTest, ATextStaysInsideItsBox) {
  DibCanvas canvas(200, 60);
  BgrDisplayAttributes* attrs = graph->textDefaults;
  attrs->font->lfHeight = 16;
  attrs->horizontalAlignment = 0;
  auto* f = Place<BgrTextFigure>(4, -1);
  f->x = 10;
  f->y = 10;
  f->boxLeft = 10;
  f->boxTop = 10;
  f->boxWidth = 40;
  f->boxHeight = 20;
  f->align = 0;
  f->valign = 0;
  f->text = BgrNew<BgrTextValue>(*root, attrs, "WWWWWWWWWWWWWWWW");
  PaintInto(canvas);
  int32_t inside = 0, beyond = 0;
  for (int y = 0; y < 60; y++)
    for (int x = 0; x < 200; x++)
      if (canvas.colour_at(x, y) != RGB(255, 255, 255)) (x < 50 ? inside : beyond)++;
  EXPECT_GT(inside, 20);
  EXPECT_EQ(beyond, 0);
}

TEST_F(SceneTest, ClipLengthFollowsTheTextsDirection) {
  DibCanvas canvas(10, 10);
  BgrDisplayAttributes* a = graph->textDefaults;
  a->font->lfHeight = 10;
  struct Case {
    int32_t escapement, w, h, length;
  } cases[] = {{0, 80, 30, 80}, {1800, 80, 30, 80}, {900, 80, 30, 30}, {-900, 80, 30, 30}, {0, 0, 30, 0}};
  for (const Case& c : cases) {
    a->font->lfEscapement = c.escapement;
    EXPECT_EQ(BgrTextClipLength(a, canvas.dc, 0, 100, c.w, c.h), c.length) << c.escapement;
  }
  // Turned by 45 degrees in a 100 x 100 box: the diagonal, less the second
  // line's offset towards the box's far side.
  a->font->lfEscapement = 450;
  const int32_t d = BgrTextLineHeight(a, canvas.dc);
  const int32_t length = BgrTextClipLength(a, canvas.dc, 0, 100, 100, 100);
  EXPECT_NEAR(length, 141.42 - d, 1.5);
  a->font->lfEscapement = 0;
}

}  // namespace
