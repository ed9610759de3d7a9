// The start and end edges of elements and their two sweep orders.
#include <stdlib.h>

#include "grid_local.h"
#include "shgrwblk.h"

namespace {

RZ_GRID_EVENT* event_of(void* p) { return static_cast<RZ_GRID_EVENT*>(p); }

// Compares instead of subtracting, so distant coordinates can't overflow.
int compare(int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

// Ascending position, an end before a start, then the cross edge, then the
// sequence.
int compare_events(const RZ_GRID_EVENT* a, const RZ_GRID_EVENT* b, int32_t pa, int32_t pb, int32_t ca, int32_t cb) {
  if (int c = compare(pa, pb)) return c;
  // Side 1 is the end edge. Putting it first lets an element that ends at 10 close before its
  // neighbour starting at 10 opens.
  if (a->side != b->side) return a->side == 1 ? -1 : 1;
  if (int c = compare(ca, cb)) return c;
  // The sequence settles ties between elements with equal edges, so the result doesn't depend on
  // how the sort treats equal items.
  return compare(a->element->sequence, b->element->sequence);
}

}  // namespace

// Sweep from left to right, with the top edge as cross edge.
extern "C" int KVAPI rzGridCompareX(void* pa, void* pb) {
  const RZ_GRID_EVENT *a = event_of(pa), *b = event_of(pb);
  return compare_events(a, b, a->side ? a->element->right : a->element->left,
                        b->side ? b->element->right : b->element->left, a->element->top, b->element->top);
}

// Sweep from top to bottom, with the left edge as cross edge; form_rows numbers the rows from this
// order.
extern "C" int KVAPI rzGridCompareY(void* pa, void* pb) {
  const RZ_GRID_EVENT *a = event_of(pa), *b = event_of(pb);
  return compare_events(a, b, a->side ? a->element->bottom : a->element->top,
                        b->side ? b->element->bottom : b->element->top, a->element->left, b->element->left);
}

// Can be called again, since it releases the former arrays first. Element i gets events 2i for its
// start and 2i+1 for its end. The spare entry keeps n = 0 from looking like a failed allocation,
// and a real failure leaves the object empty.
bool GridEvents::build(RZ_GRID_ELEMENT* const* elements, int32_t n) {
  release();
  events = static_cast<RZ_GRID_EVENT*>(calloc(static_cast<size_t>(n) * 2 + 1, sizeof *events));
  order = static_cast<RZ_GRID_EVENT**>(calloc(static_cast<size_t>(n) * 2 + 1, sizeof *order));
  if (!events || !order) return release(), false;
  count = n * 2;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t side = 0; side < 2; ++side) {
      RZ_GRID_EVENT* e = &events[i * 2 + side];
      e->side = side, e->element = elements[i];
      order[i * 2 + side] = e;
    }
  return true;
}

// Moves the pointers in order; the events themselves stay in element order.
void GridEvents::sort(SH_COMPARE_FN by) { sh_heapsort(reinterpret_cast<void**>(order), count, by); }

// Resetting the pointers lets build and the destructor call this repeatedly without a double free.
void GridEvents::release() {
  free(events), free(order);
  events = nullptr, order = nullptr, count = 0;
}
