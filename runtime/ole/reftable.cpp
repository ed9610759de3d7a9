// The OLE layer's pointer tables: 1-based, allocated from a pool, the
// capacity rounded up to a multiple of the growth step, new slots zeroed.
#include <string.h>

#include "ole/api/kvroiapp.h"

namespace {

bool grow_to(QMCPPREFTABLE* table, int32_t needed) {
  if (needed <= table->capacity) return true;
  const int32_t step = table->growth > 0 ? table->growth : KVROI_REFTABLE_GROWTH;
  const int32_t capacity = (needed + step - 1) / step * step;
  auto* items = static_cast<void**>(
      kvstg_realc(table->pool, table->items, static_cast<DWORD>(capacity * sizeof(void*)), table->sub));
  if (items == nullptr) return false;
  memset(items + table->capacity, 0, (capacity - table->capacity) * sizeof(void*));
  table->items = items;
  table->capacity = capacity;
  return true;
}

}  // namespace

QMCPPREFTABLE* KVROI_RefTableNew(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub) {
  auto* table = static_cast<QMCPPREFTABLE*>(kvstg_alc(pool, sizeof(QMCPPREFTABLE), sub));
  if (table == nullptr) return nullptr;
  *table = QMCPPREFTABLE{pool, sub, 0, 0, KVROI_REFTABLE_GROWTH, nullptr};
  return table;
}

void KVROI_RefTableDelete(QMCPPREFTABLE* table) {
  if (table == nullptr) return;
  kvstg_fee(table->pool, table->items);
  kvstg_fee(table->pool, table);
}

int32_t KVROI_RefTableSet(QMCPPREFTABLE* table, int32_t index, void* item) {
  if (index < 1 || !grow_to(table, index)) return 0;
  table->items[index - 1] = item;
  if (index > table->count) table->count = index;
  return index;
}

int32_t KVROI_RefTableInsert(QMCPPREFTABLE* table, int32_t index, void* item) {
  if (index < 1 || index > table->count) return KVROI_RefTableSet(table, table->count + 1, item);
  if (!grow_to(table, table->count + 1)) return 0;
  memmove(table->items + index, table->items + index - 1, (table->count - index + 1) * sizeof(void*));
  table->items[index - 1] = item;
  ++table->count;
  return index;
}

int32_t KVROI_RefTableRemove(QMCPPREFTABLE* table, int32_t index) {
  if (index < 1 || index > table->count) return -1;
  memmove(table->items + index - 1, table->items + index, (table->count - index) * sizeof(void*));
  table->items[--table->count] = nullptr;
  return 0;
}

void* KVROI_RefTableGet(const QMCPPREFTABLE* table, int32_t index) {
  if (table == nullptr || index < 1 || index > table->count) return nullptr;
  return table->items[index - 1];
}
