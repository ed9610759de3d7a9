// Making a row store and filling its column descriptors.
#include <string.h>

#include "rows/api/rzrowstore.h"

// Builds a row store as one zeroed block with its column descriptors at the end, fills those
// descriptors, and gives access to its row buffers. Descriptor 0 stands for the row trailer, so
// real columns start at 1: a store made for 3 columns has a cellCount of 4 and accepts columns 1
// to 3.
RZ_ROW_STORE* rzRowStoreMake(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int32_t columns) {
  if (columns < 0 || columns > RZ_MAX_COLUMNS)
    return nullptr;
  DWORD size = sizeof(RZ_ROW_STORE) + (columns + 1) * sizeof(RZ_COLUMN);
  auto* store = static_cast<RZ_ROW_STORE*>(kvstg_alc(pool, size, sub));
  if (!store)
    return nullptr;
  memset(store, 0, size);
  store->cellCount = static_cast<int16_t>(columns + 1);
  store->levelCount = 1;
  store->sourceKind = RZ_SOURCE_NONE;
  store->currentRow = -1;
  store->currentColumn = -1;
  store->column[0].type = RZ_TYPE_TRAILER;
  store->column[0].length = RZ_TRAILER_SIZE;
  return store;
}

int rzRowStoreSetColumn(RZ_ROW_STORE* store, int16_t c, const RZ_COLUMN* column) {
  if (c < 1 || c >= store->cellCount)
    return 0;
  store->column[c] = *column;
  // Column 0 gathers this flag from the columns; setting a column again without it does not clear
  // it there.
  if (column->flags & RZ_COL_CRITERIA_DIALOG)
    store->column[0].flags |= RZ_COL_CRITERIA_DIALOG;
  return 1;
}

// Hands out pointers to the store's own fields, so writes through them change the store.
int rzBufferFields(RZ_ROW_STORE* store, RZ_BUFFER buffer, RZ_BUFFER_FIELDS* fields) {
  switch (buffer) {
    case RZ_PRIMARY:
      *fields = {&store->primaryCount, &store->primaryCapacity, &store->primaryRows};
      return 1;
    case RZ_DELETE:
      *fields = {&store->deleted.count, &store->deleted.capacity, &store->deleted.rows};
      return 1;
    case RZ_FILTER:
      *fields = {&store->filtered.count, &store->filtered.capacity, &store->filtered.rows};
      return 1;
  }
  return 0;
}
