// Rows: allocation with their level records, freeing, and row status.
#include <string.h>

#include "core/api/rzinstance.h"
#include "present/api/rznested.h"
#include "present/api/rzblob.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowrelease.h"
#include "rows/store/store_local.h"

namespace {

void* zeroed(KVSTG_POOL* pool, DWORD size, KVSTG_SUBPOOL* sub) {
  void* block = kvstg_alc(pool, size, sub);
  if (block)
    memset(block, 0, size);
  return block;
}

int16_t levelSlots(const RZ_ROW_STORE* store) { return store->levelCount > 0 ? store->levelCount : 1; }

}  // namespace

bool rzCellIsPointer(const RZ_ROW_STORE* store, int16_t column) {
  uint8_t type = store->column[column].type;
  return column == 0 || type == RZ_TYPE_BLOB || type == RZ_TYPE_OLE;
}

RZ_ROW* rzRowMake(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int16_t levels) {
  DWORD cells = static_cast<DWORD>(store->cellCount) * sizeof(RZ_ITEM_CELL);
  auto* row = static_cast<RZ_ROW*>(zeroed(pool, cells + RZ_TRAILER_SIZE, sub));
  if (!row)
    return nullptr;
  int16_t slots = levelSlots(store);
  auto* level = static_cast<RZ_ROW_LEVEL**>(zeroed(pool, slots * sizeof(RZ_ROW_LEVEL*), sub));
  bool made = level != nullptr;
  DWORD levelSize = sizeof(RZ_ROW_LEVEL) + store->rowShape.groupLevels * sizeof(RZ_AGGR_RESULTS*);
  for (int16_t i = 0; made && i < levels && i < slots; ++i) {
    level[i] = static_cast<RZ_ROW_LEVEL*>(zeroed(pool, levelSize, sub));
    if (!level[i]) {
      made = false;
      break;
    }
    level[i]->height = store->rowShape.height;
    level[i]->window = store->rowShape.window;
  }
  if (!made) {
    for (int16_t i = 0; level && i < slots; ++i)
      kvstg_fee(pool, level[i]);
    kvstg_fee(pool, level);
    kvstg_fee(pool, row);
    return nullptr;
  }
  auto* trailer = reinterpret_cast<RZ_ROW_TRAILER*>(row + store->cellCount);
  trailer->levels = level;
  trailer->identity = ++store->rowIdentity;
  row[0] = static_cast<RZ_ITEM_CELL>(reinterpret_cast<uintptr_t>(trailer));
  return row;
}

void rzRowAlloc(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_ROW** rows, int32_t index) {
  rows[index] = rzRowMake(store, pool, sub, levelSlots(store));
}

void rzRowFree(RZ_ROW_STORE* store, KVSTG_POOL* pool, RZ_ROW** rows, int32_t row) {
  RZ_ROW_TRAILER* trailer = rzRowTrailer(rows[row]);
  if (trailer->levels) {
    for (int16_t i = 0; i < levelSlots(store); ++i) {
      RZ_ROW_LEVEL* level = trailer->levels[i];
      if (!level)
        continue;
      // The control a record belongs to releases its cached aggregates; a
      // record of a control whose window is gone is left to the pool. A
      // record without a window was made before the control was attached.
      if (level->window) {
        RZ_INSTANCE* owner = rzInstanceFromWindow(level->window);
        if (!owner)
          continue;
        if (owner->group_count > 0)
          rzRowAggrCacheFree(owner, level, row);
        if (level->nested)
          rzNestedDataRelease(owner, level);
      }
      kvstg_fee(pool, level);
    }
    kvstg_fee(pool, trailer->levels);
    trailer->levels = nullptr;
  }
  if (trailer->original) {
    for (int16_t c = 1; c < store->cellCount; ++c)
      if (trailer->original[c] != RZ_ORIGINAL_UNCHANGED)
        rzItemFreeStored(store, pool, c, store->storageMode, trailer->original[c]);
    kvstg_fee(pool, trailer->original);
    trailer->original = nullptr;
  }
}

void rzRowsFreeRange(RZ_ROW_STORE* store, KVSTG_POOL* pool, RZ_ROW** rows, int32_t first, int32_t last) {
  for (int32_t r = first; r <= last; ++r) {
    if (!rows[r])
      continue;
    rzRowFree(store, pool, rows, r);
    for (int16_t c = 1; c < store->cellCount; ++c) {
      // A blob or OLE cell gives up its OLE control and temporary file
      // before its record goes.
      const uint8_t type = store->column[c].type;
      if ((type == RZ_TYPE_BLOB || type == RZ_TYPE_OLE) && rows[r][c]) {
        RZ_OLE_CELL* cell = rzOleCellOf(rows[r][c]);
        rzOleCellFree(cell->instance, cell);
      }
      rzItemFreeStored(store, pool, c, store->storageMode, rows[r][c]);
    }
    kvstg_fee(pool, rows[r]);
    rows[r] = nullptr;
  }
}

RZ_ROW_STATUS rzRowStatus(const RZ_ROW_STORE* store, const RZ_ROW* row, int16_t column) {
  const RZ_ROW_TRAILER* trailer = rzRowTrailer(row);
  bool isNew = trailer->status & RZ_ROW_NEW;
  bool modified = trailer->status & RZ_ROW_MODIFIED;
  if (column == 0)
    return isNew ? (modified ? RZ_NEW_MODIFIED : RZ_NEW) : (modified ? RZ_DATA_MODIFIED : RZ_NOT_MODIFIED);
  if (column < 0 || column >= store->cellCount)
    return RZ_NOT_MODIFIED;
  if (isNew)
    return modified && row[column] != 0 ? RZ_DATA_MODIFIED : RZ_NOT_MODIFIED;
  return trailer->original && trailer->original[column] != RZ_ORIGINAL_UNCHANGED ? RZ_DATA_MODIFIED
                                                                                 : RZ_NOT_MODIFIED;
}
