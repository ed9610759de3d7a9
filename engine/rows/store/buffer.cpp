// The row buffers: growth, inserting and freeing rows, emptying and
// releasing, and the inline rows a data entry keeps until the control is
// attached.
#include <string.h>

#include "rows/api/rzitem.h"
#include "rows/api/rzspill.h"
#include "rows/store/store_local.h"

// Returns 1 once there is a free slot after the count, or 0 when the array cannot grow, and then
// the buffer's fields are unchanged. Growth is at least 100 slots outside the delete buffer:
// capacity 0 becomes 100, 200 becomes 300, and 2000 becomes 2200.
int rzBufferMakeRoom(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_BUFFER buffer, const RZ_BUFFER_FIELDS* fields) {
  int32_t capacity = *fields->capacity;
  if (*fields->count < capacity)
    return 1;
  // The delete buffer takes a few rows between updates; the others grow by a
  // tenth so that long retrievals reallocate rarely.
  int32_t growth = buffer == RZ_DELETE ? 10 : capacity / 10 > 100 ? capacity / 10 : 100;
  int32_t grown = capacity + growth;
  auto* rows = static_cast<RZ_ROW**>(kvstg_realc(pool, *fields->rows, grown * sizeof(RZ_ROW*), sub));
  if (!rows)
    return 0;
  // Slots past the count are kept null, and the reallocated tail has to be cleared to hold to
  // that.
  memset(rows + capacity, 0, growth * sizeof(RZ_ROW*));
  *fields->rows = rows;
  *fields->capacity = grown;
  return 1;
}

// An index equal to the count appends. Everything that can fail comes before the shift, so a null
// return leaves the rows and the count as they were, though the capacity may have grown.
RZ_ROW* rzBufferRowInsert(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_BUFFER buffer,
                          int32_t index) {
  RZ_BUFFER_FIELDS f;
  if (!rzBufferFields(store, buffer, &f) || index < 0 || index > *f.count)
    return nullptr;
  if (!rzBufferMakeRoom(pool, sub, buffer, &f))
    return nullptr;
  RZ_ROW* row = nullptr;
  rzRowAlloc(store, pool, sub, &row, 0);
  if (!row)
    return nullptr;
  // Read only after rzBufferMakeRoom, because growth may have moved the array.
  RZ_ROW** rows = *f.rows;
  memmove(rows + index + 1, rows + index, (*f.count - index) * sizeof(RZ_ROW*));
  rows[index] = row;
  ++*f.count;
  return row;
}

RZ_ROW* rzBufferRowAppend(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_BUFFER buffer) {
  RZ_BUFFER_FIELDS f;
  if (!rzBufferFields(store, buffer, &f))
    return nullptr;
  return rzBufferRowInsert(store, pool, sub, buffer, *f.count);
}

// The range given to rzRowsFreeRange includes both ends, so index to index frees one row. With 5
// rows and index 1, three pointers move down and slot 4 is cleared.
int rzBufferRowFree(RZ_ROW_STORE* store, KVSTG_POOL* pool, RZ_BUFFER buffer, int32_t index) {
  RZ_BUFFER_FIELDS f;
  if (!rzBufferFields(store, buffer, &f) || index < 0 || index >= *f.count)
    return 0;
  RZ_ROW** rows = *f.rows;
  rzRowsFreeRange(store, pool, rows, index, index);
  memmove(rows + index, rows + index + 1, (*f.count - index - 1) * sizeof(RZ_ROW*));
  rows[--*f.count] = nullptr;
  return 1;
}

// The array and its capacity stay for reuse. An empty buffer passes the range 0 to -1, which holds
// no rows.
int rzBufferEmpty(RZ_ROW_STORE* store, KVSTG_POOL* pool, RZ_BUFFER buffer) {
  RZ_BUFFER_FIELDS f;
  if (!rzBufferFields(store, buffer, &f))
    return 0;
  rzRowsFreeRange(store, pool, *f.rows, 0, *f.count - 1);
  *f.count = 0;
  return 1;
}

// Unlike rzBufferEmpty this gives up the arrays too, so the next insert grows again from capacity
// 0.
void rzBuffersRelease(RZ_ROW_STORE* store, KVSTG_POOL* pool) {
  const RZ_BUFFER order[] = {RZ_DELETE, RZ_FILTER, RZ_PRIMARY};
  for (RZ_BUFFER buffer : order) {
    RZ_BUFFER_FIELDS f;
    rzBufferFields(store, buffer, &f);
    rzRowsFreeRange(store, pool, *f.rows, 0, *f.count - 1);
    kvstg_fee(pool, *f.rows);
    *f.rows = nullptr;
    *f.count = 0;
    *f.capacity = 0;
  }
  store->nestedRowCount = 0;
  store->rowIdentity = 0;
  // With every value gone the spill file's records are dead space.
  rzSpillFileTruncate(store);
}

// Moves the primary array itself instead of copying rows. Rows kept by an earlier call are freed
// first, since there is one place for kept rows.
void rzInlineRowsKeep(RZ_ROW_STORE* store, KVSTG_POOL* pool) {
  if (store->keptRows) {
    rzRowsFreeRange(store, pool, store->keptRows, 0, store->keptRowCount - 1);
    kvstg_fee(pool, store->keptRows);
  }
  store->keptRowCount = store->primaryCount;
  store->keptRows = store->primaryRows;
  store->primaryCount = 0;
  store->primaryCapacity = 0;
  store->primaryRows = nullptr;
}

// Appends the kept rows after those already in the primary buffer and returns how many were added.
int32_t rzInlineRowsLoad(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub) {
  int32_t first = store->primaryCount;
  RZ_ROW** kept = store->keptRows;
  for (int32_t r = 0; r < store->keptRowCount; ++r) {
    for (int16_t c = 1; c < store->cellCount; ++c) {
      const RZ_COLUMN& column = store->column[c];
      if (column.compute.text || column.type == RZ_TYPE_BLOB)
        continue;
      // The kept values are in memory form; each passes to the new row.
      void* value = reinterpret_cast<void*>(static_cast<uintptr_t>(kept[r][c]));
      // Cleared before the hand-over, or rzRowsFreeRange below would free a block that the new row
      // now owns.
      kept[r][c] = 0;
      // A result of 0 means the loader did not take the value, so it is still owned here.
      if (!rzLoadItem(store, pool, sub, first + r, c, value))
        kvstg_fee(pool, value);
    }
    rzRowsFreeRange(store, pool, kept, r, r);
  }
  kvstg_fee(pool, kept);
  store->keptRows = nullptr;
  store->keptRowCount = 0;
  return store->primaryCount - first;
}
