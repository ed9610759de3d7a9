// A selected cell is painted white on black.
#include "gridsel_local.h"
#include "present/api/rzpaint.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;

// Walking a list moves its current node, so both the record list and each object list get their
// old position back, also after an early match.
bool selected(SH_LIST* list, int32_t row, RZ_OBJECT* o) {
  SH_LIST_NODE* at = shlist_curr_node(list);
  bool found = false;
  for (void* item = shlist_get_first(list); item && !found; item = shlist_get_next(list)) {
    auto* r = static_cast<RZ_SELECTION*>(item);
    // Records may run upward: one from row 5 to row 2 covers 2 to 5.
    if (!r->objects || row < rzsel::low_row(r) || row > rzsel::high_row(r)) continue;
    SH_LIST_NODE* inner = shlist_curr_node(r->objects);
    for (void* x = shlist_get_first(r->objects); x && !found; x = shlist_get_next(r->objects)) found = x == o;
    shlist_set_current(r->objects, inner);
  }
  shlist_set_current(list, at);
  return found;
}

}  // namespace

extern "C" void rzGridSelectionColors(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o) {
  SH_LIST* list = rzsel::selection(in);
  if (!list || !selected(list, in->eval_row, o)) return;
  rzTextColorSet(in, kWhite, c);
  c->back_color = kBlack;
  c->back_mode = 0;
  // The context's fields and the device context change together, so later painting that relies on
  // the known flags finds the colours really set.
  c->known |= RZ_PC_BACK_COLOR | RZ_PC_BACK_MODE;
  SetBkMode(c->dc, OPAQUE);
  SetBkColor(c->dc, kBlack);
}
