// The slid positions of an object for a row: slide-left moves it by what
// the neighbour that ends furthest right needs less (or more) than its
// design width; slide-up by what the object above that ends lowest is
// shorter than its design height.
// A report object of a composite slides up to the bottom of the lowest
// report above it: that is its top wherever the composite places it.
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

// A report object's child placed across the parent's pages from x; its
// x slot's value when the row has no child. Other objects stay at x.
int32_t placed(RZ_INSTANCE* in, RZ_OBJECT* object, RZ_STATEMENT* slot, int32_t x) {
  if (object->kind != RZ_OBJ_REPORT) return x;
  const int32_t child_x = rzGridObjectPlace(in, object, x);
  return child_x ? child_x : rzEvalAttrLong(in, slot);
}

int32_t slid_x(RZ_INSTANCE* in, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, RZ_STATEMENT* slot, int32_t row,
               int32_t base) {
  SH_LIST* list = list_of(object, &RZ_LAYOUT_CACHE::slide_left);
  if (!list) return rzEvalAttrLong(in, slot);
  if (!shlist_get_count(list))
    return object->kind == RZ_OBJ_REPORT ? placed(in, object, slot, base) : rzEvalAttrLong(in, slot);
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
  int32_t x = base;
  if (winner) x = empty_report ? best : base + best - rzObjectLeft(in, winner) - rzObjectWidth(in, winner);
  return placed(in, object, slot, x);
}

// The object above that ends lowest for the row, its bottom and its
// height there.
struct Lowest {
  RZ_OBJECT* winner = nullptr;
  int32_t bottom = 0;
  int32_t height = 0;
};

Lowest lowest_above(RZ_INSTANCE* in, SH_LIST* list, RZ_DRAW_CONTEXT* context, int32_t row) {
  Lowest low;
  for (void* item = shlist_get_first(list); item; item = shlist_get_next(list)) {
    RZ_OBJECT* a = static_cast<RZ_OBJECT*>(item);
    if (rzplace::past_rows(in, a, row)) break;
    const int32_t h = rzObjectRowHeight(in, a, context, row, 1);
    int32_t bottom = rzObjectRowTop(in, a, context, row) + h;
    // A report object above whose child holds no rows has no pages to
    // take its top from: it ends below its child's place in the parent.
    RZ_NESTED_PLACE place;
    if (a->kind == RZ_OBJ_REPORT && rzNestedChildPlace(in, a, row, &place) &&
        (place.rows == 0 || (h == 0 && bottom == 0)))
      bottom = place.y + h;
    if (!low.winner || bottom > low.bottom) {
      low.bottom = bottom;
      low.winner = a;
      low.height = h;
    }
  }
  return low;
}

// y moved by what the lowest object above is shorter than its design.
int32_t slid_by(RZ_INSTANCE* in, RZ_DRAW_CONTEXT* context, int32_t row, int32_t y, const Lowest& low) {
  if (!low.winner) return y;
  if (!low.height) return low.bottom;
  return y + low.bottom - rzObjectTop(in, low.winner) - rzObjectRowHeight(in, low.winner, context, row, 0);
}

bool in_composite(const RZ_INSTANCE* in, const RZ_OBJECT* object) {
  return object->kind == RZ_OBJ_REPORT && in->presentation_style == RZ_STYLE_COMPOSITE;
}

// A report object takes the bottom of the lowest report object above it;
// below any other object it slides as slide-up moves it.
int32_t composite_top(RZ_INSTANCE* in, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, int32_t row, int32_t y) {
  SH_LIST* list = list_of(object, &RZ_LAYOUT_CACHE::slide_up);
  if (!list) return 0;
  if (!shlist_get_count(list)) return y;
  const Lowest low = lowest_above(in, list, context, row);
  if (low.winner && low.winner->kind == RZ_OBJ_REPORT) return low.bottom;
  return slid_by(in, context, row, y, low);
}

// The slid-up y; a composite's report object stands at its composite top.
int32_t slid_y(RZ_INSTANCE* in, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, int32_t row, int32_t y) {
  SH_LIST* list = list_of(object, &RZ_LAYOUT_CACHE::slide_up);
  if (!list || !shlist_get_count(list)) return y;
  if (in_composite(in, object)) return composite_top(in, object, context, row, y);
  return slid_by(in, context, row, y, lowest_above(in, list, context, row));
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

extern "C" int32_t rzNestedSlideTop(RZ_INSTANCE* in, RZ_OBJECT* report, RZ_DRAW_CONTEXT* context, int32_t row) {
  rzplace::EvalRow at(in, row);
  int32_t top;
  if (rzplace::memo_get(report, RZ_LC_TOP_VALID, &RZ_LAYOUT_CACHE::composite_top, &top)) return top;
  RZ_OBJECT_SLOTS slots;
  const int32_t y = rzObjectSlots(report, &slots) && slots.position[1] ? rzEvalAttrLong(in, *slots.position[1]) : 0;
  const bool started =
      prepare(in, report, &RZ_LAYOUT_CACHE::slide_up, [&] { return rzSlideUpListBuild(in, report, y); });
  top = composite_top(in, report, context, row, y);
  rzplace::memo_end(in, report, started, RZ_LC_TOP_VALID, &RZ_LAYOUT_CACHE::composite_top, top);
  return top;
}
