// The mesh of the 3D painters: vertices shared through use counts, edges
// over them, and the bounds every painter measures.
#include "render_local.h"

// A count already at 0 stays there; the step from 1 to 0 deletes the vertex, so the caller's
// pointer may be dead afterwards.
void BgrVertex::Release() {
  if (useCount > 0 && --useCount == 0) BgrDelete(this);
}

void BgrVertex::Project(const BgrView* v) {
  // Starting from the model each time keeps repeated projections from adding up; without a view
  // the model position is the result.
  view = model;
  if (v) v->Project(view);
}

BgrVertex* BgrNewVertex(BgrScene* scene, int32_t x, int32_t y, int32_t z) {
  BgrVertex* vertex = BgrNew<BgrVertex>(*scene, x, y, z);
  if (vertex) vertex->Link(&scene->vertices);
  return vertex;
}

BgrEdge::BgrEdge(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrVertex* a, BgrVertex* b, bool hold)
    : BgrPtrVector(p, s, 2), holds(hold ? 1 : 0) {
  Insert(a, 0);
  Insert(b, 0);
  if (hold) {
    a->useCount++;
    b->useCount++;
  }
}

BgrEdge::~BgrEdge() {
  // An edge that took no uses must give none back. A holding edge releases all its vertices, so
  // one inserted later needs its own use counted.
  if (holds)
    for (int32_t i = 1; i <= count; i++) Vertex(i)->Release();
}

void BgrBounds::Reset() {
  min.x = min.y = min.z = -1;
  max.x = max.y = max.z = -1;
  nz = 0;
}

namespace {

void widen(int32_t& lo, int32_t& hi, int32_t c) {
  // -1 stands for nothing added yet: from -1/-1, adding 5 gives 5/5, and then adding 3 gives 3/5.
  if (lo == -1 || lo > c) lo = c;
  if (c > hi) hi = c;
}

}  // namespace

void BgrBounds::Add(int32_t x, int32_t y) {
  widen(min.x, max.x, x);
  widen(min.y, max.y, y);
}

void BgrBounds::Add(int32_t x, int32_t y, int32_t z) {
  Add(x, y);
  widen(min.z, max.z, z);
}

// An empty side of o changes nothing here, and nz is not merged.
void BgrBounds::Merge(const BgrBounds& o) {
  auto lower = [](int32_t& mine, int32_t theirs) {
    if (mine == -1 || (theirs != -1 && theirs < mine)) mine = theirs;
  };
  auto upper = [](int32_t& mine, int32_t theirs) {
    if (theirs > mine) mine = theirs;
  };
  lower(min.x, o.min.x);
  lower(min.y, o.min.y);
  lower(min.z, o.min.z);
  upper(max.x, o.max.x);
  upper(max.y, o.max.y);
  upper(max.z, o.max.z);
}
