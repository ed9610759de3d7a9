// The scene's display lists: the order painters are painted in and hit in,
// the rebuild after a layout and the painting of the whole scene.
#include <algorithm>
#include <vector>

#include "render_local.h"

namespace {

// Links node into the list before q, or at the tail when q is null.
void link_before(BgrListNode** head, BgrListNode* node, BgrListNode* q) {
  node->head = head;
  if (q) {
    node->next = q;
    node->previous = q->previous;
    if (q->previous) q->previous->next = node;
    else *head = node;
    q->previous = node;
    return;
  }
  BgrListNode* tail = *head;
  while (tail && tail->next) tail = tail->next;
  node->next = nullptr;
  node->previous = tail;
  if (tail) tail->next = node;
  else *head = node;
}

BgrDisplayNode* new_node(BgrScene* scene, BgrPainter* painter) {
  BgrDisplayNode* node = BgrNew<BgrDisplayNode>(*scene);
  if (node) node->painter = painter;
  return node;
}

void delete_list(BgrListNode** head) {
  while (*head) BgrDelete(*head);
}

BgrPainter* painter_of(BgrListNode* n) { return static_cast<BgrDisplayNode*>(n)->painter; }

// Whether a flat painter of order a goes before one of order b.
bool flat_before(int32_t a, int32_t b) { return b == BGR_NO_ORDER ? a != BGR_NO_ORDER : a > b; }

// Whether spatial painter p goes before q when their orders do not decide.
bool depth_before(const BgrPainter* p, const BgrPainter* q, bool pie) {
  const BgrBounds &a = p->bounds, &b = q->bounds;
  if (pie) return a.min.z > b.min.z || (a.min.z == b.min.z && a.max.z >= b.max.z);
  return a.max.z > b.max.z || (a.max.z == b.max.z && a.min.z > b.min.z);
}

bool culled(const BgrPainter* p) { return p->IsSpatial() && p->bounds.nz >= 1 && p->ShapeCode() == BGR_SHAPE_FACE; }

void append(BgrScene* scene, BgrListNode** head, BgrListNode** tail, BgrPainter* painter) {
  BgrDisplayNode* node = new_node(scene, painter);
  if (!node) return;
  node->head = head;
  node->previous = *tail;
  if (*tail) (*tail)->next = node;
  else *head = node;
  *tail = node;
}

}  // namespace

BgrScene::~BgrScene() {
  Clear();
  ReleaseCaches();
  BgrDelete(view);
}

int32_t BgrScene::Run(uint32_t runState) {
  if (runState != 5) state = runState;
  for (;;) switch (state) {
      case 4:
        Clear();
        return 1;
      case 3:
        for (BgrListNode* n = figures; n; n = n->next) static_cast<BgrFigure*>(n)->BuildPainters(0);
        state = 2;
        break;
      case 2:
        RebuildDisplayLists();
        break;
      case 1:
        PaintAll();
        break;
      default:
        return 0;
    }
}

void BgrScene::AddFlat(BgrPainter* painter) {
  BgrDisplayNode* node = new_node(this, painter);
  if (!node) return;
  BgrListNode* q = flatList;
  if (painter->zOrder != BGR_NO_ORDER)
    while (q && !flat_before(painter->zOrder, painter_of(q)->zOrder)) q = q->next;
  else
    q = nullptr;
  link_before(&flatList, node, q);
}

void BgrScene::AddSpatial(BgrPainter* painter) {
  BgrDisplayNode* node = new_node(this, painter);
  if (!node) return;
  const bool pie = bgr_scene_family(this) == 12;
  BgrListNode* q = depthList;
  for (; q; q = q->next) {
    const BgrPainter* other = painter_of(q);
    const int32_t a = painter->zOrder, b = other->zOrder;
    if (a != BGR_NO_ORDER && b != BGR_NO_ORDER && a != b) {
      if (a > b) break;
      continue;
    }
    if (depth_before(painter, other, pie)) break;
  }
  link_before(&depthList, node, q);
}

void BgrScene::RemovePainter(BgrPainter* painter) {
  for (BgrListNode** head : {&flatList, &depthList})
    for (BgrListNode* n = *head; n;) {
      BgrListNode* next = n->next;
      if (painter_of(n) == painter) BgrDelete(n);
      n = next;
    }
}

void BgrScene::ClearDisplayLists() {
  delete_list(&flatList);
  delete_list(&depthList);
}

// Painters with an order are placed by a stable sort (their comparisons are
// a strict order, so the result is the insertion walk's); painters without
// one then walk the depth list from its head.
void BgrScene::RebuildDisplayLists() {
  for (BgrListNode* n = vertices; n; n = n->next) static_cast<BgrVertex*>(n)->Project(view);
  ClearDisplayLists();
  const bool pie = bgr_scene_family(this) == 12;
  std::vector<BgrPainter*> flat, spatial, later;
  for (BgrListNode* n = painters; n; n = n->next) {
    auto* p = static_cast<BgrPainter*>(n);
    if (p->zOrder == BGR_NO_ORDER) {
      later.push_back(p);
      continue;
    }
    p->Measure();
    if (culled(p)) continue;
    (p->IsSpatial() ? spatial : flat).push_back(p);
  }
  std::stable_sort(flat.begin(), flat.end(),
                   [](const BgrPainter* a, const BgrPainter* b) { return a->zOrder > b->zOrder; });
  // Pie painters tied on both depths go before the ones that came earlier:
  // the sort of the reversed arrivals keeps that.
  if (pie) std::reverse(spatial.begin(), spatial.end());
  std::stable_sort(spatial.begin(), spatial.end(), [pie](const BgrPainter* a, const BgrPainter* b) {
    if (a->zOrder != b->zOrder) return a->zOrder > b->zOrder;
    const BgrBounds &p = a->bounds, &q = b->bounds;
    if (pie) return p.min.z > q.min.z || (p.min.z == q.min.z && p.max.z > q.max.z);
    return p.max.z > q.max.z || (p.max.z == q.max.z && p.min.z > q.min.z);
  });
  BgrListNode* tail = nullptr;
  for (BgrPainter* p : flat) append(this, &flatList, &tail, p);
  tail = nullptr;
  for (BgrPainter* p : spatial) append(this, &depthList, &tail, p);
  for (BgrPainter* p : later) {
    p->Measure();
    if (culled(p)) continue;
    if (p->IsSpatial()) AddSpatial(p);
    else AddFlat(p);
  }
  state = 1;
}

void BgrScene::PaintAll() {
  BgrDcState* dc = BgrNew<BgrDcState>(*this);
  if (dc) {
    for (BgrListNode* n = depthList; n; n = n->next) painter_of(n)->Paint(referenceDC, targetDC, dc);
    for (BgrListNode* n = flatList; n; n = n->next) painter_of(n)->Paint(referenceDC, targetDC, dc);
    BgrDelete(dc);
  }
  state = 0;
}

void BgrScene::Clear() {
  ClearDisplayLists();
  while (figures) BgrDelete(figures);
  while (painters) BgrDelete(painters);
  while (vertices) BgrDelete(vertices);
}

int32_t BgrScene::HitTest(int32_t x, int32_t y, BgrFigure** figure) {
  *figure = nullptr;
  for (BgrListNode* head : {flatList, depthList}) {
    BgrListNode* n = head;
    while (n && n->next) n = n->next;
    for (; n; n = n->previous) {
      BgrPainter* p = painter_of(n);
      if (p->HitTest(x, y)) {
        *figure = p->figure;
        return 0;
      }
    }
  }
  return -1;
}
