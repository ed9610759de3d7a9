// The painters: how each measures, paints, re-projects and is hit.
#include <math.h>
#include <string.h>

#include "graph/api/bgrbitmaps.h"
#include "render_local.h"

namespace {

// A copy of n points of the owner's pool, null for none or no memory.
POINT* copy_points(const BgrObject& owner, int32_t n, const POINT* points) {
  if (n < 1 || !points) return nullptr;
  auto* copy = (POINT*)owner.Allocate(sizeof(POINT) * (size_t)n);
  if (copy) memcpy(copy, points, sizeof(POINT) * (size_t)n);
  return copy;
}

// New vertices of the scene at the points, null when none could be had.
BgrVertex** make_vertices(BgrScene* scene, const BgrObject& owner, int32_t n, const BgrPoint3* points,
                          int32_t* made) {
  *made = 0;
  if (n < 1 || !points) return nullptr;
  auto* list = (BgrVertex**)owner.Allocate(sizeof(BgrVertex*) * (size_t)n);
  if (!list) return nullptr;
  for (int32_t i = 0; i < n; i++) {
    BgrVertex* v = BgrNewVertex(scene, points[i].x, points[i].y, points[i].z);
    // A failure halfway keeps what was made so far; made counts exactly those, and callers must
    // use it rather than n as the length.
    if (!v) break;
    list[(*made)++] = v;
  }
  return list;
}

// Gives back one use of each vertex before freeing the list that names them. A vertex with other
// uses lives on. n has to be the number really made, since the entries after it were never filled.
void release_vertices(const BgrObject& owner, BgrVertex** list, int32_t n) {
  for (int32_t i = 0; i < n; i++) list[i]->Release();
  owner.Free(list);
}

// The view positions of the vertices as 16-bit device points; null when no
// memory.
POINT* view_points(const BgrObject& owner, BgrVertex* const* list, int32_t n) {
  // The array comes from the owner's pool and belongs to the caller, who frees it after use.
  if (n < 1) return nullptr;
  auto* pts = (POINT*)owner.Allocate(sizeof(POINT) * (size_t)n);
  if (!pts) return nullptr;
  for (int32_t i = 0; i < n; i++) {
    // The cast keeps the low 16 bits only: 300 stays 300, while 40000 would become -25536.
    pts[i].x = (int16_t)list[i]->view.x;
    pts[i].y = (int16_t)list[i]->view.y;
  }
  return pts;
}

// All four borders count as inside. The bounds are those of the last Measure, so a hit test is
// only meaningful after one.
bool in_bounds(const BgrBounds& b, int32_t x, int32_t y) {
  return b.min.x <= x && x <= b.max.x && b.min.y <= y && y <= b.max.y;
}

bool in_polygon(const POINT* pts, int32_t n, int32_t x, int32_t y) {
  if (n < 1) return false;
  // With WINDING, parts where the outline overlaps itself in the same direction still count as
  // inside. A region that cannot be created is taken as a miss.
  HRGN region = CreatePolygonRgn(pts, n, WINDING);
  if (!region) return false;
  const bool inside = PtInRegion(region, x, y) != FALSE;
  DeleteObject(region);
  return inside;
}

// Twice the signed area of the polygon closed over the points.
long long twice_area(const POINT* pts, int32_t n) {
  // Points on one line give 0: for (0,5), (10,5), (20,5) the terms are -50, -50 and 100. The
  // products are formed in 64 bits so that large coordinates do not overflow.
  long long sum = 0;
  for (int32_t i = 0; i < n; i++) {
    const POINT& a = pts[i];
    const POINT& b = pts[(i + 1) % n];
    sum += (long long)a.x * b.y - (long long)b.x * a.y;
  }
  return sum;
}

// The line is selected into the target, drawn and then restored from state. The early exits come
// before anything is selected or when selecting failed, so they have nothing to restore.
void paint_lines(BgrPainter* painter, HDC referenceDC, HDC targetDC, BgrDcState* state, const POINT* pts,
                 int32_t n, uint32_t lineStyle) {
  BgrStyle* style = painter->PaintStyle();
  if (n < 1 || !style) return;
  if (BgrSelectLine(referenceDC, targetDC, state, (int32_t)painter->colourRole, lineStyle, style) != 0) return;
  Polyline(targetDC, pts, n);
  BgrRestoreLine(targetDC, state);
}

// Follows the same select, draw, restore order as paint_lines, with a fill. Polygon closes the
// outline itself, so the points need not repeat the first one.
void paint_area(BgrPainter* painter, HDC referenceDC, HDC targetDC, BgrDcState* state, const POINT* pts,
                int32_t n) {
  BgrStyle* style = painter->PaintStyle();
  if (n < 1 || !style) return;
  if (BgrSelectFill(referenceDC, targetDC, state, (int32_t)painter->colourRole, style) != 0) return;
  Polygon(targetDC, pts, n);
  BgrRestoreFill(targetDC, state);
}

}  // namespace

extern "C" int32_t BgrHitSegment(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  const int32_t loX = ax < bx ? ax : bx, hiX = ax < bx ? bx : ax;
  const int32_t loY = ay < by ? ay : by, hiY = ay < by ? by : ay;
  // The box around the segment, widened by 2 pixels, bounds the hit lengthwise; the slope test
  // below describes an endless line and would also accept points far beyond the ends.
  if (px < loX - 2 || px > hiX + 2 || py < loY - 2 || py > hiY + 2) return 0;
  // A vertical segment has no slope to divide by, and the box has already decided.
  if (ax == bx) return 1;
  const double m = (double)(by - ay) / (double)(bx - ax);
  // The height of the line at px minus py, so the distance is measured straight up and down. For
  // (0,0) to (10,10), the point (5,7) gives -2 and hits, while (5,8) gives -3 and misses.
  const double e = by - bx * m + px * m - py;
  return -2.0 <= e && e <= 2.0;
}

// ---- the base

BgrPainter::BgrPainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list, uint32_t role,
                       BgrStyle* st, uint32_t hide, int32_t order)
    : BgrListNode(p, s), nextOfFigure(nullptr), figure(f), colourRole(role), style(st), hidden(hide), zOrder(order) {
  useCount = 1;
  Link(list);
}

// The derived destructors have already run here, so RemovePainter can rely only on what the base
// class holds.
BgrPainter::~BgrPainter() {
  if (BgrScene* scene = Scene()) scene->RemovePainter(this);
}

// The derived constructors make their vertices through this, which works because the base has set
// figure by then. Without a scene they get no vertices and the painter stays empty.
BgrScene* BgrPainter::Scene() const { return figure ? figure->Scene() : nullptr; }

// A style of the painter's own wins over that of the figure's owner. With neither the result is
// null: lines and areas are then not drawn, and markers use colour 0.
BgrStyle* BgrPainter::PaintStyle() const {
  if (style) return style;
  return figure && figure->owner ? bgr_element_style(figure->owner) : nullptr;
}

int32_t BgrFlatPainter::HitTest(int32_t x, int32_t y) { return in_bounds(bounds, x, y); }

// ---- markers

BgrMarkerPainter::BgrMarkerPainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list, uint32_t role,
                                   BgrStyle* st, uint32_t hide, int32_t order, int32_t cx, int32_t cy, int32_t w,
                                   int32_t h, BgrSymbolBitmapRef* sym)
    : BgrFlatPainter(p, s, f, list, role, st, hide, order), x(cx), y(cy), width(w), height(h), symbol(sym) {}

void BgrMarkerPainter::Measure() {
  bounds.Reset();
  // x and y are the centre, and halving cuts down: width 9 at x 100 reaches from 96 to 105.
  const int32_t left = x - width / 2, top = y - height / 2;
  // Adding -1 leaves an empty z range empty, so flat painters have no depth in their bounds.
  bounds.Add(left, top, -1);
  bounds.Add(left + width, top + height, -1);
}

void BgrMarkerPainter::Paint(HDC referenceDC, HDC targetDC, BgrDcState*) {
  if (hidden || !symbol) return;
  BgrStyle* st = PaintStyle();
  BgrColor* part = st ? st->Part((int32_t)colourRole) : nullptr;
  BgrDrawSymbolBitmap(symbol->bitmap, referenceDC, targetDC, x, y, width, height, part ? part->Resolve() : 0);
}

// ---- polylines and polygons

BgrPolylinePainter::BgrPolylinePainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list,
                                       uint32_t role, BgrStyle* st, uint32_t hide, int32_t order, int32_t n,
                                       const POINT* pts, uint32_t line)
    : BgrFlatPainter(p, s, f, list, role, st, hide, order), count(0), points(nullptr), lineStyle(line) {
  points = copy_points(*this, n, pts);
  // The count is set only once the copy exists, so the loops over count never touch a null array.
  if (points) count = n;
}

void BgrPolylinePainter::Measure() {
  bounds.Reset();
  for (int32_t i = 0; i < count; i++) bounds.Add(points[i].x, points[i].y, -1);
}

void BgrPolylinePainter::Paint(HDC referenceDC, HDC targetDC, BgrDcState* state) {
  if (!hidden) paint_lines(this, referenceDC, targetDC, state, points, count, lineStyle);
}

// Two points: the segment. More: inside the polygon closed over the points
// and near one segment; a polyline without area (a flat series) by the
// segments alone.
int32_t BgrPolylinePainter::HitTest(int32_t x, int32_t y) {
  if (count < 2) return 0;
  if (count == 2) return BgrHitSegment(x, y, points[0].x, points[0].y, points[1].x, points[1].y);
  // A region over points on one line is empty and would turn away every click on a flat series,
  // hence the area test first. The bounds come before the polygon because they need no GDI region.
  if (twice_area(points, count) != 0 && (!in_bounds(bounds, x, y) || !in_polygon(points, count, x, y))) return 0;
  // Stops at the last real segment; the side that closes the polygon from the last point to the
  // first is not part of the line.
  for (int32_t i = 0; i + 1 < count; i++)
    if (BgrHitSegment(x, y, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y)) return 1;
  return 0;
}

BgrPolygonPainter::BgrPolygonPainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list,
                                     uint32_t role, BgrStyle* st, uint32_t hide, int32_t order, int32_t n,
                                     const POINT* pts)
    : BgrFlatPainter(p, s, f, list, role, st, hide, order), count(0), points(nullptr) {
  points = copy_points(*this, n, pts);
  // If the copy failed the count stays 0, and painting and hit testing then do nothing.
  if (points) count = n;
}

void BgrPolygonPainter::Measure() {
  bounds.Reset();
  for (int32_t i = 0; i < count; i++) bounds.Add(points[i].x, points[i].y, -1);
}

void BgrPolygonPainter::Paint(HDC referenceDC, HDC targetDC, BgrDcState* state) {
  if (!hidden) paint_area(this, referenceDC, targetDC, state, points, count);
}

// The bounds are compared first, which spares creating a region for points that are clearly
// outside.
int32_t BgrPolygonPainter::HitTest(int32_t x, int32_t y) {
  return in_bounds(bounds, x, y) && in_polygon(points, count, x, y);
}

// ---- leaders

BgrLeaderPainter::BgrLeaderPainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list,
                                   uint32_t role, BgrStyle* st, uint32_t hide, int32_t order, POINT from,
                                   const BgrPoint3& to, uint32_t line)
    : BgrFlatPainter(p, s, f, list, role, st, hide, order), start(from), end(nullptr), lineStyle(line) {
  // Only this end is a scene vertex that follows the view; start is a fixed device point. Without
  // a scene or memory, end stays null and every method has to allow for that.
  if (BgrScene* scene = Scene()) end = BgrNewVertex(scene, to.x, to.y, to.z);
}

BgrLeaderPainter::~BgrLeaderPainter() {
  if (end) end->Release();
}

void BgrLeaderPainter::Project(const BgrView* view) {
  if (end) end->Project(view);
}

void BgrLeaderPainter::Measure() {
  bounds.Reset();
  bounds.Add(start.x, start.y);
  // Reads the projected position, so Project has to run before Measure.
  if (end) bounds.Add(end->view.x, end->view.y);
}

void BgrLeaderPainter::Paint(HDC referenceDC, HDC targetDC, BgrDcState* state) {
  // With one end missing there is no segment to draw.
  if (hidden || !end) return;
  const POINT pts[2] = {start, {(int16_t)end->view.x, (int16_t)end->view.y}};
  paint_lines(this, referenceDC, targetDC, state, pts, 2, lineStyle);
}

int32_t BgrLeaderPainter::HitTest(int32_t x, int32_t y) {
  return end && BgrHitSegment(x, y, start.x, start.y, end->view.x, end->view.y);
}

// ---- 3D polylines and polygons

BgrPolyline3DPainter::BgrPolyline3DPainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list,
                                           uint32_t role, BgrStyle* st, uint32_t hide, int32_t order, int32_t n,
                                           const BgrPoint3* pts, uint32_t line)
    : BgrPainter(p, s, f, list, role, st, hide, order), count(0), vertices(nullptr), lineStyle(line) {
  // count receives the number of vertices really made, so the methods below stay within the list
  // even after a partial failure.
  if (BgrScene* scene = Scene()) vertices = make_vertices(scene, *this, n, pts, &count);
}

BgrPolyline3DPainter::~BgrPolyline3DPainter() { release_vertices(*this, vertices, count); }

// Measure, Paint and HitTest read the view positions set here, so a new view means Project first
// and then Measure.
void BgrPolyline3DPainter::Project(const BgrView* view) {
  for (int32_t i = 0; i < count; i++) vertices[i]->Project(view);
}

void BgrPolyline3DPainter::Measure() {
  bounds.Reset();
  for (int32_t i = 0; i < count; i++) bounds.Add(vertices[i]);
}

void BgrPolyline3DPainter::Paint(HDC referenceDC, HDC targetDC, BgrDcState* state) {
  if (hidden) return;
  // The device points are built anew for each painting and freed afterwards, since the view
  // positions change with every projection.
  POINT* pts = view_points(*this, vertices, count);
  if (!pts) return;
  paint_lines(this, referenceDC, targetDC, state, pts, count, lineStyle);
  Free(pts);
}

// Two points are hit like a segment. With more, the whole inside of the polygon closed over the
// points counts, without the nearness to a segment that the flat polyline also asks for.
int32_t BgrPolyline3DPainter::HitTest(int32_t x, int32_t y) {
  if (count == 2)
    return BgrHitSegment(x, y, vertices[0]->view.x, vertices[0]->view.y, vertices[1]->view.x, vertices[1]->view.y);
  if (count < 2 || !in_bounds(bounds, x, y)) return 0;
  POINT* pts = view_points(*this, vertices, count);
  if (!pts) return 0;
  const bool hit = in_polygon(pts, count, x, y);
  Free(pts);
  return hit;
}

BgrPolygon3DPainter::BgrPolygon3DPainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list,
                                         uint32_t role, BgrStyle* st, uint32_t hide, int32_t order, int32_t n,
                                         const BgrPoint3* pts)
    : BgrPainter(p, s, f, list, role, st, hide, order), count(0), vertices(nullptr) {
  if (BgrScene* scene = Scene()) vertices = make_vertices(scene, *this, n, pts, &count);
}

BgrPolygon3DPainter::~BgrPolygon3DPainter() { release_vertices(*this, vertices, count); }

void BgrPolygon3DPainter::Project(const BgrView* view) {
  for (int32_t i = 0; i < count; i++) vertices[i]->Project(view);
}

void BgrPolygon3DPainter::Measure() {
  bounds.Reset();
  for (int32_t i = 0; i < count; i++) bounds.Add(vertices[i]);
}

// Painted whichever way its outline runs, unlike a face, which is left out when it is turned away.
void BgrPolygon3DPainter::Paint(HDC referenceDC, HDC targetDC, BgrDcState* state) {
  if (hidden) return;
  POINT* pts = view_points(*this, vertices, count);
  if (!pts) return;
  paint_area(this, referenceDC, targetDC, state, pts, count);
  Free(pts);
}

int32_t BgrPolygon3DPainter::HitTest(int32_t x, int32_t y) {
  if (!in_bounds(bounds, x, y)) return 0;
  POINT* pts = view_points(*this, vertices, count);
  if (!pts) return 0;
  const bool hit = in_polygon(pts, count, x, y);
  Free(pts);
  return hit;
}

// ---- faces

BgrFacePainter::BgrFacePainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list, uint32_t role,
                               BgrStyle* st, uint32_t hide, int32_t order, int32_t capacity)
    : BgrPainter(p, s, f, list, role, st, hide, order) {
  // A capacity of 0 or less becomes 4. The vector may be null when memory runs out, which is why
  // the loops test edges first.
  edges = BgrNew<BgrPtrVector>(*this, capacity > 0 ? capacity : 4);
}

namespace {

// Compares model positions, because two different corners may fall on the same pixel once
// projected.
bool same_position(const BgrVertex* a, const BgrVertex* b) {
  return a->model.x == b->model.x && a->model.y == b->model.y && a->model.z == b->model.z;
}

// Walks the face's edges, calling emit(vertex) for each vertex of the closed
// outline but the repeated first one. identity: an edge goes backwards when
// its first vertex is the very vertex that starts or ends the next edge;
// otherwise when it has the same model position.
template <class F>
void walk_face(const BgrPtrVector* edges, bool identity, F emit) {
  // Each edge leaves out the vertex it ends in, since the next edge supplies it. For the edges
  // A-B, C-B, C-A: A is not in C-B, so the first runs forwards and gives A; C is in C-A, so the
  // second runs backwards and gives B; the third gives C. The outline is A, B, C.
  const int32_t n = edges ? edges->count : 0;
  for (int32_t e = 1; e <= n; e++) {
    auto* edge = (BgrEdge*)edges->Get(e);
    // Edges are counted from 1, and the last one is followed by the first, which closes the face.
    auto* following = (BgrEdge*)edges->Get(e == n ? 1 : e + 1);
    if (!edge || edge->count < 1) continue;
    BgrVertex* first = edge->Vertex(1);
    bool backwards = false;
    if (following && following->count >= 1) {
      BgrVertex* a = following->Vertex(1);
      BgrVertex* b = following->Vertex(following->count);
      backwards = identity ? (first == a || first == b) : (same_position(first, a) || same_position(first, b));
    }
    if (backwards)
      for (int32_t i = edge->count; i >= 2; i--) emit(edge->Vertex(i));
    else
      for (int32_t i = 1; i <= edge->count - 1; i++) emit(edge->Vertex(i));
  }
}

}  // namespace

// One slot for each vertex of each edge plus one for the closing point. This is more than Outline
// fills: four edges of two vertices give 9 slots, of which it uses 5.
int32_t BgrFacePainter::OutlineCapacity() const {
  int32_t total = 1;
  for (int32_t e = 1; edges && e <= edges->count; e++) total += ((BgrEdge*)edges->Get(e))->count;
  return total;
}

// out must have room for OutlineCapacity() points. Corners are matched by position, so edges with
// separate vertices at the same place still join; Measure matches by identity instead.
int32_t BgrFacePainter::Outline(POINT* out) const {
  int32_t n = 0;
  walk_face(edges, false, [&](const BgrVertex* v) {
    out[n].x = (int16_t)v->view.x;
    out[n].y = (int16_t)v->view.y;
    n++;
  });
  // Repeats the first point to close the outline and counts it in the result; an empty face stays
  // at 0.
  if (n > 0) out[n++] = out[0];
  return n;
}

void BgrFacePainter::Measure() {
  bounds.Reset();
  int32_t n = 0, x0 = 0, y0 = 0, px = 0, py = 0;
  int32_t sum = 0;
  walk_face(edges, true, [&](const BgrVertex* v) {
    bounds.Add(v);
    if (n == 0) {
      x0 = v->view.x;
      y0 = v->view.y;
    } else {
      // Adds twice the signed area between this side and the x axis. The square (0,0), (10,0),
      // (10,10), (0,10) sums to -200, giving nz -100; the reverse order gives +100.
      sum += (py + v->view.y) * (v->view.x - px);
    }
    px = v->view.x;
    py = v->view.y;
    n++;
  });
  // The side from the last vertex back to the first is not seen by the walk and is added here.
  if (n > 0) sum += (py + y0) * (x0 - px);
  bounds.nz = sum / 2;
}

// A corner shared by two edges is projected twice, which does no harm because each projection
// starts from the model again.
void BgrFacePainter::Project(const BgrView* view) {
  for (int32_t e = 1; edges && e <= edges->count; e++) {
    auto* edge = (BgrEdge*)edges->Get(e);
    for (int32_t i = 1; i <= edge->count; i++) edge->Vertex(i)->Project(view);
  }
}

void BgrFacePainter::Paint(HDC referenceDC, HDC targetDC, BgrDcState* state) {
  // A positive nz means the face is turned away from the viewer. An edge-on face with nz 0 is
  // still painted. The sign comes from the last Measure, so that must follow every projection.
  if (hidden || bounds.nz > 0) return;
  auto* pts = (POINT*)Allocate(sizeof(POINT) * (size_t)OutlineCapacity());
  if (!pts) return;
  const int32_t n = Outline(pts);
  paint_area(this, referenceDC, targetDC, state, pts, n);
  Free(pts);
}

int32_t BgrFacePainter::HitTest(int32_t x, int32_t y) {
  if (!in_bounds(bounds, x, y)) return 0;
  auto* pts = (POINT*)Allocate(sizeof(POINT) * (size_t)OutlineCapacity());
  if (!pts) return 0;
  // The inner call fills pts before in_polygon reads it, and returns the length.
  const bool hit = in_polygon(pts, Outline(pts), x, y);
  Free(pts);
  return hit;
}

// ---- solids

BgrSolidPainter::BgrSolidPainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list, uint32_t role,
                                 BgrStyle* st, uint32_t hide, int32_t order)
    : BgrPainter(p, s, f, list, role, st, hide, order) {
  faces = BgrNew<BgrPtrVector>(*this, 25);
  edges = BgrNew<BgrPtrVector>(*this, 25);
}

// The solid owns its edges and deletes them before the vector that lists them. Of the faces only
// the vector goes; the face painters themselves are not deleted here.
BgrSolidPainter::~BgrSolidPainter() {
  for (int32_t e = 1; edges && e <= edges->count; e++) BgrDelete((BgrEdge*)edges->Get(e));
  BgrDelete(edges);
  BgrDelete(faces);
}

BgrEdge* BgrSolidPainter::AddEdge(BgrVertex* a, BgrVertex* b, bool hold) {
  if (!edges || !a || !b) return nullptr;
  BgrEdge* edge = BgrNew<BgrEdge>(*this, a, b, hold);
  // An edge that could not be listed would never be deleted by the destructor, so it goes at once,
  // giving back any uses it took.
  if (edge && !edges->Insert(edge, 0)) {
    BgrDelete(edge);
    return nullptr;
  }
  return edge;
}

// Works on the solid's own list of edges and does not go through the faces, so faces added to it
// are reached only by way of edges listed here.
void BgrSolidPainter::Project(const BgrView* view) {
  for (int32_t e = 1; edges && e <= edges->count; e++) {
    auto* edge = (BgrEdge*)edges->Get(e);
    for (int32_t i = 1; i <= edge->count; i++) edge->Vertex(i)->Project(view);
  }
}

void BgrSolidPainter::Measure() {
  bounds.Reset();
  for (int32_t f = 1; faces && f <= faces->count; f++) {
    auto* face = (BgrFacePainter*)faces->Get(f);
    // Measuring each face also renews its nz, on which its painting depends. The merged bounds
    // carry no nz, so that of the solid stays 0.
    face->Measure();
    bounds.Merge(face->bounds);
  }
}

// The solid itself is never hit, whatever its bounds; hits come from the faces, which have a test
// of their own.
int32_t BgrSolidPainter::HitTest(int32_t, int32_t) { return 0; }
