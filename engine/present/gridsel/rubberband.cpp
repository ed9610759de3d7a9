// The rubber band: a press starts a block at the row under the pointer
// (Shift extends the last block, Ctrl adds one), every move gathers the
// columns under the band again, and the release normalises the blocks.
#include "core/api/rzattrs.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzhittest.h"
#include "core/api/rzobjects.h"
#include "gridsel_local.h"
#include "present/api/rzlayout.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"

namespace {

// GetKeyState sets the high bit of its SHORT while the key is down, which makes the result
// negative.
bool key_down(int key) { return GetKeyState(key) < 0; }

int32_t row_count(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->primaryCount : 0; }

// The document point of a client point in the pane: across from the
// pane's scroll position, down from the detail area's top.
POINT document_point(RZ_INSTANCE* in, int32_t x, int32_t y, int pane) {
  // Each pane has its own horizontal scroll position, while both use vscroll[0] for the height.
  // With y 70, scrolled by 100 and headers 20 high, the document y is 150.
  int32_t dx = x + in->hscroll[pane ? 1 : 0];
  if (pane) dx -= in->split_position + GetSystemMetrics(SM_CXFRAME) * 5 / 4;
  const int32_t dy = y + in->vscroll[0] - rzBandListHeight(in, in->header_bands);
  return POINT{dx, dy};
}

// Does not check its arguments: the row store must exist and the row must be below primaryCount.
// The loop that calls it is bounded by row_count, which is 0 without a store.
RZ_ROW_LEVEL* level_of(RZ_INSTANCE* in, int32_t row) {
  RZ_ROW_STORE* s = in->row_store;
  return rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex];
}

// Creates the list at the first hit, so a record whose band touches nothing keeps a null list.
// Returns false when the list or its entry cannot be made.
bool add_object(RZ_INSTANCE* in, SH_LIST** objects, RZ_OBJECT* o) {
  if (!*objects && !(*objects = shlist_new(in->pool, in->sub))) return false;
  return shlist_insert(*objects, o) != 0;
}

struct HitWalk {
  RZ_SELECTION* record;
  const RECT* rect;
};

// Passes the walk's argument on to rzGridSelectHitObject. It returns 0 even after a hit, because a
// nonzero answer would end the walk and a band can cover several objects.
int hit_each(RZ_INSTANCE* in, RZ_OBJECT* o, void* argument) {
  auto* w = static_cast<HitWalk*>(argument);
  rzGridSelectHitObject(in, o, w->record, w->rect);
  return 0;
}

}  // namespace

extern "C" void rzGridSelectHitColumns(RZ_INSTANCE* in, const RECT* rect, SH_LIST** objects, int32_t from_row,
                                       int32_t to_row, int) {
  auto* t = static_cast<RZ_GRID_COLUMNS*>(in->grid_columns);
  if (!t || from_row < 0 || to_row < 0) return;
  // A band dragged upwards has to_row below from_row, so the two are put in order: 7 and 3 are
  // walked as 3 to 7.
  const int32_t low = from_row < to_row ? from_row : to_row, high = from_row < to_row ? to_row : from_row;
  for (int16_t i = 0; i < t->visible_count; ++i) {
    RZ_OBJECT* o = t->entries[i].object;
    RZ_STATEMENT** xs = rzGridObjXSlot(o);
    RZ_STATEMENT** ws = rzGridObjWidthSlot(o);
    // x and width are read once per column, for the eval_row the caller has set; only top and
    // height change with the row below.
    const int32_t x = xs ? rzGridSlotPixels(in, *xs) : 0, width = ws ? rzGridSlotPixels(in, *ws) : 0;
    if (width <= 0 && i > 0) continue;
    for (int32_t row = low; row <= high && row < row_count(in); ++row) {
      const RZ_ROW_LEVEL* l = level_of(in, row);
      const RECT cell{x, l->top, x + width, l->top + l->height};
      if (rzRectsOverlap(&cell, rect)) {
        add_object(in, objects, o);
        // One overlapping row is enough: the column is added once for the whole range, not once
        // per row.
        break;
      }
    }
  }
}

extern "C" void rzGridSelectHitObject(RZ_INSTANCE* in, RZ_OBJECT* o, RZ_SELECTION* record, const RECT* rect) {
  if (o->kind != RZ_OBJ_COLUMN && o->kind != RZ_OBJ_COMPUTE) return;
  if (record->from_row < 0 || record->to_row < 0) return;
  const int32_t low = rzsel::low_row(record), high = rzsel::high_row(record);
  for (int32_t row = low; row <= high && row < row_count(in); ++row) {
    // The visible attribute and the rectangle are evaluated for this row. It is not restored here;
    // rzGridSelectExtend saves and restores it around the walk.
    in->eval_row = row;
    if (o->visible && !rzEvalAttrBool(in, o->visible)) return;
    // The rectangle of the evaluation row, in the detail area's document
    // pixels.
    RECT r;
    rzObjectRect(in, o, &r, 0);
    if (rzRectsOverlap(&r, rect)) {
      add_object(in, &record->objects, o);
      return;
    }
  }
}

extern "C" void rzGridSelectExtend(RZ_INSTANCE* in, int32_t x, int32_t y) {
  SH_LIST* list = rzsel::selection(in);
  auto* r = list ? static_cast<RZ_SELECTION*>(shlist_get_last(list)) : nullptr;
  if (!r) return;
  if (r->objects) {
    // The old cells are invalidated while their list still exists. The list is then dropped and
    // gathered afresh, so a band that shrinks also loses columns.
    rzsel::invalidate_record(in, r, false);
    shlist_delete(r->objects);
    r->objects = nullptr;
  }
  const POINT p = document_point(in, x, y, r->pane);
  r->x2 = p.x;
  r->y2 = p.y;
  const int32_t row = rzRowAtY(in, y);
  // A pointer outside the rows leaves to_row as it was, so the block keeps the last row reached.
  if (row >= 0 && row < row_count(in)) r->to_row = row;
  // The corners are sorted because the drag can go in any direction: from (200, 90) to (50, 40)
  // the band is left 50, top 40, right 200, bottom 90.
  const RECT band{r->x1 < r->x2 ? r->x1 : r->x2, r->y1 < r->y2 ? r->y1 : r->y2, r->x1 < r->x2 ? r->x2 : r->x1,
                  r->y1 < r->y2 ? r->y2 : r->y1};
  const int32_t saved = in->eval_row;
  in->eval_row = r->from_row;
  // With a column table the band is tested against its visible columns; otherwise the objects are
  // walked and tested one by one.
  if (in->grid_columns) {
    rzGridSelectHitColumns(in, &band, &r->objects, r->from_row, r->to_row, r->pane);
  } else {
    HitWalk walk{r, &band};
    rzForEachObject(in, &walk, &hit_each, 0);
  }
  in->eval_row = saved;
  rzsel::invalidate_record(in, r, false);
  UpdateWindow(in->window);
}

extern "C" int rzGridSelectStart(RZ_INSTANCE* in, int32_t x, int32_t y) {
  SH_LIST* list = rzsel::selection(in);
  // Shift alone extends the last block and needs an existing one. With Ctrl also down the press
  // adds a new block instead.
  if (list && shlist_get_count(list) && key_down(VK_SHIFT) && !key_down(VK_CONTROL)) {
    rzGridSelectExtend(in, x, y);
    return 1;
  }
  if (!key_down(VK_CONTROL)) rzGridSelectionClear(in);
  // Read again, because rzGridSelectionClear frees the list and sets grid_selection to null.
  list = rzsel::selection(in);
  if (!list) {
    if (!(list = shlist_new(in->pool, in->sub))) return 1;
    in->grid_selection = list;
  }
  RZ_SELECTION* r = rzsel::make_record(in, false);
  if (!r) return 1;
  if (!shlist_insert(list, r)) {
    // The record did not get into the list, so nothing else would free it. It was made without an
    // object list, so the record is all there is to release.
    kvstg_fee(in->pool, r);
    return 1;
  }
  r->pane = in->split_position && x >= in->split_position ? 1 : 0;
  const POINT p = document_point(in, x, y, r->pane);
  r->x1 = r->x2 = p.x;
  r->y1 = r->y2 = p.y;
  int32_t row = rzRowAtY(in, y);
  // A press outside the rows starts at the first visible row, or at row 0 when there is no row
  // store.
  if (row < 0 || row >= row_count(in)) row = in->row_store ? in->row_store->firstVisible : 0;
  r->from_row = r->to_row = row;
  for (void* item = shlist_get_first(list); item; item = shlist_get_next(list))
    static_cast<RZ_SELECTION*>(item)->pane = r->pane;
  // Runs the move step on the press point itself, so a click without a drag already selects what
  // lies under it.
  rzGridSelectExtend(in, x, y);
  return 1;
}

extern "C" void rzGridSelectEnd(RZ_INSTANCE* in) {
  SH_LIST* list = rzsel::selection(in);
  bool any = false;
  // Stops at the first record that holds an object. If none does, the selection is cleared instead
  // of normalised.
  for (void* item = list ? shlist_get_first(list) : nullptr; item && !any; item = shlist_get_next(list)) {
    auto* r = static_cast<RZ_SELECTION*>(item);
    any = r->objects && shlist_get_count(r->objects);
  }
  if (any) rzGridSelectionNormalize(in);
  else rzGridSelectionClear(in);
}
