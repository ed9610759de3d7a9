// The save-as driver: the columns a writer gets, their headers and export
// kinds, and each item of the primary rows in the form its kind asks for.
#include <stdio.h>
#include <string.h>

#include "core/api/rzdescribe.h"
#include "kvdbi.h"
#include "kvrzentries.h"
#include "ossave.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsaveas.h"
#include "rows/api/rztrans.h"

namespace {

// The columns a save writes: fetched, and of a type a writer takes.
bool written(const RZ_COLUMN& column) {
  if (column.flags & RZ_COL_NOT_WRITTEN) return false;
  switch (column.type) {
    case RZ_TYPE_CHAR:
    case RZ_TYPE_NUMBER:
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME:
    case RZ_TYPE_DECIMAL:
    case RZ_TYPE_REAL:
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG:
      return true;
    default:
      return false;
  }
}

// The header of a column: its database name, else its name, else "col_n";
// of a dotted name the part after the last ".".
void header(const RZ_COLUMN& column, int c, char* text, size_t size) {
  const char* name = column.dbName && *column.dbName ? column.dbName : column.name;
  if (!name || !*name) {
    snprintf(text, size, "col_%d", c);
    return;
  }
  const char* dot = strrchr(name, '.');
  snprintf(text, size, "%s", dot ? dot + 1 : name);
}

// The width and export kind of a column.
void shape(const RZ_COLUMN& column, DWORD* width, int* kind) {
  switch (column.type) {
    case RZ_TYPE_CHAR:
      *width = column.length > 0 ? column.length - 1 : 0, *kind = OS_SAVE_TEXT;
      return;
    case RZ_TYPE_DATETIME:
      *width = column.length, *kind = OS_SAVE_DATETIME;
      return;
    case RZ_TYPE_DATE:
      *width = column.length, *kind = OS_SAVE_DATE;
      return;
    case RZ_TYPE_TIME:
      *width = column.length, *kind = OS_SAVE_TIME;
      return;
    case RZ_TYPE_DECIMAL:
      *width = column.precision, *kind = OS_SAVE_DECIMAL;
      return;
    default:  // number, real, long, ulong
      *width = 8, *kind = OS_SAVE_NUMBER;
      return;
  }
}

// The literal of a date, time or date-time value for the SQL writer: the
// DBMS's own through the connection, else ISO text. A pool text or null.
char* sql_literal(RZ_INSTANCE* in, DBI_TRANSACTION* connection, uint8_t type, const SH_TIME* stored) {
  SH_TIME t = *stored;
  if (type == RZ_TYPE_TIME) t.year = SH_NO_DATE;
  if (type == RZ_TYPE_DATE) t.hour = SH_NO_TIME;
  if (connection) {
    // The driver keeps its literal's text.
    char* text = nullptr;
    DBI_DateString(connection, &t, &text);
    return text ? kvstg_strdup(in->pool, text, in->sub) : nullptr;
  }
  char text[40];
  if (type == RZ_TYPE_TIME)
    snprintf(text, sizeof text, "%2.2d:%2.2d:%2.2d", t.hour, t.minute, t.second);
  else if (type == RZ_TYPE_DATE)
    snprintf(text, sizeof text, "%4.4d-%2.2d-%2.2d", t.year + 1900, t.month + 1, t.day);
  else
    snprintf(text, sizeof text, "%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d", t.year + 1900, t.month + 1, t.day, t.hour,
             t.minute, t.second);
  return kvstg_strdup(in->pool, text, in->sub);
}

struct Writer {
  const OS_SAVE_FAMILY_OPS* ops;
  OS_SAVE_CONTEXT* context;
  bool sql;
  DBI_TRANSACTION* connection;
};

// Hands one item to the writer: 1 when it took it.
int write_item(RZ_INSTANCE* in, const Writer& w, const RZ_COLUMN& column, int16_t c, RZ_ROW* row) {
  RZ_ROW_STORE* store = in->row_store;
  void* value = rzItemLoad(store, in->pool, in->sub, c, store->storageMode, row[c]);
  int ok;
  if (!value) {
    ok = w.ops->item(w.context, nullptr);
  } else if (w.sql && (column.type == RZ_TYPE_DATETIME || column.type == RZ_TYPE_DATE || column.type == RZ_TYPE_TIME)) {
    char* text = sql_literal(in, w.connection, column.type, static_cast<const SH_TIME*>(value));
    ok = text && w.ops->item(w.context, text);
    kvstg_fee(in->pool, text);
  } else if (column.type == RZ_TYPE_REAL || column.type == RZ_TYPE_LONG || column.type == RZ_TYPE_ULONG) {
    double number = column.type == RZ_TYPE_REAL  ? *static_cast<const float*>(value)
                    : column.type == RZ_TYPE_LONG ? *static_cast<const int32_t*>(value)
                                                  : *static_cast<const uint32_t*>(value);
    ok = w.ops->item(w.context, &number);
  } else {
    ok = w.ops->item(w.context, value);
  }
  rzItemRelease(store, in->pool, c, store->storageMode, value);
  return ok;
}

// Writes the columns' headers and every item: true when all were taken.
bool write_rows(RZ_INSTANCE* in, const Writer& w) {
  RZ_ROW_STORE* store = in->row_store;
  for (int16_t c = 1; c < store->cellCount; ++c) {
    const RZ_COLUMN& column = store->column[c];
    if (!written(column)) continue;
    char name[300];
    header(column, c, name, sizeof name);
    DWORD width;
    int kind;
    shape(column, &width, &kind);
    if (!w.ops->column(w.context, name, width, kind)) return false;
  }
  for (int32_t r = 0; r < store->primaryCount; ++r)
    for (int16_t c = 1; c < store->cellCount; ++c)
      if (written(store->column[c]) && !write_item(in, w, store->column[c], c, store->primaryRows[r])) return false;
  return true;
}

// The tabular formats: Begin, the columns and rows, End.
int32_t save_rows(RZ_INSTANCE* in, RZ_SAVEAS_REQUEST* request) {
  RZ_ROW_STORE* store = in->row_store;
  if (!rzAcceptText(in, 0)) return -1;
  DWORD flags = request->flags;
  Writer w{osSaveFamilyOf(request->format, &flags), nullptr, request->format == RZ_SAVEAS_SQL, nullptr};
  RZ_DB_CURSOR cursor{};
  bool own_connection = false;
  if (w.sql && (store->sourceKind == RZ_SOURCE_SELECT || store->sourceKind == RZ_SOURCE_PROCEDURE)) {
    if (rzDbCursorOpen(in, &cursor)) {
      w.connection = cursor.transaction;
      own_connection = cursor.transaction != store->transaction;
    }
  }
  LONG columns = 0;
  for (int16_t c = 1; c < store->cellCount; ++c) columns += written(store->column[c]);
  bool ok = false;
  w.context = w.ops->begin(request->pool, request->sub, request->file, store->primaryCount, columns, flags);
  if (w.context) {
    ok = write_rows(in, w);
    // The writer is ended after a failure too, so that its file is closed.
    ok = w.ops->end(w.context) && ok;
  }
  if (own_connection) rzDbCursorRelease(&cursor);
  return ok ? store->primaryCount : -1;
}

// In query mode the data rows are swapped in for the save and the
// criteria back after it.
int32_t save_table(RZ_INSTANCE* in, RZ_SAVEAS_REQUEST* request) {
  const int shown = rzQueryDataRowsShow(in);
  const int32_t result = save_rows(in, request);
  rzQueryDataRowsHide(in, shown);
  return result;
}

// The report file: the definition as it stands, its OLE objects' data,
// its child definitions and its rows, each pass reopening the file. The
// number of rows, or -1 when a pass fails.
int32_t save_report_file(RZ_INSTANCE* in, const char* file) {
  if (!rzAcceptText(in, 0)) return -1;
  WCHAR name[MAX_PATH];
  if (MultiByteToWideChar(CP_ACP, 0, file, -1, name, MAX_PATH) <= 0) return -1;
  char* syntax = rzDescribeRun(in, "rowscriber.syntax");
  if (!syntax) return -1;
  bool ok = rzSaveFile(name, syntax, in, 0, 0) == 1;
  kvstg_fee(in->pool, syntax);
  if (ok && in->window) ok = rzSaveOle(name, in->window) == 0 && rzSaveObjects(name, in->window) == 0;
  ok = ok && rzSaveData(name, in->window) == 0;
  return ok ? in->row_store->primaryCount : -1;
}

}  // namespace

extern "C" int32_t rzSaveAs(RZ_INSTANCE* in, const char* file, int32_t format) {
  if (!in || !in->row_store) return -1;
  RZ_SAVEAS_REQUEST request{};
  request.pool = in->pool;
  request.sub = in->sub;
  // A longer name would be cut, and another file written.
  if (file && strlen(file) > RZ_SAVEAS_NAME_MAX) return -1;
  snprintf(request.file, sizeof request.file, "%s", file ? file : "");
  request.format = format;
  if ((format == RZ_SAVEAS_PROMPT || !request.file[0]) && format != RZ_SAVEAS_CLIPBOARD &&
      format != -RZ_SAVEAS_CLIPBOARD) {
    if (in->state2 & RZ_SF2_NO_USER_INTERFACE) return -2;
    if (format == RZ_SAVEAS_PROMPT) request.format = RZ_SAVEAS_TEXT, request.flags |= OS_SAVE_HEADERS;
    if (!rzSaveAsPrompt(in, &request)) return -2;
  }
  if (request.format < 0) {
    request.flags |= OS_SAVE_HEADERS;
    if (request.format == -RZ_SAVEAS_EXCEL5) request.flags |= OS_SAVE_NO_FILE;
    request.format = -request.format;
  }
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  int32_t result;
  switch (request.format) {
    case RZ_SAVEAS_METAFILE:
      result = rzSaveAsMetafile(in, &request);
      break;
    case RZ_SAVEAS_HTML_TABLE:
    case RZ_SAVEAS_HTML_PAGE:
      result = rzSaveAsHtml(in, request.file, request.format == RZ_SAVEAS_HTML_PAGE);
      break;
    case RZ_SAVEAS_REPORT_FILE:
      result = save_report_file(in, request.file);
      break;
    default:
      result = save_table(in, &request);
      break;
  }
  SetCursor(previous);
  return result;
}
