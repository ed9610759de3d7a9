// The control's primary rows as Describe's DATA answer: tab-separated
// display texts, rows separated by CR LF.
#include "describe_local.h"
#include "present/api/rzaccept.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"

namespace {

// The display text of one item, appended behind the answer.
void append_item(RZ_DESCRIBE_REQUEST* r, RZ_INSTANCE* in, int32_t row, int16_t c) {
  RZ_ROW_STORE* s = in->row_store;
  const RZ_COLUMN& column = s->column[c];
  void* value = rzItemLoad(s, in->pool, in->sub, c, s->storageMode, s->primaryRows[row][c]);
  char* text = rzValueToText(in, value, column.type, column.displayObject);
  if (value) rzItemRelease(s, in->pool, c, s->storageMode, value);
  rzDescribeAppendRaw(r, text ? text : "");
  if (text) kvstg_fee(in->pool, text);
}

}  // namespace

int rzDescribeData(RZ_DESCRIBE_REQUEST* r) {
  RZ_INSTANCE* in = r->answered;
  RZ_ROW_STORE* s = in->row_store;
  if (!s || s->primaryCount <= 0) return 0;
  // UNFINISHED: in query mode the rows hold the criteria, whose stored
  // texts are the answer; that waits for a reader of a criteria cell's
  // text, and the path fails until then.
  if (in->state1 & RZ_SF1_QUERY_MODE) return 1;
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
