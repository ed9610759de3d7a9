// A code table's entries: growing the table, copying a text into one side
// of an entry, the hash keys, freeing, and the table of a column.
#include <string.h>

#include "codetable_local.h"
#include "kvstg.h"

namespace {

// Entries added beyond the index that needs room.
constexpr int32_t kGrowth = 51;

DWORD table_size(int32_t entries) {
  return static_cast<DWORD>(sizeof(RZ_CODETABLE) + static_cast<size_t>(entries) * sizeof(RZ_CODE_ENTRY));
}

void drop_hashes(RZ_CODETABLE* table) {
  if (table->byDisplay) shhash_delete(table->byDisplay);
  if (table->byValue) shhash_delete(table->byValue);
  table->byDisplay = table->byValue = nullptr;
}

}  // namespace

extern "C" RZ_CODETABLE* rzCodeTableAppend(RZ_INSTANCE* in, RZ_CODETABLE* table, int32_t index, const char* text,
                                           int isValue) {
  if (index < 0 || index + kGrowth > 0xFFFF) return nullptr;
  if (!table || index >= table->capacity) {
    // The hashes hold the entries' addresses: a table that grows after it
    // was built is looked up again only once it is built again.
    if (table) drop_hashes(table);
    const int32_t capacity = index + kGrowth;
    const int32_t old = table ? table->capacity : 0;
    auto* grown = static_cast<RZ_CODETABLE*>(table ? kvstg_realc(in->pool, table, table_size(capacity), in->sub)
                                                   : kvstg_alc(in->pool, table_size(capacity), in->sub));
    if (!grown) return nullptr;
    if (!table) memset(grown, 0, sizeof(RZ_CODETABLE));
    memset(grown->entries + old, 0, static_cast<size_t>(capacity - old) * sizeof(RZ_CODE_ENTRY));
    grown->capacity = static_cast<uint16_t>(capacity);
    table = grown;
  }
  if (text) {
    char* copy = kvstg_strdup(in->pool, text, in->sub);
    if (!copy) return nullptr;
    char*& side = isValue ? table->entries[index].value : table->entries[index].display;
    if (side) kvstg_fee(in->pool, side);
    side = copy;
  }
  if (index >= table->count) table->count = static_cast<uint16_t>(index + 1);
  return table;
}

extern "C" void rzCodeTableFree(RZ_INSTANCE* in, RZ_CODETABLE* table) {
  if (!table) return;
  drop_hashes(table);
  for (uint16_t i = 0; i < table->count; ++i) {
    if (table->entries[i].display) kvstg_fee(in->pool, table->entries[i].display);
    if (table->entries[i].value) kvstg_fee(in->pool, table->entries[i].value);
  }
  kvstg_fee(in->pool, table);
}

extern "C" void* KVAPI rzCodeEntryDisplayKey(void* entry) { return static_cast<RZ_CODE_ENTRY*>(entry)->display; }
extern "C" void* KVAPI rzCodeEntryValueKey(void* entry) { return static_cast<RZ_CODE_ENTRY*>(entry)->value; }

// The object index build makes every column's table; a control that has
// had none (a data store) gets a column's table when it is first asked for.
// A column the build gave none keeps none without being looked at again
// (the painters and the HTML writers ask for every item) until what it is
// built from may have changed; a failed build is tried again.
extern "C" RZ_CODETABLE* rzColumnCodeTable(RZ_INSTANCE* in, int16_t column) {
  RZ_ROW_STORE* s = in ? in->row_store : nullptr;
  if (!s || column < 1 || column >= s->cellCount) return nullptr;
  RZ_COLUMN& c = s->column[column];
  if (!c.codeTable && !codetable::known_without_table(c)) rzCodeTableBuild(in, column);
  return c.codeTable;
}

extern "C" void rzCodeTablesRecheck(RZ_INSTANCE* in) {
  RZ_ROW_STORE* s = in ? in->row_store : nullptr;
  for (int16_t k = 1; s && k < s->cellCount; ++k) codetable::known_without_table(s->column[k]) = 0;
}

extern "C" int32_t rzTextScratchSize(const RZ_INSTANCE* in) {
  const int32_t largest = in && in->row_store ? in->row_store->largestItem : 0;
  return (largest > 512 ? largest : 512) + 1;
}
