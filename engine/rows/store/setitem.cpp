// Changing items as edits do, keeping the retrieved value of each changed
// item as its original, in the share owner's store for a sharing control.
#include <string.h>

#include "core/api/rzinstance.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowids.h"
#include "rows/api/rzsetitem.h"
#include "rows/api/rzspill.h"
#include "rows/store/store_local.h"

namespace {

// The instance whose store holds the control's rows: outside query mode a
// sharing control's share owner; null when that owner is gone.
RZ_INSTANCE* rowsInstance(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store || !store->shareOwner || (in->state1 & RZ_SF1_QUERY_MODE))
    return in;
  return rzInstanceFromWindow(store->shareOwner);
}

// A copy of the block in the owner's pool; the block is freed in its own.
void* moveToPool(RZ_INSTANCE* from, RZ_INSTANCE* to, void* block) {
  if (!block)
    return nullptr;
  DWORD size = kvstg_sz(from->pool, block);
  void* copy = kvstg_alc(to->pool, size, to->sub);
  if (copy)
    memcpy(copy, block, size);
  kvstg_fee(from->pool, block);
  return copy;
}

// Puts the value block into the original slot of the column in the cell
// form of the storage mode. When the spill file takes no more the store
// returns to memory storage, as a failed item write does.
void originalStore(RZ_ROW_STORE* store, KVSTG_POOL* pool, RZ_ITEM_CELL* original, int16_t column, void* value) {
  original[column] = 0;
  if (value && store->storageMode == RZ_STORAGE_DISK && !rzCellIsPointer(store, column)) {
    if (RZ_ITEM_CELL offset = rzSpillWriteValue(store, value, column)) {
      original[column] = offset;
      kvstg_fee(pool, value);
      return;
    }
    rzStorageModeSet(store, pool, nullptr, RZ_STORAGE_MEMORY);
  }
  original[column] = rzValueCell(value);
}

// The original an edit keeps: the retrieved value on the first change, or
// the one given.
constexpr int kEditOriginal = -1;

// Sets the item; kind is kEditOriginal or an RZ_ORIGINAL_* of a change that
// says what the original is.
int setItem(RZ_INSTANCE* in, RZ_BUFFER buffer, int32_t row, int16_t column, void* value, void* original,
            int kind = kEditOriginal) {
  RZ_INSTANCE* owner = rowsInstance(in);
  RZ_ROW_STORE* store = owner ? owner->row_store : nullptr;
  RZ_BUFFER_FIELDS f;
  if (!store || !rzBufferFields(store, buffer, &f) || row < 0 || row >= *f.count || column < 1 ||
      column >= store->cellCount) {
    kvstg_fee(in->pool, value);
    kvstg_fee(in->pool, original);
    return 1;
  }
  if (owner != in) {
    value = moveToPool(in, owner, value);
    original = moveToPool(in, owner, original);
  }
  KVSTG_POOL* pool = owner->pool;
  RZ_ROW** rows = *f.rows;
  RZ_ROW* r = rows[row];
  RZ_ROW_TRAILER* trailer = rzRowTrailer(r);
  bool isNew = trailer->status & RZ_ROW_NEW;
  if (!isNew && (store->column[column].flags & RZ_COL_KEY))
    trailer->status |= RZ_ROW_KEY_CHANGED;
  if ((kind != kEditOriginal || !isNew) && !trailer->original) {
    DWORD size = static_cast<DWORD>(store->cellCount) * sizeof(RZ_ITEM_CELL);
    trailer->original = static_cast<RZ_ITEM_CELL*>(kvstg_alc(pool, size, owner->sub));
    if (!trailer->original) {
      kvstg_fee(pool, value);
      kvstg_fee(pool, original);
      return 1;
    }
    memset(trailer->original, 0xFF, size);
  }
  if (kind != kEditOriginal) {
    // A change that brings its original: the entry is replaced (or left
    // for none) and the item's value goes.
    RZ_ITEM_CELL& entry = trailer->original[column];
    if (kind != RZ_ORIGINAL_NONE) {
      if (entry != RZ_ORIGINAL_UNCHANGED)
        rzItemFreeStored(store, pool, column, store->storageMode, entry);
      entry = 0;
      if (kind == RZ_ORIGINAL_VALUE)
        originalStore(store, pool, trailer->original, column, original);
      else
        kvstg_fee(pool, original);
    } else {
      kvstg_fee(pool, original);
    }
    rzItemFreeStored(store, pool, column, store->storageMode, r[column]);
  } else if (!isNew && original) {
    // An explicit original replaces whatever was kept; the item's value
    // goes.
    if (trailer->original[column] != RZ_ORIGINAL_UNCHANGED)
      rzItemFreeStored(store, pool, column, store->storageMode, trailer->original[column]);
    originalStore(store, pool, trailer->original, column, original);
    rzItemFreeStored(store, pool, column, store->storageMode, r[column]);
  } else if (!isNew && trailer->original[column] == RZ_ORIGINAL_UNCHANGED) {
    // The first change: the retrieved value, in its cell form, becomes
    // the original.
    trailer->original[column] = r[column];
  } else {
    rzItemFreeStored(store, pool, column, store->storageMode, r[column]);
    kvstg_fee(pool, original);
  }
  r[column] = 0;
  trailer->status |= RZ_ROW_MODIFIED;
  rzItemStore(store, pool, store->storageMode, rows, row, column, value);
  ++trailer->changes;
  rzRowIdsNoteChange(owner, r);
  return 0;
}

}  // namespace

void rzSetItemValue(RZ_INSTANCE* instance, int32_t row, int16_t column, void* value) {
  setItem(instance, RZ_PRIMARY, row, column, value, nullptr);
}

int rzSetBufferItemValue(RZ_INSTANCE* instance, RZ_BUFFER buffer, int32_t row, int16_t column, void* value,
                         void* original) {
  return setItem(instance, buffer, row, column, value, original);
}

int rzSetItemWithOriginal(RZ_INSTANCE* instance, RZ_BUFFER buffer, int32_t row, int16_t column, void* value,
                          int kind, void* original) {
  if (kind != RZ_ORIGINAL_NONE && kind != RZ_ORIGINAL_NULL && kind != RZ_ORIGINAL_VALUE)
    kind = RZ_ORIGINAL_NONE;
  return setItem(instance, buffer, row, column, value, original, kind);
}
