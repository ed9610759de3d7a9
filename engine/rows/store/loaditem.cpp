// Storing a produced item into the primary buffer, appending its row.
#include "core/api/rzinstance.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowids.h"
#include "rows/api/rzshare.h"
#include "rows/store/store_local.h"

namespace {

// Appends an empty row at the end of the primary buffer, placed below the
// previous row unless it continues that row's line of rows across.
bool appendRow(RZ_INSTANCE* owner, RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub) {
  RZ_BUFFER_FIELDS f;
  rzBufferFields(store, RZ_PRIMARY, &f);
  if (!rzBufferMakeRoom(pool, sub, RZ_PRIMARY, &f))
    return false;
  RZ_ROW* row = rzRowMake(store, pool, sub, 1);
  if (!row)
    return false;
  int32_t index = store->primaryCount;
  RZ_ROW_LEVEL* level = rzRowTrailer(row)->levels[0];
  if (index > 0) {
    int32_t across = store->rowShape.across > 0 ? store->rowShape.across : 1;
    const RZ_ROW_LEVEL* above = rzRowTrailer(store->primaryRows[index - 1])->levels[0];
    level->top = above->top + (index % across == 0 ? level->height : 0);
  }
  store->primaryRows[index] = row;
  store->primaryCount = index + 1;
  // The controls presenting these rows take the grown buffer at once, so
  // that none paints from a row array the growth released, and the row
  // gets their level records.
  if (store->shareList && owner && owner->row_store == store)
    rzShareRowInserted(owner, index);
  // UNFINISHED: a nested child's parent counts the row and nested sharing
  // children get the grown array, once nested reports exist.
  return true;
}

}  // namespace

int rzLoadItemOwned(RZ_INSTANCE* owner, RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int32_t row,
                    int16_t column, void* value) {
  if (row < 0 || row > store->primaryCount || column < 1 || column >= store->cellCount)
    return 0;
  if (row == store->primaryCount && !appendRow(owner, store, pool, sub))
    return 0;
  if (rzValueStaysInCell(store, store->storageMode, column, value))
    store->primaryRows[row][column] = rzValueCell(value);
  else
    rzItemStore(store, pool, store->storageMode, store->primaryRows, row, column, value);
  ++rzRowTrailer(store->primaryRows[row])->changes;
  // The control holding the rows keeps the row-identity table.
  if (owner)
    rzRowIdsNoteChange(owner, store->primaryRows[row]);
  return 1;
}

int rzLoadItem(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int32_t row, int16_t column,
               void* value) {
  return rzLoadItemOwned(rzInstanceFromWindow(store->rowShape.window), store, pool, sub, row, column, value);
}
