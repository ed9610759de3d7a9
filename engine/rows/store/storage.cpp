// Switching a store between memory and disk storage: the values of whole
// buffers, original values included, move into the spill file and back.
#include <vector>

#include "rows/api/rzitem.h"
#include "rows/api/rzspill.h"
#include "rows/store/store_local.h"

namespace {

// The entries of a row that hold values in the cell form of the storage
// mode: changed original values, then the cells, of columns 1 and up that
// are no blob or OLE columns. Calls fn(column, entry) for each non-null one.
template <typename Fn>
void forEachValueEntry(RZ_ROW_STORE* store, RZ_ROW* row, Fn fn) {
  RZ_ITEM_CELL* original = rzRowTrailer(row)->original;
  for (int16_t c = 1; original && c < store->cellCount; ++c)
    if (original[c] != RZ_ORIGINAL_UNCHANGED && original[c] != 0 && !rzCellIsPointer(store, c))
      fn(c, original[c]);
  for (int16_t c = 1; c < store->cellCount; ++c)
    if (row[c] != 0 && !rzCellIsPointer(store, c))
      fn(c, row[c]);
}

// The three buffers in the order their values move.
int bufferOrder(RZ_ROW_STORE* store, RZ_BUFFER_FIELDS (&fields)[3]) {
  const RZ_BUFFER order[] = {RZ_DELETE, RZ_PRIMARY, RZ_FILTER};
  for (int i = 0; i < 3; ++i)
    rzBufferFields(store, order[i], &fields[i]);
  return 3;
}

}  // namespace

bool rzIsBufferArray(const RZ_ROW_STORE* store, RZ_ROW** rows) {
  return rows && (rows == store->primaryRows || rows == store->deleted.rows || rows == store->filtered.rows);
}

bool rzRowSpill(RZ_ROW_STORE* store, KVSTG_POOL* pool, RZ_ROW* row) {
  // Every value is written before any entry changes, so that a failed write
  // leaves the row whole in memory.
  std::vector<uint32_t> offsets;
  bool written = true;
  forEachValueEntry(store, row, [&](int16_t c, RZ_ITEM_CELL& entry) {
    uint32_t offset = written ? rzSpillWriteValue(store, rzCellValue(entry), c) : 0;
    written = offset != 0;
    offsets.push_back(offset);
  });
  if (!written)
    return false;
  size_t i = 0;
  forEachValueEntry(store, row, [&](int16_t, RZ_ITEM_CELL& entry) {
    kvstg_fee(pool, rzCellValue(entry));
    entry = offsets[i++];
  });
  return true;
}

void rzRowLoad(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_ROW* row) {
  forEachValueEntry(store, row, [&](int16_t c, RZ_ITEM_CELL& entry) {
    entry = rzValueCell(rzItemLoad(store, pool, sub, c, RZ_STORAGE_DISK, entry));
  });
}

int32_t rzBufferSpillAll(RZ_ROW_STORE* store, KVSTG_POOL* pool, RZ_ROW** rows, int32_t count) {
  for (int32_t r = 0; r < count; ++r)
    if (rows[r] && !rzRowSpill(store, pool, rows[r]))
      return r;
  return count;
}

void rzBufferLoadAll(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_ROW** rows, int32_t count) {
  for (int32_t r = 0; r < count; ++r)
    if (rows[r])
      rzRowLoad(store, pool, sub, rows[r]);
}

void rzStorageModeSet(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, uint16_t mode) {
  if (mode == store->storageMode || (mode != RZ_STORAGE_MEMORY && mode != RZ_STORAGE_DISK))
    return;
  RZ_BUFFER_FIELDS buffers[3];
  int n = bufferOrder(store, buffers);
  if (mode == RZ_STORAGE_DISK) {
    store->storageMode = RZ_STORAGE_DISK;
    rzSpillFileOpen(store, pool, sub);
    if (store->storageMode != RZ_STORAGE_DISK)
      return;
    for (int b = 0; b < n; ++b) {
      int32_t count = *buffers[b].count;
      int32_t spilled = rzBufferSpillAll(store, pool, *buffers[b].rows, count);
      if (spilled == count)
        continue;
      // The file took only part: what went into it comes back, and the
      // store stays in memory storage.
      rzBufferLoadAll(store, pool, sub, *buffers[b].rows, spilled);
      for (int back = 0; back < b; ++back)
        rzBufferLoadAll(store, pool, sub, *buffers[back].rows, *buffers[back].count);
      rzSpillFileClose(store, pool);
      store->storageMode = RZ_STORAGE_MEMORY;
      return;
    }
    return;
  }
  // A disk store that never had its file holds no offsets.
  if (store->spillFile)
    for (int b = 0; b < n; ++b)
      rzBufferLoadAll(store, pool, sub, *buffers[b].rows, *buffers[b].count);
  rzSpillFileClose(store, pool);
  store->storageMode = RZ_STORAGE_MEMORY;
}
