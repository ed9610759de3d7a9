// The walk over the table's columns: one record per column descriptor of
// the described instance's row store, ending at the first blob column.
#include <string.h>

#include "descrec_local.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzrowstore.h"

using descrec::flag;
using descrec::text;

extern "C" {

KVEXPORT int32_t KVAPI rzInfoGetNextColumn(rzInfoCursor* cursor, rzInfoTableColumnRecord* record) {
  const RZ_ROW_STORE* s = cursor->instance ? cursor->instance->row_store : nullptr;
  // rzInfoBegin leaves the position at 0xFFFF, which no 16-bit count exceeds, so a call before
  // rzInfoGetFirstColumn gives 0.
  if (!s || cursor->column_position >= static_cast<uint16_t>(s->cellCount)) return 0;
  const RZ_COLUMN& c = s->column[cursor->column_position];
  // Leaves before the record is cleared and the position moved: the caller's record stays as it
  // was, and a repeated call stops at the same column again.
  if (c.type == RZ_TYPE_BLOB || c.type == RZ_TYPE_OLE) return 0;
  memset(record, 0, sizeof *record);
  record->number = static_cast<uint16_t>(c.number);
  record->type = c.type;
  record->precision = c.precision;
  record->key = flag(c.flags & RZ_COL_KEY);
  record->update = flag(c.flags & RZ_COL_UPDATE);
  record->criteria_dialog = flag(c.flags & RZ_COL_CRITERIA_DIALOG);
  record->identity = flag(c.flags & RZ_COL_IDENTITY);
  record->update_where_clause = flag(!(c.flags & RZ_COL_NO_UPDATEWHERE));
  // A character column is reported one shorter than stored, 21 as 20; other types keep their
  // length.
  record->length = c.type == RZ_TYPE_CHAR ? c.length - 1 : c.length;
  record->name = c.name;
  record->db_name = c.dbName;
  record->values = c.values;
  record->initial = c.initial;
  record->validation = text(c.validation.statement);
  record->validation_msg = text(c.validationMsg.statement);
  record->compute = text(c.compute.statement);
  ++cursor->column_position;
  return 1;
}

KVEXPORT int32_t KVAPI rzInfoGetFirstColumn(rzInfoCursor* cursor, rzInfoTableColumnRecord* record) {
  // Entry 0 of the column array is passed over: with a cellCount of 4 the walk covers entries 1 to
  // 3 at most.
  cursor->column_position = 1;
  return rzInfoGetNextColumn(cursor, record);
}

}  // extern "C"
