// The control's primary rows as Describe answers them: DATA as
// tab-separated display texts (in query mode the criteria texts), rows
// separated by CR LF, and SYNTAX.DATA as the source syntax's data entry.
#include <string.h>

#include "describe_local.h"
#include "present/api/rzaccept.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"

namespace {

// The display text of one item, appended behind the answer; in query mode
// the rows are the criteria rows, whose items are their criteria texts.
void append_item(RZ_DESCRIBE_REQUEST* r, RZ_INSTANCE* in, int32_t row, int16_t c) {
  RZ_ROW_STORE* s = in->row_store;
  const RZ_COLUMN& column = s->column[c];
  void* value = rzItemLoad(s, in->pool, in->sub, c, s->storageMode, s->primaryRows[row][c]);
  if (in->state1 & RZ_SF1_QUERY_MODE) {
    rzDescribeAppendRaw(r, value ? static_cast<const char*>(value) : "");
  } else {
    char* text = rzValueToText(in, value, column.type, column.displayObject);
    rzDescribeAppendRaw(r, text ? text : "");
    if (text) kvstg_fee(in->pool, text);
  }
  if (value) rzItemRelease(s, in->pool, c, s->storageMode, value);
}

// One stored value in the data entry's form, followed by ",": numbers
// stand behind a blank.
void append_syntax_value(RZ_DESCRIBE_REQUEST* r, RZ_INSTANCE* in, const void* value, uint8_t type) {
  if (char* text = rzValueToDataText(in, value, type)) {
    const bool number = type == RZ_TYPE_NUMBER || type == RZ_TYPE_DECIMAL || type == RZ_TYPE_REAL ||
                        type == RZ_TYPE_LONG || type == RZ_TYPE_ULONG;
    if (number) rzDescribeAppendRaw(r, " ");
    rzDescribeAppendRaw(r, text);
    kvstg_fee(in->pool, text);
  }
  rzDescribeAppendRaw(r, ",");
}

}  // namespace

int rzDescribeSyntaxData(RZ_DESCRIBE_REQUEST* r) {
  RZ_INSTANCE* in = r->answered;
  RZ_ROW_STORE* s = in->row_store;
  rzDescribeAppend(r, "data(");
  for (int32_t row = 0; s && row < s->primaryCount; ++row)
    for (int16_t c = 1; c < s->cellCount; ++c) {
      const RZ_COLUMN& column = s->column[c];
      if (column.type == RZ_TYPE_BLOB || (column.flags & RZ_COL_NOT_WRITTEN) || column.compute.text) continue;
      void* value = rzItemLoad(s, in->pool, in->sub, c, s->storageMode, s->primaryRows[row][c]);
      if (!value) {
        rzDescribeAppendRaw(r, "null ");
        continue;
      }
      append_syntax_value(r, in, value, column.type);
      rzItemRelease(s, in->pool, c, s->storageMode, value);
    }
  rzDescribeAppendRaw(r, ") ");
  return 0;
}

int rzDescribeData(RZ_DESCRIBE_REQUEST* r) {
  RZ_INSTANCE* in = r->answered;
  RZ_ROW_STORE* s = in->row_store;
  if (!s || s->primaryCount <= 0) return 0;
  rzDescribeAppend(r, "");
  for (int32_t row = 0; row < s->primaryCount; ++row) {
    if (row) rzDescribeAppendRaw(r, "\r\n");
    bool first = true;
    for (int16_t c = 1; c < s->cellCount; ++c) {
      const RZ_COLUMN& column = s->column[c];
      if (column.type == RZ_TYPE_BLOB || (column.flags & RZ_COL_NOT_WRITTEN)) continue;
      if (!first) rzDescribeAppendRaw(r, "\t");
      first = false;
      append_item(r, in, row, c);
    }
  }
  return 0;
}
