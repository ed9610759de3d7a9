// The figures: the base that links a figure into its scene and its owner's
// chain, and the painters each flat figure builds.
#include <math.h>
#include <string.h>

#include "graph/api/bgrfigure.h"
#include "render_local.h"

// ---- the base

BgrFigure::BgrFigure(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrElement* element, BgrListNode** list, uint32_t kind1,
                     uint32_t kind2, uint32_t hide, int32_t order)
    : BgrListNode(p, s),
      nextOfOwner(nullptr),
      kindWord1(kind1),
      kindWord2(kind2),
      painters(nullptr),
      owner(element),
      hidden(hide),
      zOrder(order) {
  useCount = 1;
  Link(list);
  // The figure now hangs on two lists, the scene's and its owner's; the destructor takes it off
  // the owner's again.
  if (owner) bgr_element_add_figure(owner, this);
}

BgrFigure::~BgrFigure() {
  DeletePainters();
  if (owner) bgr_element_remove_figure(owner, this);
}

// A figure holds no scene of its own and finds it through its owner, so one without an owner has
// none.
BgrScene* BgrFigure::Scene() const { return owner ? bgr_element_scene(owner) : nullptr; }

// Only for figures with an owner, since the scene is used here without a test.
BgrListNode** BgrPainterList(const BgrFigure* figure) { return &figure->Scene()->painters; }

void BgrFigure::DeletePainters() {
  while (painters) {
    // The link is read before the painter is deleted, as it goes with it. The loop leaves the
    // chain empty, so painters can be built anew.
    BgrPainter* next = painters->nextOfFigure;
    BgrDelete(painters);
    painters = next;
  }
}

// Appends at the tail, so the chain keeps the order of building. A null painter from a failed
// allocation is passed over and the figure keeps the others.
void BgrFigure::Chain(BgrPainter* painter) {
  if (!painter) return;
  BgrPainter** end = &painters;
  while (*end) end = &(*end)->nextOfFigure;
  *end = painter;
}

// Puts a finished figure on the screen without a full rebuild: each painter enters its display
// list and is painted at once over what is there. Without a scene nothing happens.
void BgrFigure::Register() {
  BgrScene* scene = Scene();
  if (!scene) return;
  BgrDcState* state = BgrNew<BgrDcState>(*scene);
  for (BgrPainter* p = painters; p; p = p->nextOfFigure) {
    // Old nodes of the painter go first, or registering twice would list and paint it twice.
    scene->RemovePainter(p);
    if (p->IsSpatial()) scene->AddSpatial(p);
    else scene->AddFlat(p);
    p->Project(scene->view);
    p->Measure();
    if (state) p->Paint(scene->referenceDC, scene->targetDC, state);
  }
  BgrDelete(state);
}

// ---- the flat figures

namespace {

// Common end of the builders. BgrScene::Run passes 0, because it rebuilds the display lists itself
// after all figures are built; nonzero is for a single figure added to a scene already laid out.
int32_t finish(BgrFigure* figure, int32_t registerNow) {
  if (registerNow) figure->Register();
  return 0;
}

// An own copy of n points into *points and *count: 0, or -1 without memory.
int32_t keep_points(const BgrObject& owner, POINT** points, int32_t* count, int32_t n, const POINT* pts,
                    bool close) {
  // The old copy is freed before the new one is made, so pts must not point into it. On empty
  // input or failure the figure is left with null and 0.
  owner.Free(*points);
  *points = nullptr;
  *count = 0;
  // Nothing to keep counts as success.
  if (n < 1 || !pts) return 0;
  // With close set, 4 corners whose last differs from the first become 5 points; a ring already
  // closed keeps its count.
  const bool open = close && (pts[n - 1].x != pts[0].x || pts[n - 1].y != pts[0].y);
  auto* copy = (POINT*)owner.Allocate(sizeof(POINT) * (size_t)(n + (open ? 1 : 0)));
  if (!copy) return -1;
  memcpy(copy, pts, sizeof(POINT) * (size_t)n);
  if (open) copy[n] = pts[0];
  *points = copy;
  *count = n + (open ? 1 : 0);
  return 0;
}

}  // namespace

int32_t BgrArcPieces(double a0, double a1, int32_t radius) {
  // One piece for about every 5 pixels of arc, rounded: a quarter circle of radius 100 is 157
  // pixels long and gets 31. A very small arc gets 0, which callers must handle.
  return (int32_t)trunc(0.5 + fabs(a1 - a0) * radius * 0.2);
}

POINT BgrArcPoint(int32_t cx, int32_t cy, int32_t radius, double a) {
  // Angle 0 points left and a quarter turn points up, so growing angles run clockwise on the
  // screen. With radius 100, angle 0 gives cx - 99, since 99.5 is cut.
  return POINT{cx - (int32_t)trunc(cos(a) * radius - 0.5), cy - (int32_t)trunc(sin(a) * radius - 0.5)};
}

// The figure owns its style and deletes it here, as the other figures do, so one style must not be
// given to two figures.
BgrMarkerFigure::~BgrMarkerFigure() { BgrDelete(style); }

int32_t BgrMarkerFigure::BuildPainters(int32_t registerNow) {
  DeletePainters();
  Chain(BgrNewPainter<BgrMarkerPainter>(this, colourRole, style, hidden, zOrder, x, y, width, height, symbol));
  return finish(this, registerNow);
}

BgrBarFigure::~BgrBarFigure() { BgrDelete(style); }

// Builds the front, and for a solid bar a top and a side as well. Old painters go first, so the
// method may be called again after a change.
int32_t BgrBarFigure::BuildPainters(int32_t registerNow) {
  DeletePainters();
  const int32_t w = width, h = height;
  const POINT front[5] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
  Chain(BgrNewPainter<BgrPolygonPainter>(this, colourRole, style, hidden, zOrder, 5, front));
  if (solid) {
    // Depth is drawn as a diagonal of half its length: 30 gives 21.2, cut to 21, then halved to 10
    // by whole-number division.
    const int32_t d = (int32_t)trunc(sqrt((double)depth * depth * 0.5)) / 2;
    const bool bars = bgr_scene_family(Scene()) == 1;
    const POINT top[5] = {{x, y}, {x + d, y - d}, {x + w + d, y - d}, {x + w, y}, {x, y}};
    const POINT side[5] = {{x + w, y}, {x + w + d, y - d}, {x + w + d, y + h - d}, {x + w, y + h}, {x + w, y}};
    // Both faces get higher orders than the front, so the front is painted last and covers their
    // shared edges. Which of the two goes first depends on the graph family. Orders up to zOrder +
    // 2 are used, so solid neighbours need orders at least 3 apart.
    Chain(BgrNewPainter<BgrPolygonPainter>(this, colourRole, style, hidden, zOrder + (bars ? 1 : 2), 5, top));
    Chain(BgrNewPainter<BgrPolygonPainter>(this, 2u, style, hidden, zOrder + (bars ? 2 : 1), 5, side));
  }
  return finish(this, registerNow);
}

BgrSliceFigure::~BgrSliceFigure() { BgrDelete(style); }

int32_t BgrSliceFigure::BuildPainters(int32_t registerNow) {
  DeletePainters();
  const double span = endAngle - startAngle;
  const int32_t n = BgrArcPieces(startAngle, endAngle, radius);
  // An arc too short for one piece builds nothing and is not registered; the painters from before
  // are already gone.
  if (n < 1) return -1;
  // Room for n points on the arc, the centre, and the start again to close the outline.
  auto* pts = (POINT*)Allocate(sizeof(POINT) * (size_t)(n + 2));
  if (!pts) return finish(this, registerNow);
  const double step = span / n;
  pts[0] = BgrArcPoint(cx, cy, radius, startAngle);
  for (int32_t k = 1; k <= n - 2; k++) pts[k] = BgrArcPoint(cx, cy, radius, startAngle + k * step);
  // Taken from endAngle itself, so adding up steps cannot leave a gap to the next slice. With n =
  // 1 this overwrites pts[0], and the end, the centre and the start still make a triangle.
  pts[n - 1] = BgrArcPoint(cx, cy, radius, endAngle);
  pts[n] = POINT{cx, cy};
  pts[n + 1] = BgrArcPoint(cx, cy, radius, startAngle);
  Chain(BgrNewPainter<BgrPolygonPainter>(this, 0u, style, hidden, zOrder, n + 2, pts));
  Free(pts);
  return finish(this, registerNow);
}

BgrLineFigure::~BgrLineFigure() { BgrDelete(style); }

// Coordinates are kept in 16 bits and must lie within -32768 to 32767.
void BgrLineFigure::SetPoints(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  x1 = (int16_t)ax;
  y1 = (int16_t)ay;
  x2 = (int16_t)bx;
  y2 = (int16_t)by;
}

int32_t BgrLineFigure::BuildPainters(int32_t registerNow) {
  DeletePainters();
  const POINT pts[2] = {{x1, y1}, {x2, y2}};
  Chain(BgrNewPainter<BgrPolylinePainter>(this, colourRole, style, hidden, zOrder, 2, pts, lineStyle));
  return finish(this, registerNow);
}

BgrPolylineFigure::~BgrPolylineFigure() {
  BgrDelete(style);
  Free(points);
}

int32_t BgrPolylineFigure::SetPoints(int32_t n, const POINT* pts) {
  // The points are copied and stay open, so the caller may drop its array. On -1 the line is left
  // with no points.
  return keep_points(*this, &points, &count, n, pts, false);
}

int32_t BgrPolylineFigure::BuildPainters(int32_t registerNow) {
  DeletePainters();
  Chain(BgrNewPainter<BgrPolylinePainter>(this, colourRole, style, hidden, zOrder, count, points, lineStyle));
  return finish(this, registerNow);
}

BgrAreaFigure::~BgrAreaFigure() {
  BgrDelete(style);
  Free(points);
}

int32_t BgrAreaFigure::SetPoints(int32_t n, const POINT* pts) {
  // No closing point is added here; an outline that must end where it began has to be passed that
  // way.
  return keep_points(*this, &points, &count, n, pts, false);
}

int32_t BgrAreaFigure::BuildPainters(int32_t registerNow) {
  DeletePainters();
  Chain(BgrNewPainter<BgrPolygonPainter>(this, colourRole, style, hidden, zOrder, count, points));
  return finish(this, registerNow);
}

BgrRectFigure::~BgrRectFigure() { BgrDelete(style); }

int32_t BgrRectFigure::BuildPainters(int32_t registerNow) {
  DeletePainters();
  const POINT pts[5] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}, {x, y}};
  Chain(BgrNewPainter<BgrPolygonPainter>(this, colourRole, style, hidden, zOrder, 5, pts));
  return finish(this, registerNow);
}

// ---- the 3D figures over painters of their own vertices

BgrQuadOutlineFigure::~BgrQuadOutlineFigure() { BgrDelete(style); }

int32_t BgrQuadOutlineFigure::BuildPainters(int32_t registerNow) {
  DeletePainters();
  // The first corner is repeated, since a line through four points would leave the last side
  // undrawn.
  const BgrPoint3 pts[5] = {corners[0], corners[1], corners[2], corners[3], corners[0]};
  Chain(BgrNewPainter<BgrPolyline3DPainter>(this, colourRole, style, hidden, zOrder, 5, pts, lineStyle));
  return finish(this, registerNow);
}

BgrQuadFigure::~BgrQuadFigure() { BgrDelete(style); }

int32_t BgrQuadFigure::BuildPainters(int32_t registerNow) {
  DeletePainters();
  const BgrPoint3 pts[5] = {corners[0], corners[1], corners[2], corners[3], corners[0]};
  Chain(BgrNewPainter<BgrPolygon3DPainter>(this, colourRole, style, hidden, zOrder, 5, pts));
  return finish(this, registerNow);
}

BgrLine3DFigure::~BgrLine3DFigure() { BgrDelete(style); }

int32_t BgrLine3DFigure::BuildPainters(int32_t registerNow) {
  DeletePainters();
  const BgrPoint3 pts[2] = {p1, p2};
  Chain(BgrNewPainter<BgrPolyline3DPainter>(this, colourRole, style, hidden, zOrder, 2, pts, lineStyle));
  return finish(this, registerNow);
}

BgrLeader3DFigure::~BgrLeader3DFigure() { BgrDelete(style); }

int32_t BgrLeader3DFigure::BuildPainters(int32_t registerNow) {
  DeletePainters();
  Chain(BgrNewPainter<BgrLeaderPainter>(this, colourRole, style, hidden, zOrder, POINT{x, y}, end, lineStyle));
  return finish(this, registerNow);
}

BgrRibbonFigure::~BgrRibbonFigure() { BgrDelete(style); }

int32_t BgrRibbonFigure::BuildPainters(int32_t registerNow) {
  DeletePainters();
  // The strip runs straight back from a.z by depth at both ends; b gives only x and y, and its z
  // is not read.
  const BgrPoint3 pts[5] = {BgrPoint3(a.x, a.y, a.z), BgrPoint3(a.x, a.y, a.z + depth),
                            BgrPoint3(b.x, b.y, a.z + depth), BgrPoint3(b.x, b.y, a.z), BgrPoint3(a.x, a.y, a.z)};
  // The role follows the slope and not a field: 2 when y grows from a to b, 0 when it falls or
  // stays level.
  const uint32_t role = a.y < b.y ? 2u : 0u;
  Chain(BgrNewPainter<BgrPolygon3DPainter>(this, role, style, hidden, zOrder, 5, pts));
  return finish(this, registerNow);
}
