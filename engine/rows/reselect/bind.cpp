// The bind of a reselect: each described result column, paired in order with
// a column the reselect reads, must fit that column's type and gets a buffer
// of the type's size behind its indicator.
#include <string.h>

#include "rows/api/rzfetch.h"
#include "rows/api/rzreselect.h"
#include "rows/api/rzrowstore.h"
#include "rows/reselect/reselect_local.h"

namespace {

constexpr DWORD kNumberSize = 44;
constexpr DWORD kTimeSize = 12;
// Added to each buffer on top of the value size; valuesize itself leaves it out.
constexpr DWORD kIndicatorSize = 4;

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

// The bind type and value size of a described column for the table column,
// false when the described type does not fit the column's.
bool bind_as(const RZ_COLUMN& c, const DBI_COLUMN& d, DWORD* type, DWORD* size) {
  // The outputs are written only when the result is true.
  const DWORD t = d.type;
  if (text_type(t)) {
    if (c.type != RZ_TYPE_CHAR) return false;
    *type = DBI_TYPE_CHAR;
    *size = d.length;
    return true;
  }
  if (numeric_type(t)) {
    // The table column picks the bind type, whatever numeric type was described: an INT result for
    // a RZ_TYPE_NUMBER column is bound as DBI_TYPE_DOUBLE.
    switch (c.type) {
      case RZ_TYPE_NUMBER: *type = DBI_TYPE_DOUBLE; break;
      case RZ_TYPE_DECIMAL: *type = DBI_TYPE_DECIMAL; break;
      case RZ_TYPE_REAL: *type = DBI_TYPE_REAL; break;
      case RZ_TYPE_LONG: *type = DBI_TYPE_LONG4; break;
      case RZ_TYPE_ULONG: *type = DBI_TYPE_ULONG; break;
      default: return false;
    }
    *size = kNumberSize;
    return true;
  }
  bool fits = false;
  // A datetime column takes a date, a time or a datetime, but a date never fits a time column, nor
  // a time a date column. The bind type again follows the table column, with at least kTimeSize
  // bytes: a length of 8 gives 12, one of 26 stays 26.
  switch (t) {
    case DBI_TYPE_DATE: fits = c.type == RZ_TYPE_DATE || c.type == RZ_TYPE_DATETIME; break;
    case DBI_TYPE_TIME: fits = c.type == RZ_TYPE_TIME || c.type == RZ_TYPE_DATETIME; break;
    case DBI_TYPE_DATETIME:
      fits = c.type == RZ_TYPE_DATETIME || c.type == RZ_TYPE_TIME || c.type == RZ_TYPE_DATE;
      break;
    case DBI_TYPE_TIMESTAMP:
      if (c.type != RZ_TYPE_TIMESTAMP) return false;
      *type = DBI_TYPE_TIMESTAMP;
      *size = RZ_TIMESTAMP_SIZE;
      return true;
    default: return false;
  }
  if (!fits) return false;
  *type = c.type == RZ_TYPE_DATE ? DBI_TYPE_DATE : c.type == RZ_TYPE_TIME ? DBI_TYPE_TIME : DBI_TYPE_DATETIME;
  *size = d.length > kTimeSize ? d.length : kTimeSize;
  return true;
}

}  // namespace

// Returns 1 when all described columns are bound, also when there are none, and 0 otherwise. The
// pairing relies on the statement selecting columns in table order by the same reselect::reads: if
// columns 2, 3, 7 and 10 are read, the third result goes with column 7.
extern "C" int rzReselectBind(RZ_INSTANCE* in, RZ_DB_CURSOR* cursor) {
  RZ_ROW_STORE* s = in->row_store;
  SH_LIST* columns = cursor->transaction->columns;
  int16_t c = 1;
  // The walk ends at the list's last node and does not depend on what that node's next holds.
  for (SH_LIST_NODE* n = columns ? columns->first : nullptr; n; n = n == columns->last ? nullptr : n->next) {
    while (c < s->cellCount && !reselect::reads(s->column[c])) ++c;
    auto* d = static_cast<DBI_COLUMN*>(n->item);
    DWORD type = 0, size = 0;
    if (c >= s->cellCount || !bind_as(s->column[c], *d, &type, &size)) {
      // Must come before the report, whose DBError handler may destroy the control and with it the
      // instance.
      rzFetchBuffersFree(in, cursor->transaction);
      rzReselectErrorReport(cursor, RZ_MSG_COLUMN_MISMATCH);
      return 0;
    }
    // The description is overwritten: from here on it holds the type to bind, no longer the one
    // the database gave.
    d->type = type;
    if (type == DBI_TYPE_DECIMAL) d->scale = s->column[c].precision;
    d->valuesize = size;
    d->valuebuffer = static_cast<BYTE*>(kvstg_alc(in->pool, size + kIndicatorSize, in->sub));
    if (!d->valuebuffer) {
      // Also releases the buffers that earlier rounds of the loop allocated. Unlike a mismatch,
      // this failure is not reported.
      rzFetchBuffersFree(in, cursor->transaction);
      return 0;
    }
    memset(d->valuebuffer, 0, size + kIndicatorSize);
    ++c;
  }
  return 1;
}
