// The slide caches, lists and memos the placement keeps per object.
#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "placement_local.h"
#include "present/api/rzlayout.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"

namespace rzplace {

// The result can still be null after the call, so callers test it before use.
RZ_LAYOUT_CACHE* ensure(RZ_INSTANCE* in, RZ_OBJECT* o) {
  rzObjSlideCacheEnsure(in, o);
  return cache_of(o);
}

bool visible(RZ_INSTANCE* in, RZ_OBJECT* o) { return !o->visible || rzEvalAttrLong(in, o->visible) != 0; }

// An object without a cache counts as cell 0, so the list builders match it with the other
// unlabelled objects.
uint16_t cell_mark(RZ_OBJECT* o) {
  const RZ_LAYOUT_CACHE* c = cache_of(o);
  return c ? c->label : 0;
}

RECT rect_of(RZ_INSTANCE* in, RZ_OBJECT* o) {
  RECT r;
  rzObjectRect(in, o, &r, 0);
  return r;
}

int32_t row_offset(RZ_INSTANCE* in, RZ_OBJECT* o) {
  const RZ_ROW_STORE* s = in->row_store;
  // The row is checked against the store before primaryRows is indexed with it.
  if (o->band != in->detail_band || !s || in->eval_row < 0 || in->eval_row >= s->primaryCount) return 0;
  return rzRowTrailer(s->primaryRows[in->eval_row])->levels[s->levelIndex]->top;
}

bool past_rows(RZ_INSTANCE* in, RZ_OBJECT* o, int32_t row) {
  if (o->kind != RZ_OBJ_COLUMN || !in->row_store) return false;
  // With 5 rows, a column with row_in_detail 1 is past the end for row 4, as 1 + 4 >= 5.
  return reinterpret_cast<RZ_COLUMN_OBJ*>(o)->row_in_detail + row >= in->row_store->primaryCount;
}

SH_LIST* new_list(RZ_INSTANCE* in) { return shlist_new(in->pool, in->sub); }

void drop_list(void** list) {
  if (*list) shlist_delete(static_cast<SH_LIST*>(*list));
  *list = nullptr;
}

bool memo_get(RZ_OBJECT* o, uint16_t flag, int32_t RZ_LAYOUT_CACHE::*field, int32_t* value) {
  const RZ_LAYOUT_CACHE* c = cache_of(o);
  // Both the pass and this value's own flag must be set; otherwise *value is left untouched and
  // the caller has to compute.
  if (!c || !(c->state & RZ_LC_ENABLED) || !(c->state & flag)) return false;
  *value = c->*field;
  return true;
}

void memo_end(RZ_INSTANCE* in, RZ_OBJECT* o, bool started, uint16_t flag, int32_t RZ_LAYOUT_CACHE::*field,
              int32_t value) {
  // The computation that started the pass also ends it and stores nothing; a value is kept only
  // inside a pass that somebody else began.
  if (started) {
    rzBandHasSliding(in, o->band, 0);
    return;
  }
  RZ_LAYOUT_CACHE* c = cache_of(o);
  if (!c || !(c->state & RZ_LC_ENABLED)) return;
  c->*field = value;
  c->state |= flag;
}

}  // namespace rzplace
