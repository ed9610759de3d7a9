// The description of a select's result columns: asked of the driver, or,
// when the driver lets it, made by the engine from the table's columns.
#include <string.h>

#include "rows/api/rzrowstore.h"
#include "rows/api/rztrans.h"

namespace {

// The description's length and type for a column type; false for a type
// the engine cannot describe.
bool describe_type(const RZ_COLUMN& c, DBI_COLUMN* d) {
  switch (c.type) {
    case RZ_TYPE_CHAR: d->length = static_cast<DWORD>(c.length) + 1, d->type = DBI_TYPE_CHAR; return true;
    case RZ_TYPE_NUMBER: d->length = 44, d->type = DBI_TYPE_DOUBLE; return true;
    case RZ_TYPE_DATETIME: d->length = 30, d->type = DBI_TYPE_DATETIME; return true;
    case RZ_TYPE_DATE: d->length = 30, d->type = DBI_TYPE_DATE; return true;
    case RZ_TYPE_TIME: d->length = 30, d->type = DBI_TYPE_TIME; return true;
    case RZ_TYPE_TIMESTAMP: d->length = 32, d->type = DBI_TYPE_TIMESTAMP; return true;
    case RZ_TYPE_DECIMAL: d->length = 88, d->type = DBI_TYPE_DECIMAL, d->scale = c.precision; return true;
    case RZ_TYPE_REAL: d->length = 44, d->type = DBI_TYPE_REAL; return true;
    case RZ_TYPE_LONG: d->length = 44, d->type = DBI_TYPE_LONG4; return true;
    case RZ_TYPE_ULONG: d->length = 44, d->type = DBI_TYPE_ULONG; return true;
    default: return false;
  }
}

bool in_result_set(const RZ_COLUMN& c) {
  return !c.compute.text && c.type != RZ_TYPE_BLOB && c.type != RZ_TYPE_OLE && !(c.flags & RZ_COL_NOT_WRITTEN);
}

// The table's columns first to count - 1 as the transaction's new column
// list; false (the list emptied again) at a type the engine cannot describe
// or when no column is described.
bool describe_from_table(RZ_ROW_STORE* s, DBI_TRANSACTION* t, int16_t first, int16_t count) {
  DBI_CleanUpColumnList(t);
  t->columns = shlist_new(t->pool, nullptr);
  if (!t->columns) return false;
  for (int16_t i = first; i < count && i < s->cellCount; ++i) {
    const RZ_COLUMN& c = s->column[i];
    if (!in_result_set(c)) continue;
    auto* d = static_cast<DBI_COLUMN*>(kvstg_alc(t->pool, sizeof(DBI_COLUMN), nullptr));
    if (!d) break;
    memset(d, 0, sizeof *d);
    if (!describe_type(c, d)) {
      kvstg_fee(t->pool, d);
      DBI_CleanUpColumnList(t);
      return false;
    }
    shlist_insert(t->columns, d);
  }
  if (shlist_get_count(t->columns) > 0) return true;
  DBI_CleanUpColumnList(t);
  return false;
}

}  // namespace

extern "C" uint32_t rzDbAttribute(DBI_TRANSACTION* t, int32_t code) {
  const int32_t error = t->error;
  t->request = code;
  t->result = 0;
  DBI_AttrInfo(t);
  const uint32_t answer = t->result;
  t->result = 0;
  t->error = error;
  return answer;
}

extern "C" void rzDbDescribe(RZ_INSTANCE* in, DBI_TRANSACTION* t, int16_t first, int16_t count, int32_t allowTable) {
  SH_LIST* columns = nullptr;
  RZ_ROW_STORE* s = in->row_store;
  if (s && in->presentation_style != RZ_STYLE_CROSSTAB && allowTable &&
      rzDbAttribute(t, RZ_DBATTR_TABLE_DESCRIBE) != 0 && describe_from_table(s, t, first, count)) {
    t->error = 0;
    return;
  }
  DBI_Describe(t, 1, &columns);
}
