// The current row as the control shows it to its host and to CURRENTROW():
// counted from 1, moved to the current column's row of a detail line that
// shows more than one row.
#include "core/api/rzobjects.h"
#include "core/api/rzservices.h"
#include "rows/api/rzrowstore.h"

extern "C" RZ_COLUMN_OBJ* rzCurrentTabColumn(const RZ_INSTANCE* in) {
  const RZ_ROW_STORE* store = in->row_store;
  if (!store || store->currentColumn < 0 || store->currentColumn >= store->tabOrderCount || !store->tabOrder)
    return nullptr;
  RZ_OBJECT* o = store->tabOrder[store->currentColumn];
  return o && o->kind == RZ_OBJ_COLUMN ? reinterpret_cast<RZ_COLUMN_OBJ*>(o) : nullptr;
}

extern "C" int32_t rzGetCurrentRow(const RZ_INSTANCE* in) {
  const RZ_ROW_STORE* store = in->row_store;
  if ((in->state2 & RZ_SF2_NESTED) || !store || store->primaryCount < 1) return 0;
  const RZ_COLUMN_OBJ* c = in->rows_per_detail >= 2 ? rzCurrentTabColumn(in) : nullptr;
  return store->currentRow + (c ? c->row_in_detail : 0) + 1;
}
