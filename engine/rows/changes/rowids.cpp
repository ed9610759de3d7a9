// The row-identity table in a stream: written with every record marked as
// synced, and read from a partner, whose records are matched with the
// local ones by owner or take a free or the spare record.
#include <string.h>

#include "changes_local.h"
#include "rows/api/rzrowids.h"

namespace {

// At most two parties trade blobs with each other.
constexpr uint32_t kMostParties = 2;

void put(DataBlob* s, int32_t mode, uint32_t value) {
  if (mode == RZ_ROWIDS_WRITE_RAW) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    for (int i = 0; i < 4; ++i) shmi_DataBlob_addByte(s, bytes[i]);
  } else {
    shmi_DataBlob_addULong(s, value);
  }
}

bool get(DataIter* s, int32_t mode, uint32_t* value) {
  if (mode != RZ_ROWIDS_READ_RAW) return shmi_DataIter_GetULong(s, value) == SHMI_OK;
  if (shmi_DataIter_GetSize(s) - shmi_DataIter_GetCurrentPosition(s) < 4) return false;
  memcpy(value, shmi_DataIter_GetBlockPointer(s), 4);
  return shmi_DataIter_Advance(s, 4) == SHMI_OK;
}

}  // namespace

int32_t rzStateWriteRowIds(RZ_INSTANCE* in, DataBlob* s, int32_t mode) {
  RZ_ROW_ID_TABLE* table = rzRowIds(in);
  if (!table) table = rzRowIdsMake(in, 1, rzRowIdsNewHandle());
  if (!table) {
    put(s, mode, 0);
    return 1;
  }
  table->records[0].syncedCount = table->records[0].changeCount;
  put(s, mode, table->count);
  for (uint32_t k = 0; k < table->count; ++k) {
    put(s, mode, table->records[k].owner);
    put(s, mode, table->records[k].changeCount);
    put(s, mode, table->records[k].syncedCount);
  }
  for (uint32_t k = 0; k < table->count; ++k) table->records[k].syncedCount = table->records[k].changeCount;
  return 1;
}

int32_t rzStateReadRowIds(RZ_INSTANCE* in, DataIter* s, uint32_t** mapOut, int32_t mode, int32_t wasEmpty) {
  *mapOut = nullptr;
  uint32_t n;
  if (!get(s, mode, &n)) return -1;
  if (n > kMostParties) return -2;
  // Three words a record: the whole table is read before it is merged.
  if (n * 12 > shmi_DataIter_GetSize(s) - shmi_DataIter_GetCurrentPosition(s)) return -1;
  RZ_ROW_ID_RECORD theirs[kMostParties];
  for (uint32_t k = 0; k < n; ++k)
    if (!get(s, mode, &theirs[k].owner) || !get(s, mode, &theirs[k].changeCount) ||
        !get(s, mode, &theirs[k].syncedCount))
      return -1;
  auto* map = static_cast<uint32_t*>(kvstg_alc(in->pool, (n + 1) * sizeof(uint32_t), in->sub));
  if (!map) return -1;
  memset(map, 0, (n + 1) * sizeof(uint32_t));
  *mapOut = map;
  RZ_ROW_ID_TABLE* table = rzRowIds(in);
  table = rzRowIdsMake(in, n, table ? 0 : (wasEmpty ? 0 : rzRowIdsNewHandle()));
  if (!table) return -1;
  // Changes not yet handed out to the partner would be lost.
  for (uint32_t k = 0; k < table->count; ++k)
    if (table->records[k].changeCount != table->records[k].syncedCount) return -2;
  for (uint32_t k = 0; k < n; ++k) {
    int64_t found = -1, free = -1;
    for (uint32_t j = 0; j <= table->count && j < table->room; ++j) {
      if (table->records[j].owner == theirs[k].owner) {
        found = j;
        break;
      }
      if (free < 0 && table->records[j].owner == 0) free = j;
    }
    if (found >= 0) {
      map[k] = static_cast<uint32_t>(found);
      continue;
    }
    if (free >= 0) {
      table->records[free].owner = theirs[k].owner;
      table->records[free].changeCount = theirs[k].changeCount;
      table->records[free].syncedCount = theirs[k].syncedCount;
      map[k] = static_cast<uint32_t>(free);
      continue;
    }
    if (table->count >= kMostParties) return -2;
    // The spare takes the partner; a new clear spare follows it.
    const uint32_t at = table->count;
    table = rzRowIdsMake(in, at + 1, 0);
    if (!table) return -1;
    table->records[at].owner = theirs[k].owner;
    table->records[at].changeCount = theirs[k].changeCount;
    table->records[at].syncedCount = theirs[k].syncedCount;
    map[k] = at;
  }
  return 1;
}
