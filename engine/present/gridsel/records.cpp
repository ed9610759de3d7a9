// The selection's records: made and freed in the instance's pool, cleared
// with their cells repainted, and normalised (empty records dropped,
// records of equal rows merged, each record's objects once and in x
// order).
#include <string.h>

#include <algorithm>
#include <vector>

#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "gridsel_local.h"
#include "kvstg.h"
#include "present/api/rzlayout.h"
#include "present/api/rzlayout.h"
#include "rows/api/rzrowstore.h"

namespace {

// The bytes of a new record that start zeroed: all but the pane.
constexpr size_t kZeroed = 28;

bool is_cell(const RZ_OBJECT* o) { return o->kind == RZ_OBJ_COLUMN || o->kind == RZ_OBJ_COMPUTE; }

// The x of a column or computed field for the evaluation row.
int32_t object_x(RZ_INSTANCE* in, RZ_OBJECT* o) {
  // An object without an x slot counts as x 0. Otherwise the pixels come from evaluating the slot
  // for in->eval_row, so the caller sets that row first.
  RZ_STATEMENT** x = rzGridObjXSlot(o);
  return x ? rzGridSlotPixels(in, *x) : 0;
}

// The object list is deleted while the record that points to it still exists. A record that never
// gathered objects has a null list and skips that step.
void free_record(RZ_INSTANCE* in, RZ_SELECTION* r) {
  if (r->objects) shlist_delete(r->objects);
  kvstg_fee(in->pool, r);
}

// Removes every later occurrence of each object of the list.
void remove_repeats(SH_LIST* list) {
  std::vector<void*> kept;
  for (void* item = shlist_get_first(list); item; item = shlist_get_next(list))
    if (std::find(kept.begin(), kept.end(), item) == kept.end()) kept.push_back(item);
  // Equal counts mean nothing was repeated, so the list is left alone. For a, b, a the list counts
  // 3 against 2 kept, and it is emptied and refilled with a, b.
  if (kept.size() == shlist_get_count(list)) return;
  shlist_get_first(list);
  while (shlist_get_curr(list)) shlist_remove(list);
  for (void* item : kept) shlist_insert(list, item);
}

}  // namespace

namespace rzsel {

RZ_SELECTION* make_record(RZ_INSTANCE* in, bool with_objects) {
  auto* r = static_cast<RZ_SELECTION*>(kvstg_alc(in->pool, sizeof(RZ_SELECTION), in->sub));
  if (!r) return nullptr;
  memset(r, 0, kZeroed);
  r->pane = 0;
  // If the object list cannot be made, the record is given back at once, so the caller gets a
  // complete record or null. Without with_objects the list pointer stays null until a hit creates
  // the list.
  if (with_objects && !(r->objects = shlist_new(in->pool, in->sub))) {
    kvstg_fee(in->pool, r);
    return nullptr;
  }
  return r;
}

// Frees the records before the list that leads to them. A null list is accepted, so callers can
// pass an absent selection.
void free_records(RZ_INSTANCE* in, SH_LIST* list) {
  if (!list) return;
  for (void* item = shlist_get_first(list); item; item = shlist_get_next(list))
    free_record(in, static_cast<RZ_SELECTION*>(item));
  shlist_delete(list);
}

void invalidate_record(RZ_INSTANCE* in, RZ_SELECTION* r, bool all_rows) {
  if (!r->objects) return;
  // The walk below moves the list's current position, so the node is kept here and put back at the
  // end for a caller that is in the middle of its own walk.
  SH_LIST_NODE* at = shlist_curr_node(r->objects);
  for (void* item = shlist_get_first(r->objects); item; item = shlist_get_next(r->objects)) {
    RZ_OBJECT* o = static_cast<RZ_OBJECT*>(item);
    if (all_rows) {
      // Row -1 stands for the object in all rows, so a single call replaces the loop over the
      // record's range.
      rzInvalidateObject(in, o, -1, 0);
      continue;
    }
    if (r->from_row < 0 || r->to_row < 0) continue;
    for (int32_t row = low_row(r); row <= high_row(r); ++row) rzInvalidateObject(in, o, row, 0);
  }
  shlist_set_current(r->objects, at);
}

}  // namespace rzsel

// Orders two cells by their x for in->eval_row. A pair with a non-cell in it compares as equal.
// Comparing rather than subtracting avoids overflow for x values far apart.
extern "C" int32_t KVAPI rzSelectNormalizeComp(RZ_INSTANCE* in, RZ_OBJECT* a, RZ_OBJECT* b) {
  if (!is_cell(a) || !is_cell(b)) return 0;
  const int32_t xa = object_x(in, a), xb = object_x(in, b);
  return xa < xb ? -1 : xa > xb ? 1 : 0;
}

extern "C" void rzGridSelectionClear(RZ_INSTANCE* in) {
  if (SH_LIST* list = rzsel::selection(in)) {
    // Repainting has to be requested before the records are freed, because it reads their objects.
    for (void* item = shlist_get_first(list); item; item = shlist_get_next(list))
      rzsel::invalidate_record(in, static_cast<RZ_SELECTION*>(item), true);
    rzsel::free_records(in, list);
    in->grid_selection = nullptr;
  }
  const RZ_ROW_STORE* s = in->row_store;
  RECT cell;
  if (s && rzCellEditRect(in, &cell, s->currentRow, s->currentColumn)) {
    InflateRect(&cell, 1, 1);
    rzInvalidate(in, &cell, TRUE);
  }
  UpdateWindow(in->window);
}

extern "C" void rzGridSelectionNormalize(RZ_INSTANCE* in) {
  SH_LIST* list = rzsel::selection(in);
  if (!list) return;
  // Records without objects go.
  shlist_get_first(list);
  // After a removal the loop does not advance: it relies on shlist_remove making the following
  // node current. Stepping there as well would skip a record.
  while (auto* r = static_cast<RZ_SELECTION*>(shlist_get_curr(list))) {
    if (!r->objects || !shlist_get_count(r->objects)) {
      shlist_remove(list);
      free_record(in, r);
    } else {
      shlist_get_next(list);
    }
  }
  // An empty list is not kept: a null grid_selection is how the other functions see that there is
  // no selection.
  if (!shlist_get_count(list)) {
    shlist_delete(list);
    in->grid_selection = nullptr;
    return;
  }
  // Later records of an equal row range give their objects to the first.
  for (auto* r = static_cast<RZ_SELECTION*>(shlist_get_first(list)); r;) {
    // The inner loop runs the same list to its end, so the node of r is remembered and restored
    // before the outer loop steps on.
    SH_LIST_NODE* at = shlist_curr_node(list);
    shlist_get_next(list);
    while (auto* later = static_cast<RZ_SELECTION*>(shlist_get_curr(list))) {
      // The ends are compared in order, so 2 to 5 merges with 5 to 2, while 2 to 5 and 3 to 5 stay
      // separate although they overlap.
      if (rzsel::low_row(later) == rzsel::low_row(r) && rzsel::high_row(later) == rzsel::high_row(r)) {
        // Objects that both records hold are now in the list twice; remove_repeats below drops the
        // second one.
        for (void* o = shlist_get_first(later->objects); o; o = shlist_get_next(later->objects))
          shlist_insert(r->objects, o);
        shlist_remove(list);
        free_record(in, later);
      } else {
        shlist_get_next(list);
      }
    }
    shlist_set_current(list, at);
    r = static_cast<RZ_SELECTION*>(shlist_get_next(list));
  }
  const int32_t saved = in->eval_row;
  for (void* item = shlist_get_first(list); item; item = shlist_get_next(list)) {
    auto* r = static_cast<RZ_SELECTION*>(item);
    r->pane = 0;
    SH_LIST_NODE* at = shlist_curr_node(list);
    remove_repeats(r->objects);
    if (shlist_get_count(r->objects) > 1) {
      // The comparison evaluates x for eval_row, so each record is sorted by the positions in its
      // own first row. The previous value is restored after the loop.
      in->eval_row = r->from_row;
      shlist_sort_param(r->objects, in, reinterpret_cast<SH_COMPARE_PARAM_FN>(&rzSelectNormalizeComp),
                        SHLIST_SORT_REBUILD | SHLIST_SORT_DISCARD);
    }
    shlist_set_current(list, at);
  }
  in->eval_row = saved;
}
