// Deleting a row of the primary buffer.
#include <string.h>

#include "present/api/rzblob.h"
#include "rows/api/rzitem.h"
#include "rows/rowops/rowops_local.h"

namespace {

// Delete-buffer slots added when it is full.
constexpr int32_t kDeleteGrowth = 10;

bool appendDeleted(RZ_INSTANCE* in, RZ_ROW* row) {
  RZ_ROW_BUFFER& del = in->row_store->deleted;
  if (del.count >= del.capacity) {
    int32_t capacity = del.capacity + kDeleteGrowth;
    auto* rows = static_cast<RZ_ROW**>(kvstg_realc(in->pool, del.rows, capacity * sizeof(RZ_ROW*), in->sub));
    if (!rows)
      return false;
    memset(rows + del.capacity, 0, kDeleteGrowth * sizeof(RZ_ROW*));
    del.rows = rows;
    del.capacity = capacity;
  }
  del.rows[del.count++] = row;
  return true;
}

}  // namespace

void rzDeleteRow(RZ_INSTANCE* in, int32_t row, int32_t keepSlot) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store || row < 0 || row >= store->primaryCount || !store->primaryRows[row])
    return;
  RZ_ROW* victim = store->primaryRows[row];
  bool keep = !(rzRowTrailer(victim)->status & RZ_ROW_NEW) && store->updateTable;
  if (keep && appendDeleted(in, victim)) {
    // The update builds its delete statement from the other items.
    if (store->blobColumns)
      rzRowopsFreeBlobCells(in, victim);
  } else {
    rzRowsFreeRange(store, in->pool, store->primaryRows, row, row);
  }
  if (keepSlot) {
    store->primaryRows[row] = nullptr;
    return;
  }
  memmove(store->primaryRows + row, store->primaryRows + row + 1,
          (store->primaryCount - row - 1) * sizeof(RZ_ROW*));
  store->primaryRows[--store->primaryCount] = nullptr;
  // The cells of the moved rows learn their new row numbers.
  rzOleCellsRenumber(in, 0);
}
