// The tab sequence in grid order: 10, 20, 30 ... left to right, unless a
// column reads right to left.
#include "core/api/rzobjects.h"
#include "gridcols_local.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrowstore.h"

namespace rzgrid {

namespace {

// Renumbers the columns' tab sequences from the table's order, rebuilds the row store's tab order
// to match, and keeps the current column on the same column when its index moves. It runs after
// positions are stored and needs both the table and the row store.
RZ_COLUMN_OBJ* column_of(RZ_OBJECT* o) {
  return o && o->kind == RZ_OBJ_COLUMN ? reinterpret_cast<RZ_COLUMN_OBJ*>(o) : nullptr;
}

}  // namespace

void renumber_tab_order(RZ_INSTANCE* in) {
  RZ_GRID_COLUMNS* t = table(in);
  RZ_ROW_STORE* store = in->row_store;
  if (!t || !store) return;
  for (int32_t i = 0; i < t->column_count; ++i)
    if (column_of(t->entries[i].object) && (t->entries[i].object->flags & RZ_OBJF_RIGHT_TO_LEFT)) return;
  const int16_t current = store->currentColumn;
  // Taken before place() overwrites tabOrder, since the index alone would then point at another
  // column.
  const uint16_t current_column =
      store->tabOrder && current >= 0 && current < store->tabOrderCount ? rzObjectColumn(store->tabOrder[current]) : 0;
  int16_t next = 0, moved_to = -1;
  uint16_t sequence = 10;
  bool unordered = false;
  auto place = [&](RZ_OBJECT* o) {
    if (store->tabOrder && next < store->tabOrderCount) store->tabOrder[next] = o;
    if (current_column && rzObjectColumn(o) == current_column) moved_to = next;
    ++next;
  };
  for (int32_t i = 0; i < t->column_count; ++i) {
    RZ_COLUMN_OBJ* c = column_of(t->entries[i].object);
    if (!c) continue;
    // These columns keep their value. With a, b, c and b at 0, a gets 10 and c 20, and the order
    // becomes a, c, b; RZ_TAB_NONE columns get no place.
    if (c->tab_sequence == 0 || c->tab_sequence == RZ_TAB_NONE) {
      unordered = true;
      continue;
    }
    c->tab_sequence = sequence;
    sequence = static_cast<uint16_t>(sequence + 10);
    place(t->entries[i].object);
  }
  if (unordered)
    for (int32_t i = 0; i < t->column_count; ++i) {
      RZ_COLUMN_OBJ* c = column_of(t->entries[i].object);
      if (c && c->tab_sequence == 0) place(t->entries[i].object);
    }
  if (store->tabOrder && current >= 0 && moved_to >= 0 && moved_to != current) {
    store->currentColumn = moved_to;
    rzEditShow(in, store->currentRow, moved_to, 0);
  }
}

}  // namespace rzgrid
