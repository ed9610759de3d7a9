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

// The bytes of a row's block, and freeing the level parts that lie outside.
struct RowExtent {
  const char* start;
  const char* end;
  explicit RowExtent(const RZ_ROW* row)
      : start(reinterpret_cast<const char*>(row)), end(start + kvstg_sz(nullptr, row)) {}
  bool holds(const void* part) const {
    auto* p = static_cast<const char*>(part);
    return p >= start && p < end;
  }
  void freePart(KVSTG_POOL* pool, void* part) const {
    if (part && !holds(part))
      kvstg_fee(pool, part);
  }
};

}  // namespace

bool rzRowHolds(const RZ_ROW* row, const void* part) { return RowExtent(row).holds(part); }

void rzRowPartFree(KVSTG_POOL* pool, const RZ_ROW* row, void* part) { RowExtent(row).freePart(pool, part); }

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
  const RowExtent extent(row);
  const DWORD old = static_cast<DWORD>(extent.end - extent.start);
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
    return extent.holds(part) ? static_cast<void*>(static_cast<char*>(part) + shift) : part;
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
    const RowExtent extent(rows[row]);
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
      // The group-break record of a control without groups is the record's
      // alone.
      kvstg_fee(pool, level->groupBreak);
      level->groupBreak = nullptr;
      extent.freePart(pool, level);
    }
    extent.freePart(pool, trailer->levels);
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
  const int16_t cells = store->cellCount;
  bool oleCells = false;
  for (int16_t c = 1; c < cells; ++c)
    oleCells |= store->column[c].type == RZ_TYPE_BLOB || store->column[c].type == RZ_TYPE_OLE;
  // A row's block is made before most of its values and they follow it in
  // memory: freeing the block first lets the heap merge each value into what
  // was freed just before it. The cells are copied out for that, when few.
  constexpr int16_t kCopiedCells = 64;
  RZ_ITEM_CELL copied[kCopiedCells];
  OwnerLookup lookup;
  for (int32_t r = first; r <= last; ++r) {
    RZ_ROW* row = rows[r];
    if (!row)
      continue;
    freeRowParts(store, pool, rows, r, lookup);
    // A blob or OLE cell gives up its OLE control and temporary file before
    // its record goes.
    for (int16_t c = 1; oleCells && c < cells; ++c) {
      const uint8_t type = store->column[c].type;
      if ((type == RZ_TYPE_BLOB || type == RZ_TYPE_OLE) && row[c]) {
        RZ_OLE_CELL* cell = rzOleCellOf(row[c]);
        rzOleCellFree(cell->instance, cell);
        lookup.valid = false;
      }
    }
    const RZ_ITEM_CELL* values = row;
    if (cells <= kCopiedCells) {
      memcpy(copied, row, cells * sizeof(RZ_ITEM_CELL));
      values = copied;
      kvstg_fee(pool, row);
    }
    for (int16_t c = 1; c < cells; ++c)
      if (rzCellHoldsBlock(store, store->storageMode, c, values[c]))
        kvstg_fee(pool, rzCellValue(values[c]));
    if (values == row)
      kvstg_fee(pool, row);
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
