// The crosstab's working record: its levels and cells, the index keys, and
// the tests on the texts of its columns, rows and values lists.
#include <stdio.h>
#include <string.h>

#include <initializer_list>
#include <windows.h>

#include "core/api/rzexpr.h"
#include "rows/api/rzcolumn.h"
#include "xtab_local.h"

namespace rzxtab {

// Creates, fills and frees the crosstab's working record, and answers small questions about the
// types and texts of its lists. A record lives in a subpool of its own: rzCrosstabRecordNew opens
// it, rzCrosstabAddLevel and rzCrosstabAddCell allocate from it, and rzCrosstabRecordFree gives it
// back whole. A level has to be added before cells can go under its number. The text tests and the
// key builder keep no state between calls.
const RZ_STMT_LIST_T* list_of(const RZ_STATEMENT* list) {
  if (!list || list->kind != RZX_LIST) return nullptr;
  const auto* l = reinterpret_cast<const RZ_STMT_LIST_T*>(list);
  // An empty list answers null like a missing one, so a non-null result has at least one item.
  return l->count ? l : nullptr;
}

}  // namespace rzxtab

extern "C" uint8_t rzCrosstabKindToType(uint16_t kind) {
  switch (kind) {
    case RZX_STMT_NUM:
    case RZX_STMT_INT: return RZ_TYPE_NUMBER;
    case RZX_STMT_DATE: return RZ_TYPE_DATE;
    case RZX_STMT_TIME: return RZ_TYPE_TIME;
    case RZX_STMT_DATETIME: return RZ_TYPE_DATETIME;
    default: return RZ_TYPE_CHAR;
  }
}

namespace {

// A tree that is one reference to a date column of the current row.
bool plain_date_column(const RZ_STATEMENT* item) {
  const auto* ref = item ? static_cast<const RZ_COLUMN_REF*>(item->tree) : nullptr;
  return ref && ref->opcode == RZX_COL_DATE && ref->original == 0 && ref->row_offset == 0;
}

// Lead bytes of code page 932. The gap from 0xA0 to 0xDF holds the half-width katakana, which are
// single bytes.
bool lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

extern "C" uint8_t rzCrosstabLevelType(const RZ_STATEMENT* item, bool rowLevel) {
  if (!item) return RZ_TYPE_CHAR;
  // Only a bare date column is narrowed to a date; a datetime expression keeps its time part, and
  // so does any item outside the row levels.
  if (rowLevel && item->kind == RZX_STMT_DATETIME && plain_date_column(item)) return RZ_TYPE_DATE;
  return rzCrosstabKindToType(item->kind);
}

// Answers 1 for a text that is not a plain name. Null is not plain, an empty text is; the limit of
// 40 counts bytes, so a double-byte character uses two.
extern "C" int rzIsNotPlainName(const char* text) {
  if (!text) return 1;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  if (strlen(text) > 40) return 1;
  if (*p && !lead_byte(*p) && !IsCharAlphaA(static_cast<char>(*p)) && *p < 0x80) return 1;
  for (; *p; ++p) {
    if (lead_byte(*p)) {
      // The trail byte belongs to its character and is not tested alone. Without the check on
      // p[1], a text ending in a lead byte would carry the loop past its terminator.
      if (p[1]) ++p;
      continue;
    }
    if (strchr("(+)*-/:%='\"", *p)) return 1;
  }
  return 0;
}

extern "C" int rzCrosstabIsAggregateValue(const char* text) {
  // Six bytes are the least that can pass: "sum(a" is refused, "sum(ab" goes on to the prefix
  // test, which is case-sensitive.
  if (!text || strlen(text) <= 5) return 0;
  for (const char* f : {"sum(", "max(", "min(", "count(", "avg("})
    if (strncmp(text, f, strlen(f)) == 0) return 1;
  return 0;
}

extern "C" int16_t rzCrosstabCountAggregates(const RZ_CROSSTAB_OBJ* object) {
  int16_t n = 0;
  const uint16_t count = rzxtab::list_count(object->values);
  for (uint16_t j = 0; j < count; ++j)
    n = static_cast<int16_t>(n + rzCrosstabIsAggregateValue(rzxtab::list_item(object->values, j)->source));
  return n;
}

extern "C" RZ_CROSSTAB_DEF* rzCrosstabRecordNew(RZ_INSTANCE* in, const char* name, uint16_t purpose,
                                                RZ_CROSSTAB_OBJ* object) {
  KVSTG_SUBPOOL* sub = kvstg_new_pool(in->pool);
  if (!sub) return nullptr;
  kvstg_set_pool_name(in->pool, sub, name);
  auto* record = static_cast<RZ_CROSSTAB_DEF*>(kvstg_alc(in->pool, sizeof(RZ_CROSSTAB_DEF), sub));
  if (!record) {
    // The subpool is already open here, so a failed allocation has to close it again.
    kvstg_free_pool(in->pool, sub);
    return nullptr;
  }
  // Zeroing leaves the three index pointers null, which rzCrosstabRecordFree relies on to tell
  // which were made.
  memset(record, 0, sizeof *record);
  record->purpose = purpose;
  // Borrowed: freeing the record leaves the object alone.
  record->object = object;
  record->levelCapacity = rzxtab::kLevelCapacity;
  record->pool = in->pool;
  record->subPool = sub;
  return record;
}

extern "C" void rzCrosstabRecordFree(RZ_CROSSTAB_DEF* record) {
  if (!record) return;
  // The indexes go first, since they may be allocated in the subpool that is freed last, together
  // with the record itself.
  if (record->rowIndex) shhash_delete(record->rowIndex);
  if (record->columnIndex) shhash_delete(record->columnIndex);
  if (record->cleanupIndex) shhash_delete(record->cleanupIndex);
  kvstg_free_pool(record->pool, record->subPool);
}

// The level list never passes its capacity: a list that needs more sets
// the overflow mark, which the callers report.
extern "C" RZ_CROSSTAB_LEVEL* rzCrosstabAddLevel(RZ_INSTANCE*, RZ_CROSSTAB_DEF* record) {
  if (record->levelCount >= record->levelCapacity) {
    record->overflow = 1;
    return nullptr;
  }
  auto* level = static_cast<RZ_CROSSTAB_LEVEL*>(kvstg_alc(record->pool, sizeof(RZ_CROSSTAB_LEVEL), record->subPool));
  auto** cells = static_cast<RZ_CROSSTAB_CELL**>(
      kvstg_alc(record->pool, rzxtab::kFirstCells * sizeof(RZ_CROSSTAB_CELL*), record->subPool));
  // A failed allocation returns null without setting the overflow mark; whichever block was
  // obtained stays in the subpool until the record is freed.
  if (!level || !cells) return nullptr;
  memset(level, 0, sizeof *level);
  level->cellCapacity = rzxtab::kFirstCells;
  level->cells = cells;
  record->levels[record->levelCount++] = level;
  return level;
}

extern "C" int rzCrosstabAddCell(RZ_INSTANCE*, RZ_CROSSTAB_DEF* record, int16_t number, RZ_CROSSTAB_CELL* cell) {
  RZ_CROSSTAB_LEVEL* level = number >= 0 && number < record->levelCount ? record->levels[number] : nullptr;
  if (!level) return 0;
  if (level->cellCount >= level->cellCapacity) {
    // Grows by a quarter, but by at least 1 and at most 2000 slots: 100 becomes 125, 10000 becomes
    // 12000.
    uint32_t step = level->cellCapacity / 4;
    if (step > 2000) step = 2000;
    if (step < 1) step = 1;
    const uint32_t capacity = level->cellCapacity + step;
    auto** cells = static_cast<RZ_CROSSTAB_CELL**>(
        kvstg_realc(record->pool, level->cells, capacity * sizeof(RZ_CROSSTAB_CELL*), record->subPool));
    // The level still holds its old array and capacity here, so a failed growth loses no cell.
    if (!cells) return 0;
    level->cells = cells;
    level->cellCapacity = capacity;
  }
  level->cells[level->cellCount++] = cell;
  return 1;
}

extern "C" void* KVAPI rzCrosstabHashKey(void* item) { return static_cast<RZ_CROSSTAB_INDEX_ENTRY*>(item)->key; }

// Writes each part behind its byte length, so that different splits of the same characters give
// different keys: "ab", "c" becomes "2:ab1:c" and "a", "bc" becomes "1:a2:bc". A null part counts
// as empty and adds "0:".
extern "C" void rzCrosstabKeyAppend(char** key, DWORD* capacity, DWORD* length, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub,
                                    const char* part) {
  if (!part) part = "";
  char prefix[16];
  snprintf(prefix, sizeof prefix, "%u:", static_cast<unsigned>(strlen(part)));
  kvstg_str_build(pool, sub, key, capacity, length, prefix);
  kvstg_str_build(pool, sub, key, capacity, length, part);
}
