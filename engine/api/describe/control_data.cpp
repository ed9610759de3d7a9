// The control's primary rows as Describe answers them: DATA as
// tab-separated display texts (in query mode the criteria texts), rows
// separated by CR LF, and SYNTAX.DATA as the source syntax's data entry.
#include <stdio.h>
#include <string.h>

#include "describe_local.h"
#include "shdt.h"
#include "shintl.h"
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

// One stored value in the data entry's form, followed by ",".
void append_syntax_value(RZ_DESCRIBE_REQUEST* r, RZ_INSTANCE* in, const void* value, uint8_t type) {
  char text[64];
  const auto* t = static_cast<const SH_TIME*>(value);
  switch (type) {
    case RZ_TYPE_CHAR:
    case RZ_TYPE_TIMESTAMP: {
      char* quoted = rzSyntaxQuote(r->pool, r->sub, static_cast<const char*>(value));
      rzDescribeAppendRaw(r, "\"");
      rzDescribeAppendRaw(r, quoted ? quoted : "");
      rzDescribeAppendRaw(r, "\"");
      if (quoted) kvstg_fee(r->pool, quoted);
      break;
    }
    case RZ_TYPE_NUMBER:
    case RZ_TYPE_DECIMAL:
    case RZ_TYPE_REAL:
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG: {
      char* shown = rzValueToText(in, value, type, nullptr);
      const size_t size = shown ? strlen(shown) + 1 : 1;
      auto* plain = static_cast<char*>(kvstg_alc(r->pool, static_cast<DWORD>(size), r->sub));
      if (plain) {
        plain[0] = 0;
        if (shown) shNormalizeReal(plain, shown);
        rzDescribeAppendRaw(r, " ");
        rzDescribeAppendRaw(r, plain);
        kvstg_fee(r->pool, plain);
      }
      if (shown) kvstg_fee(in->pool, shown);
      break;
    }
    case RZ_TYPE_DATETIME:
      snprintf(text, sizeof text, "%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d:%6.6ld", t->year + 1900, t->month + 1, t->day,
               t->hour, t->minute, t->second, static_cast<long>(t->microsecond));
      rzDescribeAppendRaw(r, text);
      break;
    case RZ_TYPE_DATE:
      snprintf(text, sizeof text, "%4.4d-%2.2d-%2.2d", t->year + 1900, t->month + 1, t->day);
      rzDescribeAppendRaw(r, text);
      break;
    case RZ_TYPE_TIME:
      snprintf(text, sizeof text, "%2.2d:%2.2d:%2.2d:%6.6ld", t->hour, t->minute, t->second,
               static_cast<long>(t->microsecond));
      rzDescribeAppendRaw(r, text);
      break;
    default: break;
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
