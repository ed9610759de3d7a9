// Storing a reselected row: the database's values replace the items of the
// columns read, and the row forgets its changes.
#include "core/api/rzattrs.h"
#include "rows/api/rzfetch.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzreselect.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzshare.h"
#include "rows/reselect/reselect_local.h"

namespace {

// The row keeps no originals any more: it reads as retrieved (a new row
// stays new).
void forget_changes(RZ_ROW_STORE* s, KVSTG_POOL* pool, RZ_ROW_TRAILER* trailer) {
  trailer->status &= static_cast<uint16_t>(~(RZ_ROW_MODIFIED | RZ_ROW_KEY_CHANGED));
  if (!trailer->original) return;
  for (int16_t c = 1; c < s->cellCount; ++c)
    if (trailer->original[c] != RZ_ORIGINAL_UNCHANGED)
      rzItemFreeStored(s, pool, c, s->storageMode, trailer->original[c]);
  kvstg_fee(pool, trailer->original);
  trailer->original = nullptr;
}

}  // namespace

extern "C" int rzReselectStore(RZ_INSTANCE* in, RZ_DB_CURSOR* cursor, int32_t row) {
  RZ_ROW_STORE* s = in->row_store;
  RZ_ROW** rows = s->primaryRows;
  RZ_ROW_TRAILER* trailer = rzRowTrailer(rows[row]);
  SH_LIST* columns = cursor->transaction->columns;
  int16_t c = 1;
  for (SH_LIST_NODE* n = columns ? columns->first : nullptr; n; n = n == columns->last ? nullptr : n->next) {
    while (c < s->cellCount && !reselect::reads(s->column[c])) ++c;
    if (c >= s->cellCount) break;
    const auto* d = static_cast<const DBI_COLUMN*>(n->item);
    void* value = d->valuebuffer ? rzFetchValue(in, &s->column[c], d) : nullptr;
    rzItemFreeStored(s, in->pool, c, s->storageMode, rows[row][c]);
    rows[row][c] = 0;
    rzItemStore(s, in->pool, s->storageMode, rows, row, c, value);
    // The cell being edited shows what the database holds now.
    rzShareCurrentCellReload(in, row, c);
    // UNFINISHED: the row's entry of the control's change-state table counts
    // the change too, once that table exists.
    ++trailer->changes;
    ++c;
  }
  forget_changes(s, in->pool, trailer);
  // UNFINISHED: aggregates, groups and layout follow the changed row
  // (rzRecalcAfterItemChange) once the row data's recalculation exists.
  rzReevalComputes(in);
  return 1;
}
