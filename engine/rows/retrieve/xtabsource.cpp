// The row store of a crosstab's source: the result columns of the
// crosstab's select as they come from the database.
#include <string.h>

#include "core/api/rztext.h"
#include "rows/api/rzretrieve.h"
#include "shhash.h"

namespace {

constexpr LONG kNameBuckets = 61;

void* KVAPI column_name(void* item) { return static_cast<RZ_COLUMN*>(item)->name; }

// The column's name from its description, kept unique among those given.
char* unique_name(RZ_INSTANCE* in, SH_HASH* names, const DBI_COLUMN& d, int32_t tables, int16_t number) {
  const RZ_COLUMN_DESC desc{d.name, nullptr, d.tablename};
  char* name = rzGenTableName(in->pool, in->sub, 0, -1, 1, &desc, static_cast<int16_t>(tables), 0, number);
  if (!name || !shhash_search(names, name)) return name;
  char* unique = rzUniqueName(in->pool, names, in->sub, name, 0);
  kvstg_fee(in->pool, name);
  return unique;
}

}  // namespace

extern "C" uint8_t rzDbColumnType(const DBI_COLUMN* d) {
  if (d->colflags & DBI_COLFLAG_BLOB) return RZ_TYPE_BLOB;
  switch (d->type) {
    case DBI_TYPE_CHAR: case DBI_TYPE_VARCHAR: case DBI_TYPE_STRING: return RZ_TYPE_CHAR;
    case DBI_TYPE_DOUBLE: case DBI_TYPE_BIT: return RZ_TYPE_NUMBER;
    case DBI_TYPE_REAL: return RZ_TYPE_REAL;
    case DBI_TYPE_LONG: case DBI_TYPE_INT: case DBI_TYPE_SMALLINT: case DBI_TYPE_LONG4: return RZ_TYPE_LONG;
    case DBI_TYPE_UINT: case DBI_TYPE_ULONG: return RZ_TYPE_ULONG;
    case DBI_TYPE_DECIMAL: case DBI_TYPE_MONEY: return RZ_TYPE_DECIMAL;
    case DBI_TYPE_DATE: return RZ_TYPE_DATE;
    case DBI_TYPE_TIME: return RZ_TYPE_TIME;
    case DBI_TYPE_DATETIME: return RZ_TYPE_DATETIME;
    case DBI_TYPE_TIMESTAMP: return RZ_TYPE_TIMESTAMP;
    default: return RZ_TYPE_BLOB;
  }
}

extern "C" RZ_ROW_STORE* rzXtabSourceColumns(RZ_INSTANCE* in, DBI_TRANSACTION* t, int32_t tables) {
  const RZ_ROW_STORE* display = in->row_store;
  SH_LIST* columns = t->columns;
  const int32_t count = columns ? static_cast<int32_t>(shlist_get_count(columns)) : 0;
  RZ_ROW_STORE* source = rzRowStoreMake(in->pool, in->sub, count);
  SH_HASH* names = shhash_new(kNameBuckets, column_name, 0, SHHASH_KEY_TEXT, in->pool, in->sub);
  if (!source || !names) {
    if (names) shhash_delete(names);
    kvstg_fee(in->pool, source);
    return nullptr;
  }
  if (display) {
    source->transaction = display->transaction;
    source->retrieveTrans = display->retrieveTrans;
    source->cursorTrans = display->cursorTrans;
    source->argRefs = display->argRefs;
    source->argDefs = display->argDefs;
    source->select = display->select;
  }
  // The crosstab's own source names replace these once the store is installed.
  int16_t i = 1;
  for (SH_LIST_NODE* n = columns ? columns->first : nullptr; n; n = n == columns->last ? nullptr : n->next, ++i) {
    const auto& d = *static_cast<const DBI_COLUMN*>(n->item);
    RZ_COLUMN c{};
    c.number = i;
    c.type = rzDbColumnType(&d);
    if (c.type == RZ_TYPE_DECIMAL) c.precision = static_cast<uint8_t>(d.scale);
    c.length = d.length > 0 ? static_cast<int32_t>(d.length) - 1 : 0;
    c.dbName = d.name ? kvstg_strdup(in->pool, d.name, in->sub) : nullptr;
    c.name = unique_name(in, names, d, tables, i);
    rzRowStoreSetColumn(source, i, &c);
    if (c.name) shhash_insert(names, &source->column[i]);
  }
  shhash_delete(names);
  return source;
}
