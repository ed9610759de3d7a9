// The solids of 3D graphs: a slab extruded from an area's outline, the box
// of a bar and the wedge of a pie slice, each a mesh of shared vertices,
// edges and faces held together by one solid painter.
#include <math.h>

#include <initializer_list>

#include "graph/api/bgrfigure.h"
#include "render_local.h"

namespace {

// extraUses comes on top of the count BgrNewVertex sets. Corners joined by edges made with false
// ask for extra uses; the inner points of an arc ask for none, and their edges are added with
// true.
BgrVertex* vertex(BgrScene* scene, int32_t x, int32_t y, int32_t z, uint32_t extraUses) {
  BgrVertex* v = BgrNewVertex(scene, x, y, z);
  if (v) v->useCount += extraUses;
  return v;
}

// A face that is returned has an edge list, so callers may use f->edges after checking f alone.
// Pass a null solid to list the face later, where the solid's order differs from the order of
// making.
BgrFacePainter* face(BgrFigure* figure, BgrSolidPainter* solid, uint32_t role, BgrStyle* style, int32_t order,
                     int32_t capacity) {
  BgrFacePainter* f = BgrNewPainter<BgrFacePainter>(figure, role, style, figure->hidden, order, capacity);
  if (f && !f->edges) {
    BgrDelete(f);
    return nullptr;
  }
  if (f && solid && solid->faces) solid->faces->Insert(f, 0);
  return f;
}

// Edges are appended in the order given, which is the order the outline is walked in and so
// decides which way the face looks. Null edges are left out.
void add_edges(BgrFacePainter* f, std::initializer_list<BgrEdge*> edges) {
  if (!f) return;
  for (BgrEdge* e : edges)
    if (e) f->edges->Insert(e, 0);
}

// BGR_NO_ORDER is a marker, not a number: adding to it would turn an unordered painter into an
// ordered one.
int32_t plus(int32_t order, int32_t n) { return order == BGR_NO_ORDER ? BGR_NO_ORDER : order + n; }

// Reports 0 even when a build gave up early; the figure then just has fewer painters or none.
int32_t finish(BgrFigure* figure, int32_t registerNow) {
  if (registerNow) figure->Register();
  return 0;
}

}  // namespace

// ---- the slab

BgrSlabFigure::~BgrSlabFigure() {
  BgrDelete(style);
  Free(points);
}

// Stores a closed outline, repeating the first point where the last differs: four corners become
// five points, while a single point stays one. The old array is freed before the copy, so pts must
// not be the figure's own points. No points clears the slab and returns 0; only a failed
// allocation returns -1.
int32_t BgrSlabFigure::SetPoints(int32_t n, const POINT* pts) {
  Free(points);
  points = nullptr;
  count = 0;
  if (n < 1 || !pts) return 0;
  const bool open = pts[n - 1].x != pts[0].x || pts[n - 1].y != pts[0].y;
  auto* copy = (POINT*)Allocate(sizeof(POINT) * (size_t)(n + (open ? 1 : 0)));
  if (!copy) return -1;
  for (int32_t i = 0; i < n; i++) copy[i] = pts[i];
  if (open) copy[n] = pts[0];
  points = copy;
  count = n + (open ? 1 : 0);
  return 0;
}

// Walks the closed outline once, making a front and a back vertex per point and a side face per
// segment. The old painters go first, so a rebuild replaces the mesh.
int32_t BgrSlabFigure::BuildPainters(int32_t registerNow) {
  DeletePainters();
  BgrScene* scene = Scene();
  BgrSolidPainter* solid = BgrNewPainter<BgrSolidPainter>(this, 0u, style, hidden, zOrder);
  if (!solid || !solid->faces || !solid->edges) {
    BgrDelete(solid);
    return finish(this, registerNow);
  }
  Chain(solid);
  BgrFacePainter* front = face(this, solid, 0, style, zOrder, count);
  Chain(front);
  BgrVertex *f0 = nullptr, *b0 = nullptr;
  BgrEdge* previousDepthEdge = nullptr;
  bool down = false;
  for (int32_t k = 0; k < count; k++) {
    // The closing point gets vertices of its own at the first point's place, so the last segment
    // is built like the others.
    BgrVertex* fk = vertex(scene, points[k].x, points[k].y, z, 2);
    BgrVertex* bk = vertex(scene, points[k].x, points[k].y, z + depth, 1);
    if (!fk || !bk) break;
    BgrEdge* depthEdge = solid->AddEdge(fk, bk, false);
    if (k >= 1) {
      BgrEdge* frontEdge = solid->AddEdge(f0, fk, false);
      BgrEdge* backEdge = solid->AddEdge(b0, bk, false);
      // The first segment alone tells the direction of the outline. One that starts downwards is
      // taken to run counter-clockwise, and its front edges are each inserted at the head of the
      // list, so that the face still reads clockwise and faces the viewer.
      if (k == 1) down = points[1].y > points[0].y;
      if (front && frontEdge) front->edges->Insert(frontEdge, down ? 1 : 0);
      uint32_t role = 0;
      // Worked through for (0,0), (0,10), (10,10), (10,0) and back, where down is true: the left
      // and lower sides get role 0, the right one, going up, role 2, and the upper one, going
      // left, role 1.
      if (points[k].x < points[k - 1].x) role = 1;
      else if ((down && points[k].y < points[k - 1].y) || (!down && points[k].y > points[k - 1].y)) role = 2;
      BgrFacePainter* side = face(this, solid, role, nullptr, plus(zOrder, 1), 4);
      Chain(side);
      // The same four edges in opposite directions, matching the front's reversal; swapping the
      // branches would turn the sides' normals round and cull the visible ones.
      if (down) add_edges(side, {previousDepthEdge, frontEdge, depthEdge, backEdge});
      else add_edges(side, {previousDepthEdge, backEdge, depthEdge, frontEdge});
    }
    f0 = fk;
    b0 = bk;
    previousDepthEdge = depthEdge;
  }
  return finish(this, registerNow);
}

// ---- the box

BgrBar3DFigure::~BgrBar3DFigure() { BgrDelete(style); }

int32_t BgrBar3DFigure::BuildPainters(int32_t registerNow) {
  DeletePainters();
  BgrScene* scene = Scene();
  BgrSolidPainter* solid = BgrNewPainter<BgrSolidPainter>(this, 0u, style, hidden, BGR_NO_ORDER);
  if (!solid || !solid->faces || !solid->edges) {
    BgrDelete(solid);
    return finish(this, registerNow);
  }
  Chain(solid);
  const int32_t w = width, h = height, d = depth;
  // (x, y, z) is the lower left front corner, since y grows downwards: with x = 10, y = 100, z =
  // 0, w = 30, h = 50 and d = 8, A is (10, 100, 0) and C2 is (40, 50, 8). Names ending in 2 are
  // the back corners.
  BgrVertex* A = vertex(scene, x, y, z, 2);
  BgrVertex* B = vertex(scene, x, y - h, z, 2);
  BgrVertex* C = vertex(scene, x + w, y - h, z, 2);
  BgrVertex* D = vertex(scene, x + w, y, z, 2);
  BgrVertex* A2 = vertex(scene, x, y, z + d, 2);
  BgrVertex* B2 = vertex(scene, x, y - h, z + d, 2);
  BgrVertex* C2 = vertex(scene, x + w, y - h, z + d, 2);
  BgrVertex* D2 = vertex(scene, x + w, y, z + d, 2);
  // Twelve edges, each used by exactly two of the six faces below.
  BgrEdge* frontTop = solid->AddEdge(B, C, false);
  BgrEdge* frontRight = solid->AddEdge(C, D, false);
  BgrEdge* frontBottom = solid->AddEdge(A, D, false);
  BgrEdge* frontLeft = solid->AddEdge(B, A, false);
  BgrEdge* backTop = solid->AddEdge(B2, C2, false);
  BgrEdge* backRight = solid->AddEdge(C2, D2, false);
  BgrEdge* backBottom = solid->AddEdge(A2, D2, false);
  BgrEdge* backLeft = solid->AddEdge(B2, A2, false);
  BgrEdge* bb = solid->AddEdge(B, B2, false);
  BgrEdge* cc = solid->AddEdge(C, C2, false);
  BgrEdge* aa = solid->AddEdge(A, A2, false);
  BgrEdge* dd = solid->AddEdge(D, D2, false);

  // Made in the chain's order; the solid lists them front, left, right, top,
  // bottom, back.
  BgrFacePainter* front = face(this, nullptr, 0, style, zOrder, 4);
  // Orders rise from front through top, right, left and bottom to back, so a zOrder of 10 gives 10
  // to 15. Without an order all six faces stay unordered.
  BgrFacePainter* back = face(this, nullptr, 2, style, plus(zOrder, 5), 4);
  BgrFacePainter* left = face(this, nullptr, 0, style, plus(zOrder, 3), 4);
  BgrFacePainter* right = face(this, nullptr, 2, style, plus(zOrder, 2), 4);
  BgrFacePainter* top = face(this, nullptr, 0, style, plus(zOrder, 1), 4);
  BgrFacePainter* bottom = face(this, nullptr, 1, style, plus(zOrder, 4), 4);
  // Each list goes round its face clockwise as seen from outside the box: the front runs A, B, C,
  // D, the back D2, C2, B2, A2. Another sequence could flip the normal, and the rebuild would
  // leave out the wrong faces.
  add_edges(front, {frontLeft, frontTop, frontRight, frontBottom});
  add_edges(back, {backRight, backTop, backLeft, backBottom});
  add_edges(left, {backLeft, bb, frontLeft, aa});
  add_edges(right, {cc, backRight, dd, frontRight});
  add_edges(top, {backTop, cc, frontTop, bb});
  add_edges(bottom, {frontBottom, dd, backBottom, aa});
  for (BgrFacePainter* f : {front, left, right, top, bottom, back})
    if (f) solid->faces->Insert(f, 0);
  for (BgrFacePainter* f : {front, back, left, right, top, bottom}) Chain(f);
  return finish(this, registerNow);
}

// ---- the wedge

BgrSlice3DFigure::~BgrSlice3DFigure() { BgrDelete(style); }

namespace {

// The state of the curved surface between two arc points.
struct ArcState {
  BgrFigure* figure;
  BgrSolidPainter* solid;
  BgrStyle* style;
  int32_t order;
  BgrEdge* vertical;  // the previous vertical edge
  // The pair of arc vertices reached so far, where the next strip begins.
  BgrVertex *front, *back;
  // Linked by nextOfFigure but kept off the figure's chain until BuildPainters hangs the whole run
  // behind the flat faces.
  BgrPainter* curved;  // the curved faces, the most recent first
};

// One step of the curved surface: two triangles from the previous pair of
// arc vertices to the new one.
void arc_step(ArcState& st, BgrVertex* n, BgrVertex* n2) {
  // The strip between two vertex pairs is cut along the diagonal from the old back vertex to the
  // new front one; a triangle is flat wherever its corners fall.
  BgrEdge* pn = st.solid->AddEdge(st.front, n, true);
  BgrEdge* pn2 = st.solid->AddEdge(st.back, n2, true);
  BgrEdge* nn = st.solid->AddEdge(n2, n, true);
  BgrEdge* diagonal = st.solid->AddEdge(st.back, n, true);
  for (int t = 0; t < 2; t++) {
    BgrFacePainter* f = face(st.figure, st.solid, 2, st.style, st.order, 3);
    // A missing triangle leaves a hole only: the state still moves on below, and the next strip
    // starts from the right vertices.
    if (!f) continue;
    if (t == 0) add_edges(f, {st.vertical, diagonal, pn});
    else add_edges(f, {pn2, nn, diagonal});
    f->nextOfFigure = st.curved;
    st.curved = f;
  }
  // The new vertical edge becomes the first edge of the next strip, so neighbouring strips share
  // it.
  st.vertical = nn;
  st.front = n;
  st.back = n2;
}

}  // namespace

// Builds the wedge from a flat sector in front, two straight sides and a curved surface of
// triangles. No face is made for the back; its edges belong to the solid alone.
int32_t BgrSlice3DFigure::BuildPainters(int32_t registerNow) {
  DeletePainters();
  BgrScene* scene = Scene();
  BgrSolidPainter* solid = BgrNewPainter<BgrSolidPainter>(this, 0u, style, hidden, zOrder);
  if (!solid || !solid->faces || !solid->edges) {
    BgrDelete(solid);
    return finish(this, registerNow);
  }
  const int32_t cx = x, cy = y, cz = z, t = thickness, r = radius;
  const POINT s = BgrArcPoint(cx, cy, r, startAngle), e = BgrArcPoint(cx, cy, r, endAngle);
  BgrVertex* C = vertex(scene, cx, cy, cz, 2);
  BgrVertex* C2 = vertex(scene, cx, cy, cz + t, 2);
  BgrVertex* S = vertex(scene, s.x, s.y, cz, 2);
  BgrVertex* S2 = vertex(scene, s.x, s.y, cz + t, 2);
  BgrVertex* E = vertex(scene, e.x, e.y, cz, 2);
  BgrVertex* E2 = vertex(scene, e.x, e.y, cz + t, 2);
  if (!C || !C2 || !S || !S2 || !E || !E2) {
    BgrDelete(solid);
    return finish(this, registerNow);
  }
  // These edges are made directly, not through AddEdge, so they are in no list of the solid until
  // the loop after the faces puts them there.
  BgrEdge* cs = BgrNew<BgrEdge>(*solid, C, S, false);
  BgrEdge* cs2 = BgrNew<BgrEdge>(*solid, C2, S2, false);
  BgrEdge* ce = BgrNew<BgrEdge>(*solid, C, E, false);
  BgrEdge* ce2 = BgrNew<BgrEdge>(*solid, C2, E2, false);
  BgrEdge* cc = BgrNew<BgrEdge>(*solid, C, C2, false);
  BgrEdge* ss = BgrNew<BgrEdge>(*solid, S, S2, false);
  BgrEdge* ee = BgrNew<BgrEdge>(*solid, E, E2, false);
  BgrEdge* frontArc = BgrNew<BgrEdge>(*solid, 25);
  BgrEdge* backArc = BgrNew<BgrEdge>(*solid, 25);
  // An arc is one edge with many vertices, filled in walking order from S over the inner points to
  // E.
  if (frontArc) frontArc->Insert(S, 0);
  if (backArc) backArc->Insert(S2, 0);

  ArcState st{this, solid, style, plus(zOrder, 1), ss, S, S2, nullptr};
  const int32_t n = BgrArcPieces(startAngle, endAngle, r);
  // delta is negative when the end angle is the larger, so subtracting k * delta moves towards the
  // end. The test on n avoids a division by zero.
  const double delta = n > 0 ? (startAngle - endAngle) / n : startAngle - endAngle;
  // Inner points stop at n - 2 and the last strip goes straight to E: n = 10 makes 8 inner points
  // and 9 strips, and n of 2 or less a single strip from S to E.
  for (int32_t k = 1; k <= n - 2; k++) {
    const POINT q = BgrArcPoint(cx, cy, r, startAngle - k * delta);
    BgrVertex* f = vertex(scene, q.x, q.y, cz, 0);
    BgrVertex* b = vertex(scene, q.x, q.y, cz + t, 0);
    if (!f || !b) break;
    if (frontArc) frontArc->Insert(f, 0);
    if (backArc) backArc->Insert(b, 0);
    arc_step(st, f, b);
  }
  // The arc closes on the vertex E itself, not on a computed point, so it meets the end side
  // exactly.
  if (frontArc) frontArc->Insert(E, 0);
  if (backArc) backArc->Insert(E2, 0);
  arc_step(st, E, E2);

  // The sector takes the figure's order and the curved faces one more; the straight sides have
  // none, which lets the depth list place them by their depth.
  BgrFacePainter* sector = face(this, nullptr, 0, style, zOrder, 4);
  BgrFacePainter* startSide = face(this, nullptr, 2, style, BGR_NO_ORDER, 4);
  BgrFacePainter* endSide = face(this, nullptr, 2, style, BGR_NO_ORDER, 4);
  // The sector runs from the centre along the start side, round the arc and back. The two sides
  // are walked in opposite directions, so that both look out of the wedge.
  add_edges(sector, {cs, frontArc, ce});
  add_edges(startSide, {cs, cc, cs2, ss});
  add_edges(endSide, {ce, ee, ce2, cc});
  for (BgrEdge* edge : {cs, cs2, ce, ce2, frontArc, backArc, cc, ss, ee})
    if (edge && !solid->edges->Insert(edge, 0)) BgrDelete(edge);
  for (BgrFacePainter* f : {sector, startSide, endSide})
    if (f) solid->faces->Insert(f, 0);

  // The chain is linked by hand: solid, sector, start side, end side, then the curved faces,
  // newest first. Faces that could not be made are passed over, so the tail stays valid. The
  // solid's own list differs, with the curved faces ahead of the three flat ones.
  painters = solid;
  BgrPainter* tail = solid;
  for (BgrFacePainter* f : {sector, startSide, endSide})
    if (f) {
      tail->nextOfFigure = f;
      tail = f;
    }
  tail->nextOfFigure = st.curved;
  return finish(this, registerNow);
}
