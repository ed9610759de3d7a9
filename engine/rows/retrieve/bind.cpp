// Binding the result columns of a retrieval: each description gets the type
// the driver is to deliver and a value buffer, by the description's type
// and the type of the table column it fills.
#include <string.h>

#include "rows/api/rzretrieve.h"

namespace {

// Bytes of the least numeric and date buffers.
constexpr DWORD kNumberBuffer = 44;
constexpr DWORD kTimeBuffer = 12;
constexpr DWORD kTimestampBuffer = 32;

struct Binding {
  DWORD type;  // 0: the pair does not fit
  DWORD size;
};

bool text_type(DWORD t) { return t == DBI_TYPE_CHAR || t == DBI_TYPE_VARCHAR || t == DBI_TYPE_STRING; }

bool numeric_type(DWORD t) {
  switch (t) {
    case DBI_TYPE_DOUBLE: case DBI_TYPE_DECIMAL: case DBI_TYPE_LONG: case DBI_TYPE_INT: case DBI_TYPE_SMALLINT:
    case DBI_TYPE_BIT: case DBI_TYPE_MONEY: case DBI_TYPE_UINT: case DBI_TYPE_ULONG: case DBI_TYPE_REAL:
    case DBI_TYPE_LONG4:
      return true;
    default:
      return false;
  }
}

bool date_type(DWORD t) { return t == DBI_TYPE_DATE || t == DBI_TYPE_TIME || t == DBI_TYPE_DATETIME; }

DWORD at_least(DWORD least, DWORD length) { return length > least ? length : least; }

// The binding of a description for the table column of the type.
Binding for_column(const DBI_COLUMN& d, RZ_COLUMN& c) {
  const DWORD t = d.type;
  if (text_type(t)) {
    if (c.type != RZ_TYPE_CHAR) return {};
    // A long text cannot stand in a where clause.
    if (t == DBI_TYPE_STRING) c.flags |= RZ_COL_NO_UPDATEWHERE;
    return {DBI_TYPE_CHAR, d.length};
  }
  if (numeric_type(t)) {
    switch (c.type) {
      case RZ_TYPE_NUMBER: return {DBI_TYPE_DOUBLE, at_least(kNumberBuffer, d.length)};
      case RZ_TYPE_LONG: return {DBI_TYPE_LONG4, kNumberBuffer};
      case RZ_TYPE_ULONG: return {DBI_TYPE_ULONG, kNumberBuffer};
      case RZ_TYPE_REAL: return {DBI_TYPE_REAL, kNumberBuffer};
      case RZ_TYPE_DECIMAL: return {DBI_TYPE_DECIMAL, at_least(kNumberBuffer, d.length)};
      default: return {};
    }
  }
  const bool fits = (t == DBI_TYPE_DATE && (c.type == RZ_TYPE_DATE || c.type == RZ_TYPE_DATETIME)) ||
                    (t == DBI_TYPE_TIME && (c.type == RZ_TYPE_TIME || c.type == RZ_TYPE_DATETIME)) ||
                    (t == DBI_TYPE_DATETIME &&
                     (c.type == RZ_TYPE_DATETIME || c.type == RZ_TYPE_TIME || c.type == RZ_TYPE_DATE));
  if (fits) return {t, at_least(kTimeBuffer, d.length)};
  if (t == DBI_TYPE_TIMESTAMP && c.type == RZ_TYPE_TIMESTAMP) return {DBI_TYPE_TIMESTAMP, kTimestampBuffer};
  return {};
}

// The binding of a result column beyond the table's columns: its own type.
Binding for_itself(const DBI_COLUMN& d) {
  if (text_type(d.type)) return {DBI_TYPE_CHAR, d.length};
  if (numeric_type(d.type)) return {DBI_TYPE_DOUBLE, kNumberBuffer};
  if (date_type(d.type)) return {d.type, at_least(kTimeBuffer, d.length)};
  if (d.type == DBI_TYPE_TIMESTAMP) return {DBI_TYPE_TIMESTAMP, kTimestampBuffer};
  return {};
}

bool in_result_set(const RZ_COLUMN& c) {
  return !c.compute.text && c.type != RZ_TYPE_BLOB && c.type != RZ_TYPE_OLE && !(c.flags & RZ_COL_NOT_WRITTEN);
}

}  // namespace

extern "C" int rzRetrieveBindColumns(RZ_INSTANCE* in, DBI_TRANSACTION* t) {
  RZ_ROW_STORE* store = in->row_store;
  SH_LIST* columns = t->columns;
  int16_t c = 1;
  for (SH_LIST_NODE* n = columns ? columns->first : nullptr; n; n = n == columns->last ? nullptr : n->next) {
    auto* d = static_cast<DBI_COLUMN*>(n->item);
    while (c < store->cellCount && !in_result_set(store->column[c])) ++c;
    RZ_COLUMN* column = c < store->cellCount ? &store->column[c++] : nullptr;
    const Binding b = column ? for_column(*d, *column) : for_itself(*d);
    if (!b.type) return 0;
    // A decimal keeps the places its table column keeps.
    if (column && b.type == DBI_TYPE_DECIMAL) d->scale = column->precision;
    auto* buffer = static_cast<BYTE*>(kvstg_alc(in->pool, b.size + 4, in->sub));
    if (!buffer) return 0;
    memset(buffer, 0, b.size + 4);
    d->type = b.type;
    d->valuesize = b.size;
    d->valuebuffer = buffer;
  }
  return 1;
}
