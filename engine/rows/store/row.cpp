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

namespace {

// Where the parts of a row's block lie: the cells, the trailer, then the
// level array and the level records made with the row, so that a row takes
// one block. Level arrays and records made later (by sharing controls) are
// blocks of their own.
struct RowBlock {
  DWORD array;    // offset of the level array
  DWORD records;  // offset of the first level record
  DWORD stride;   // bytes of a level record, rounded to 4
  DWORD size;
};

RowBlock rowBlock(const RZ_ROW_STORE* store, int16_t cells, int16_t slots, int16_t levels) {
  RowBlock b;
  b.array = (static_cast<DWORD>(cells) * sizeof(RZ_ITEM_CELL) + RZ_TRAILER_SIZE + 3) & ~3u;
  b.records = b.array + slots * sizeof(RZ_ROW_LEVEL*);
  b.stride = (sizeof(RZ_ROW_LEVEL) + store->rowShape.groupLevels * sizeof(RZ_AGGR_RESULTS*) + 3) & ~3u;
  b.size = b.records + (levels < slots ? levels : slots) * b.stride;
  return b;
}

// The trailer after `cells` cells, and cell 0 pointing to it.
RZ_ROW_TRAILER* placeTrailer(RZ_ROW* row, int16_t cells) {
  auto* trailer = reinterpret_cast<RZ_ROW_TRAILER*>(row + cells);
  row[0] = static_cast<RZ_ITEM_CELL>(reinterpret_cast<uintptr_t>(trailer));
  return trailer;
}

}  // namespace

bool rzRowHolds(const RZ_ROW* row, const void* part) {
  auto* p = static_cast<const char*>(part);
  auto* start = reinterpret_cast<const char*>(row);
  return p >= start && p < start + kvstg_sz(nullptr, row);
}

void rzRowPartFree(KVSTG_POOL* pool, const RZ_ROW* row, void* part) {
  if (part && !rzRowHolds(row, part))
    kvstg_fee(pool, part);
}

RZ_ROW* rzRowMake(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int16_t levels) {
  const int16_t slots = levelSlots(store);
  const RowBlock b = rowBlock(store, store->cellCount, slots, levels);
  auto* row = static_cast<RZ_ROW*>(zeroed(pool, b.size, sub));
  if (!row)
    return nullptr;
  char* base = reinterpret_cast<char*>(row);
  auto* level = reinterpret_cast<RZ_ROW_LEVEL**>(base + b.array);
  for (int16_t i = 0; i < levels && i < slots; ++i) {
    level[i] = reinterpret_cast<RZ_ROW_LEVEL*>(base + b.records + i * b.stride);
    level[i]->height = store->rowShape.height;
    level[i]->window = store->rowShape.window;
  }
  RZ_ROW_TRAILER* trailer = placeTrailer(row, store->cellCount);
  trailer->levels = level;
  trailer->identity = ++store->rowIdentity;
  return row;
}

RZ_ROW* rzRowWiden(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_ROW* row) {
  const int16_t cells = store->cellCount;
  const DWORD old = kvstg_sz(pool, row);
  // The parts behind the trailer move as they are, four bytes further on.
  const DWORD tail = old - rowBlock(store, cells, 0, 0).array;
  const DWORD at = rowBlock(store, cells + 1, 0, 0).array;
  auto* wider = static_cast<RZ_ROW*>(kvstg_alc(pool, at + tail, sub));
  if (!wider)
    return nullptr;
  memcpy(wider, row, cells * sizeof(RZ_ITEM_CELL));
  wider[cells] = 0;
  RZ_ROW_TRAILER* trailer = placeTrailer(wider, cells + 1);
  memcpy(trailer, rzRowTrailer(row), RZ_TRAILER_SIZE);
  memcpy(reinterpret_cast<char*>(wider) + at, reinterpret_cast<char*>(row) + old - tail, tail);
  const intptr_t shift = reinterpret_cast<char*>(wider) - reinterpret_cast<char*>(row) + 4;
  auto moved = [&](void* part) {
    return rzRowHolds(row, part) ? static_cast<void*>(static_cast<char*>(part) + shift) : part;
  };
  if (trailer->levels) {
    trailer->levels = static_cast<RZ_ROW_LEVEL**>(moved(trailer->levels));
    for (int16_t i = 0; i < levelSlots(store); ++i)
      if (trailer->levels[i])
        trailer->levels[i] = static_cast<RZ_ROW_LEVEL*>(moved(trailer->levels[i]));
  }
  kvstg_fee(pool, row);
  return wider;
}

void rzRowAlloc(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_ROW** rows, int32_t index) {
  rows[index] = rzRowMake(store, pool, sub, levelSlots(store));
}

namespace {

// The control of the last level record's window. Rows of one store name the
// same few windows, so a run of rows looks each up once; the answer is kept
// only while nothing but freeing ran since, which could end a control.
struct OwnerLookup {
  HWND window = nullptr;
  RZ_INSTANCE* owner = nullptr;
  bool valid = false;
  RZ_INSTANCE* of(HWND w) {
    if (!valid || w != window) {
      window = w;
      owner = rzInstanceFromWindow(w);
      valid = true;
    }
    return owner;
  }
};

void freeRowParts(RZ_ROW_STORE* store, KVSTG_POOL* pool, RZ_ROW** rows, int32_t row, OwnerLookup& lookup) {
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
        RZ_INSTANCE* owner = lookup.of(level->window);
        if (!owner)
          continue;
        if (owner->group_count > 0) {
          rzRowAggrCacheFree(owner, level, row);
          lookup.valid = false;
        }
        if (level->nested) {
          rzNestedDataRelease(owner, level);
          lookup.valid = false;
        }
      }
      rzRowPartFree(pool, rows[row], level);
    }
    rzRowPartFree(pool, rows[row], trailer->levels);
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

}  // namespace

void rzRowFree(RZ_ROW_STORE* store, KVSTG_POOL* pool, RZ_ROW** rows, int32_t row) {
  OwnerLookup lookup;
  freeRowParts(store, pool, rows, row, lookup);
}

void rzRowsFreeRange(RZ_ROW_STORE* store, KVSTG_POOL* pool, RZ_ROW** rows, int32_t first, int32_t last) {
  OwnerLookup lookup;
  for (int32_t r = first; r <= last; ++r) {
    if (!rows[r])
      continue;
    freeRowParts(store, pool, rows, r, lookup);
    for (int16_t c = 1; c < store->cellCount; ++c) {
      // A blob or OLE cell gives up its OLE control and temporary file
      // before its record goes.
      const uint8_t type = store->column[c].type;
      if ((type == RZ_TYPE_BLOB || type == RZ_TYPE_OLE) && rows[r][c]) {
        RZ_OLE_CELL* cell = rzOleCellOf(rows[r][c]);
        rzOleCellFree(cell->instance, cell);
        lookup.valid = false;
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
