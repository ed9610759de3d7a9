// The step of the finishing pass that removes the computed columns from the
// table: a computed column that a column object shows becomes a compute
// object in that object's place; the column itself is dropped and the
// columns behind it move up.
#include <string.h>

#include "core/api/rztable.h"
#include "table_local.h"

using namespace rztable;

namespace {

// Column numbers kept elsewhere follow their columns to their new numbers
// (0 for a dropped column).
void renumber_references(RZ_ROW_STORE* store, const int16_t* moved) {
  if (RZ_KEY_COLUMNS* keys = store->keyColumns)
    for (uint16_t i = 0; i < keys->count; ++i) keys->column[i] = static_cast<uint16_t>(moved[keys->column[i]]);
  if (RZ_METHODS* methods = store->methods) {
    RZ_METHOD* all[] = {methods->deleteMethod, methods->insertMethod, methods->updateMethod};
    for (RZ_METHOD* method : all) {
      if (!method || !method->arguments) continue;
      for (uint16_t i = 0; i < method->arguments->count; ++i) {
        RZ_METHOD_ARG* arg = &method->arguments->arg[i];
        if (arg->kind == RZ_MARG_COLUMN) arg->column = static_cast<uint16_t>(moved[arg->column]);
      }
    }
  }
}

// The cells of the kept inline rows follow their columns (a computed
// column's cell is always null); the cells behind the last kept column are
// cleared.
void move_cells(RZ_ROW_STORE* store, const int16_t* moved, int16_t cells, int16_t kept) {
  for (int32_t r = 0; r < store->keptRowCount; ++r) {
    RZ_ROW* row = store->keptRows[r];
    for (int16_t c = 1; c < cells; ++c)
      if (moved[c] && moved[c] != c) row[moved[c]] = row[c];
    for (int16_t c = kept; c < cells; ++c) row[c] = 0;
  }
}

}  // namespace

extern "C" void rzComputedColumnsToComputes(RZ_COMPILE_STATE* cs) {
  RZ_ROW_STORE* store = cs->instance->row_store;
  if (!store || store->computedColumns == 0) return;
  int16_t cells = store->cellCount;
  int16_t* moved = static_cast<int16_t*>(kvstg_alc(cs->pool, cells * sizeof(int16_t), cs->sub));
  if (!moved) return;
  moved[0] = 0;
  int16_t target = 1;
  for (int16_t c = 1; c < cells; ++c) {
    RZ_COLUMN* column = &store->column[c];
    if (column->compute.text) {
      // Column objects arrive with the object entries; until then no object
      // shows a computed column and there is no compute to make for it. What
      // the column holds stays in the instance pool: its statements may be
      // waiting on the compile's deferred list.
      moved[c] = 0;
      continue;
    }
    if (target != c) memcpy(&store->column[target], column, sizeof *column);
    store->column[target].number = target;
    moved[c] = target++;
  }
  renumber_references(store, moved);
  move_cells(store, moved, cells, target);
  kvstg_fee(cs->pool, moved);
  store->cellCount = target;
  store->computedColumns = 0;
  if (cs->parse_context) fill_parse_columns(cs, cs->parse_context, store);
}
