// The slid positions of an object for a row: slide-left moves it by what
// the neighbour that ends furthest right needs less (or more) than its
// design width; slide-up by what the object above that ends lowest is
// shorter than its design height.
// UNFINISHED: the slid-up top of a report object in the composite layout
// (rzNestedSlideTop) waits for composite nesting's layout of each report
// object per row.
#include "core/api/rzattrs.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "placement_local.h"
#include "present/api/rzlayout.h"
#include "present/api/rznested.h"

namespace {

using rzplace::cache_of;

// The band's pass prepared when the list exists, else the list built:
// true when either started the pass.
template <typename Build>
bool prepare(RZ_INSTANCE* in, RZ_OBJECT* o, void* RZ_LAYOUT_CACHE::*list, Build build) {
  RZ_LAYOUT_CACHE* c = cache_of(o);
  if (c && c->*list) return rzBandHasSliding(in, o->band, 1) != 0;
  return build() != 0;
}

SH_LIST* list_of(RZ_OBJECT* o, void* RZ_LAYOUT_CACHE::*list) {
  RZ_LAYOUT_CACHE* c = cache_of(o);
  return c ? static_cast<SH_LIST*>(c->*list) : nullptr;
}

bool is_cell(const RZ_OBJECT* o) { return o->kind == RZ_OBJ_COLUMN || o->kind == RZ_OBJ_COMPUTE; }

int32_t slid_x(RZ_INSTANCE* in, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, RZ_STATEMENT* slot, int32_t row,
               int32_t base) {
  SH_LIST* list = list_of(object, &RZ_LAYOUT_CACHE::slide_left);
  if (!list) return rzEvalAttrLong(in, slot);
  // UNFINISHED: a report object is placed by the nested grid placement
  // (rzGridObjectPlace) here and after sliding once a nested grid child's
  // columns are laid out across the parent's pages.
  if (!shlist_get_count(list)) return rzEvalAttrLong(in, slot);
  RZ_OBJECT* winner = nullptr;
  int32_t best = 0;
  bool empty_report = false;
  for (void* item = shlist_get_first(list); item; item = shlist_get_next(list)) {
    RZ_OBJECT* l = static_cast<RZ_OBJECT*>(item);
    if (rzplace::past_rows(in, l, row)) break;
    // A neighbouring report whose child holds no rows for the row ends at
    // its child's x.
    RZ_NESTED_PLACE place;
    if (l->kind == RZ_OBJ_REPORT && rzNestedChildPlace(in, l, row, &place) && place.rows == 0) {
      if (place.x > 0 && place.x > best) {
        best = place.x;
        winner = l;
        empty_report = true;
      }
      continue;
    }
    const int32_t left = rzObjectRowLeft(in, l, context, row);
    int32_t needed = rzObjectTextWidth(in, l, context, row, left);
    if (is_cell(l)) {
      const int32_t design = rzObjectWidth(in, l);
      if (needed > design) needed = design;
    }
    const int32_t candidate = left + needed;
    if (candidate > 0 && candidate > best) {
      best = candidate;
      winner = l;
      empty_report = false;
    }
  }
  if (!winner) return base;
  if (empty_report) return best;
  return base + best - rzObjectLeft(in, winner) - rzObjectWidth(in, winner);
}

int32_t slid_y(RZ_INSTANCE* in, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, int32_t row, int32_t y) {
  SH_LIST* list = list_of(object, &RZ_LAYOUT_CACHE::slide_up);
  if (!list || !shlist_get_count(list)) return y;
  RZ_OBJECT* winner = nullptr;
  int32_t best = 0, winner_height = 0;
  for (void* item = shlist_get_first(list); item; item = shlist_get_next(list)) {
    RZ_OBJECT* a = static_cast<RZ_OBJECT*>(item);
    if (rzplace::past_rows(in, a, row)) break;
    const int32_t h = rzObjectRowHeight(in, a, context, row, 1);
    int32_t bottom = rzObjectRowTop(in, a, context, row) + h;
    // A report object above whose child is measured 0 high ends at its
    // child's place in the parent.
    RZ_NESTED_PLACE place;
    if (h == 0 && bottom == 0 && a->kind == RZ_OBJ_REPORT && rzNestedChildPlace(in, a, row, &place)) bottom = place.y;
    if (!winner || bottom > best) {
      best = bottom;
      winner = a;
      winner_height = h;
    }
  }
  if (!winner) return y;
  if (!winner_height) return best;
  return y + best - rzObjectTop(in, winner) - rzObjectRowHeight(in, winner, context, row, 0);
}

}  // namespace

extern "C" int32_t rzObjectXForRow(RZ_INSTANCE* in, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context,
                                   RZ_STATEMENT* slot, int32_t row) {
  rzplace::EvalRow at(in, row);
  int32_t x;
  if (rzplace::memo_get(object, RZ_LC_X_VALID, &RZ_LAYOUT_CACHE::x, &x)) return x;
  const int32_t base = rzAttrPixels(in, slot);
  const bool started = prepare(in, object, &RZ_LAYOUT_CACHE::slide_left,
                               [&] { return rzSlideLeftListBuild(in, object, base); });
  x = slid_x(in, object, context, slot, row, base);
  rzplace::memo_end(in, object, started, RZ_LC_X_VALID, &RZ_LAYOUT_CACHE::x, x);
  return x;
}

extern "C" int32_t rzObjectYForRow(RZ_INSTANCE* in, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context,
                                   RZ_STATEMENT* slot, int32_t row) {
  rzplace::EvalRow at(in, row);
  int32_t y;
  if (rzplace::memo_get(object, RZ_LC_Y_VALID, &RZ_LAYOUT_CACHE::y, &y)) return y;
  y = rzEvalAttrLong(in, slot);
  const bool started =
      prepare(in, object, &RZ_LAYOUT_CACHE::slide_up, [&] { return rzSlideUpListBuild(in, object, y); });
  y = slid_y(in, object, context, row, y);
  rzplace::memo_end(in, object, started, RZ_LC_Y_VALID, &RZ_LAYOUT_CACHE::y, y);
  return y;
}
