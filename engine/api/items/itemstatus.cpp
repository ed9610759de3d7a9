// The status of an item or of a row, read and set from outside: setting
// it keeps or drops the items' originals and the row's flags as an update
// would see them.
#include "items_local.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzsetitem.h"

namespace {

// Drops the item's kept original; the array goes with the last one, and
// the row is unmodified again.
void drop_original(RZ_ROW_STORE* store, RZ_INSTANCE* in, RZ_ROW* row, int16_t column) {
  RZ_ROW_TRAILER* trailer = rzRowTrailer(row);
  RZ_ITEM_CELL* kept = trailer->original;
  if (!kept || kept[column] == RZ_ORIGINAL_UNCHANGED) return;
  if (kept[column]) rzItemFreeStored(store, in->pool, column, store->storageMode, kept[column]);
  kept[column] = RZ_ORIGINAL_UNCHANGED;
  if ((store->column[column].flags & RZ_COL_KEY) && store->updateTable) trailer->status &= ~RZ_ROW_KEY_CHANGED;
  for (int16_t c = 1; c < store->cellCount; ++c)
    if (kept[c] != RZ_ORIGINAL_UNCHANGED) return;
  trailer->status &= ~RZ_ROW_MODIFIED;
  kvstg_fee(in->pool, kept);
  trailer->original = nullptr;
}

void drop_all_originals(RZ_ROW_STORE* store, RZ_INSTANCE* in, RZ_ROW* row) {
  for (int16_t c = 1; c < store->cellCount && rzRowTrailer(row)->original; ++c) drop_original(store, in, row, c);
  rzRowTrailer(row)->status &= ~(RZ_ROW_MODIFIED | RZ_ROW_KEY_CHANGED);
}

// Keeps a copy of the item's current value as its original (null stays
// null) unless it keeps one already.
int32_t keep_original(RZ_ROW_STORE* store, RZ_INSTANCE* in, int16_t buffer, int32_t row, int16_t column) {
  RZ_ROW* r = nullptr;
  items_buffer_row(store, buffer, row, &r);
  const RZ_ITEM_CELL* kept = rzRowTrailer(r)->original;
  if (kept && kept[column] != RZ_ORIGINAL_UNCHANGED) return 0;
  const uint8_t type = store->column[column].type;
  // Blob cells have no copy: the original they keep is null.
  const bool copyable = type != RZ_TYPE_BLOB && type != RZ_TYPE_OLE;
  void* value = r[column] && copyable ? rzItemLoad(store, in->pool, in->sub, column, store->storageMode, r[column])
                                      : nullptr;
  void* current = value ? rzItemValueCopy(in->pool, in->sub, type, value) : nullptr;
  void* original = value ? rzItemValueCopy(in->pool, in->sub, type, value) : nullptr;
  if (value) rzItemRelease(store, in->pool, column, store->storageMode, value);
  if (!copyable) {
    // The item stays as it is; only its entry and the row's flag change.
    RZ_ROW_TRAILER* trailer = rzRowTrailer(r);
    if (!trailer->original) {
      const size_t bytes = sizeof(RZ_ITEM_CELL) * static_cast<size_t>(store->cellCount);
      trailer->original = static_cast<RZ_ITEM_CELL*>(kvstg_alc(in->pool, static_cast<DWORD>(bytes), in->sub));
      if (!trailer->original) return kNoInstance;
      for (int16_t c = 0; c < store->cellCount; ++c) trailer->original[c] = RZ_ORIGINAL_UNCHANGED;
    }
    trailer->original[column] = 0;
    trailer->status |= RZ_ROW_MODIFIED;
    return 0;
  }
  const int kind = original ? RZ_ORIGINAL_VALUE : RZ_ORIGINAL_NULL;
  const uint16_t key_changed = rzRowTrailer(r)->status & RZ_ROW_KEY_CHANGED;
  if (rzSetItemWithOriginal(in, static_cast<RZ_BUFFER>(buffer), row - 1, column, current, kind, original) != 0)
    return kNoInstance;
  // Only a key column of a control that names its update table marks the
  // key changed.
  RZ_ROW_TRAILER* trailer = rzRowTrailer(r);
  if ((store->column[column].flags & RZ_COL_KEY) && store->updateTable)
    trailer->status |= RZ_ROW_KEY_CHANGED;
  else
    trailer->status = static_cast<uint16_t>((trailer->status & ~RZ_ROW_KEY_CHANGED) | key_changed);
  return 0;
}

}  // namespace

extern "C" int32_t KVAPI rzGetItemStatus(HWND window, int32_t row, int16_t column, int16_t buffer) {
  ItemsReadFrame frame(window, row, buffer);
  if (frame.refused) return frame.refused;
  if (column < 0 || column >= frame.store->cellCount) return kBadColumn;
  return rzRowStatus(frame.store, frame.at, column);
}

extern "C" int32_t KVAPI rzSetItemStatus(HWND window, int32_t row, uint16_t column, int16_t buffer, uint16_t status) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return kNoInstance;
  if (in->row_store && in->row_store->shareOwner && in->row_store->shareOwner != window)
    return rzSetItemStatus(in->row_store->shareOwner, row, column, buffer, status);
  RzNestedScope nested(in);
  if (!nested.ok()) return kNoInstance;
  RZ_ROW_STORE* store = in->row_store;
  RZ_ROW* r = nullptr;
  if (const int32_t refused = items_buffer_row(store, buffer, row, &r)) return refused;
  if (column >= static_cast<uint16_t>(store->cellCount)) return kBadColumn;
  const auto c = static_cast<int16_t>(column);
  RZ_ROW_TRAILER* trailer = rzRowTrailer(r);
  int32_t answer = 0;
  if (c > 0) {
    if (status == RZ_NOT_MODIFIED)
      drop_original(store, in, r, c);
    else if (status == RZ_DATA_MODIFIED)
      answer = keep_original(store, in, buffer, row, c);
    else
      return kNoInstance;
  } else {
    switch (status) {
      case RZ_NOT_MODIFIED:
        drop_all_originals(store, in, r);
        break;
      case RZ_DATA_MODIFIED:
        trailer->status = static_cast<uint16_t>((trailer->status & ~RZ_ROW_NEW) | RZ_ROW_MODIFIED);
        break;
      case RZ_NEW:
        trailer->status = static_cast<uint16_t>((trailer->status & ~RZ_ROW_KEY_CHANGED) | RZ_ROW_NEW);
        break;
      case RZ_NEW_MODIFIED:
        trailer->status =
            static_cast<uint16_t>((trailer->status & ~RZ_ROW_KEY_CHANGED) | RZ_ROW_NEW | RZ_ROW_MODIFIED);
        break;
      default:
        return kNoInstance;
    }
  }
  if (answer == 0 && (in->state2 & RZ_SF2_NESTED)) rzNestedStoreBack(in);
  return answer;
}
