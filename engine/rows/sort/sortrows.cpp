// The sort of the primary buffer by the store's sort keys, without
// redisplay: heap sort, the huge form beyond 16000 rows, or the same heap
// sort over entries of the rows' key values.
#include <string.h>

#include <new>
#include <vector>

#include "core/api/rzeval.h"
#include "present/api/rznested.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsort.h"
#include "shheapsort.h"
#include "sort_local.h"

namespace {

constexpr int32_t kPlainSortLimit = 16000;

// A key switched to a direct kind.
struct DirectKey {
  uint16_t kind;
  uint8_t descending;
  int16_t column;
};
using DirectKeys = std::vector<DirectKey>;

// One key's item in an entry: a copy of its value when that fits beside
// the tag, else the item's address.
struct Slot {
  enum : uint8_t { kCopy, kAddress, kNull };
  unsigned char bytes[15];
  uint8_t tag;
};
static_assert(sizeof(Slot) == 16, "a slot is a value of up to 15 bytes and its tag");

void fill(Slot& slot, uint16_t kind, const void* item) {
  memset(&slot, 0, sizeof slot);
  if (!item) {
    slot.tag = Slot::kNull;
    return;
  }
  const size_t size = rzSortDirectValueSize(kind, item);
  if (size <= sizeof slot.bytes) {
    memcpy(slot.bytes, item, size);
    slot.tag = Slot::kCopy;
  } else {
    memcpy(slot.bytes, &item, sizeof item);
    slot.tag = Slot::kAddress;
  }
}

const void* value(const Slot& slot) {
  if (slot.tag == Slot::kCopy) return slot.bytes;
  if (slot.tag == Slot::kNull) return nullptr;
  const void* item;
  memcpy(&item, slot.bytes, sizeof item);
  return item;
}

// An entry of the sort: the row and its key slots.
template <size_t K>
struct Entry {
  RZ_ROW* row;
  Slot slots[K];
};

// The most keys an entry holds; more keys go the way of the row comparison.
constexpr size_t kMaxEntryKeys = 4;

template <size_t K>
bool entry_less(const DirectKeys& keys, const Entry<K>& a, const Entry<K>& b) {
  for (size_t k = 0; k < K; ++k)
    if (int r = rzSortDirectCompare(keys[k].kind, keys[k].descending, value(a.slots[k]), value(b.slots[k])))
      return r < 0;
  return false;
}

template <size_t K>
void sort_entries(RZ_INSTANCE* in, RZ_ROW_STORE* store, const DirectKeys& keys) {
  const int32_t n = store->primaryCount;
  std::vector<Entry<K>> entries(static_cast<size_t>(n));
  for (int32_t r = 0; r < n; ++r) {
    Entry<K>& entry = entries[static_cast<size_t>(r)];
    RZ_ROW* row = store->primaryRows[r];
    entry.row = row;
    // In memory storage a loaded item is the stored value: nothing to hand
    // back.
    for (size_t k = 0; k < K; ++k)
      fill(entry.slots[k], keys[k].kind,
           rzItemLoad(store, in->pool, in->sub, keys[k].column, RZ_STORAGE_MEMORY, row[keys[k].column]));
  }
  sh_heap_sort_values(
      entries.data(), n, [&keys](const Entry<K>& a, const Entry<K>& b) { return entry_less(keys, a, b); },
      [](const Entry<K>& entry) { __builtin_prefetch(&entry); });
  for (int32_t r = 0; r < n; ++r) store->primaryRows[r] = entries[static_cast<size_t>(r)].row;
}

// Rows held in memory whose keys all read stored items are sorted as
// entries made once per row, the row beside its keys' values (copied when
// they are small, as the texts of a char column mostly are), by the same
// heap sort over the entries themselves: a comparison reads neither the
// rows nor the loader, and mostly no memory beyond two neighbouring
// entries. The entries compare as rzTableSortCmp compares the rows, so the
// order is the same. False when the keys or the storage do not allow it, or
// the entries find no memory.
bool sort_by_entries(RZ_INSTANCE* in, RZ_ROW_STORE* store) {
  if (store->storageMode != RZ_STORAGE_MEMORY) return false;
  const RZ_SORT_KEYS* keys = store->sortKeys;
  try {
    DirectKeys direct;
    for (uint16_t i = 0; i < keys->count; ++i) {
      const RZ_STATEMENT* s = keys->keys[i].statement;
      if (!s) continue;
      if (!rzSortIsDirect(s->kind)) return false;
      direct.push_back({s->kind, keys->keys[i].descending, rzSortDirectColumn(s)});
    }
    switch (direct.size()) {
      case 1: sort_entries<1>(in, store, direct); return true;
      case 2: sort_entries<2>(in, store, direct); return true;
      case 3: sort_entries<3>(in, store, direct); return true;
      case kMaxEntryKeys: sort_entries<kMaxEntryKeys>(in, store, direct); return true;
      default: return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

extern "C" void rzSortPointers(void* param, void** items, int32_t count, int32_t primary_rows,
                               SH_COMPARE_PARAM_FN compare) {
  if (primary_rows <= kPlainSortLimit)
    sh_heapsort_param(param, items, count, compare);
  else
    sh_hugeheapsort_param(param, items, count, compare);
}

extern "C" int rzSortRows(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in ? in->row_store : nullptr;
  if (!store || !store->sortKeys || store->sortKeys->count == 0 || store->primaryCount == 0) return 0;
  // The children bound to rows by their place are made again for the
  // rows' new places.
  if (in->state2 & RZ_SF2_HAS_NESTED) rzNestedRowsRelease(in);
  rzSortKeysFastPath(store, store->sortKeys);
  if (!sort_by_entries(in, store)) {
    RZ_EVAL_CONTEXT context{in, 0, store};
    rzSortPointers(&context, reinterpret_cast<void**>(store->primaryRows), store->primaryCount,
                   store->primaryCount, rzTableSortCmp);
  }
  rzSortKeysRestore(store->sortKeys);
  return 1;
}
