// Writing a row's changed blobs after its statement: each changed cell's
// temporary file goes to the row its tableblob object's key clause finds.
// A blob that finds no row fails the update with message 32 and the text
// "UPDATEBLOB column FROM table WHERE condition".
#include <string>

#include "blob_local.h"
#include "blob_names.h"
#include "core/api/rzmessage.h"
#include "kvdbitext.h"
#include "rows/api/rzrowstore.h"

namespace {

bool add(RZ_INSTANCE* in, RZ_TEXTBUF* b, const char* s) {
  return rzTextAppend(in->pool, in->sub, &b->text, &b->capacity, &b->length, s) != 0;
}

// The contents to write: the temporary file, or an empty blob.
DBI_BLOB* contents(RZ_INSTANCE* in, const RZ_OLE_CELL* cell) {
  if (cell->temp_file)
    if (uint32_t* block = rzReadWholeFile(in->pool, in->sub, cell->temp_file)) return reinterpret_cast<DBI_BLOB*>(block);
  auto* empty = static_cast<DBI_BLOB*>(kvstg_alc(in->pool, sizeof(DBI_BLOB), in->sub));
  if (empty) empty->length = 0;
  return empty;
}

void no_row_message(RZ_INSTANCE* in, DBI_TRANSACTION* t) {
  char* text = rzFormatMessage(in->pool, in->sub, RZ_MSG_BLOB_NO_ROW);
  kvdbi_copy_cut(t->message, sizeof t->message, text ? text : "");
  kvstg_fee(in->pool, text);
}

// One changed cell: false when the write failed, the buffer then holding
// the failed statement.
bool write_cell(RZ_INSTANCE* in, DBI_TRANSACTION* t, RZ_ROW** rows, int32_t row, int16_t c, RZ_TEXTBUF* b) {
  RZ_ROW_STORE* s = in->row_store;
  RZ_TABLEBLOB_OBJ* display = blob_display(in, c);
  RZ_OLE_CELL* cell = rzOleCellOf(rows[row][c]);
  if (!display || !cell || !(cell->flags & RZ_OLECELL_CHANGED)) return true;
  b->length = 0;
  if (!add(in, b, " FROM ") || !add(in, b, display->table ? display->table : "") || !add(in, b, " WHERE ") ||
      !rzBlobKeyClause(in, t, &display->h, rows, row, b))
    return false;
  std::string table, column;
  const bool table_fits = blob_table_name(t, display, &table);
  if (blob_column_name(t, &s->column[c], &column) && table_fits) {
    DBI_BLOB* blob = contents(in, cell);
    DBI_WriteBlob(t, in->pool, in->sub, column.c_str(), table.c_str(), b->text, blob);
    kvstg_fee(in->pool, blob);
    if (t->error == 0 && t->dbcode != DBI_DBCODE_NO_DATA) return true;
    if (t->dbcode == DBI_DBCODE_NO_DATA) no_row_message(in, t);
  } else {
    blob_name_failure(t);
  }
  // The update reports the statement that failed.
  t->error = kBlobFailed;
  const std::string condition(b->text);
  b->length = 0;
  add(in, b, "UPDATEBLOB ");
  add(in, b, column.c_str());
  add(in, b, condition.c_str());
  return false;
}

}  // namespace

extern "C" int32_t rzBlobWrite(RZ_INSTANCE* in, DBI_TRANSACTION* t, RZ_ROW** rows, int32_t row, int16_t column,
                               char** text, int32_t* capacity, int32_t* length) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || !rows || row < 0) return 0;
  RZ_TEXTBUF b{*text, *capacity, *length};
  bool ok = true;
  const int16_t first = column ? column : 1;
  const int16_t last = column ? column : static_cast<int16_t>(s->cellCount - 1);
  for (int16_t c = first; c <= last && c < s->cellCount; ++c) {
    const uint8_t type = s->column[c].type;
    if (type != RZ_TYPE_BLOB && type != RZ_TYPE_OLE) continue;
    if (!write_cell(in, t, rows, row, c, &b)) {
      ok = false;
      break;
    }
  }
  *text = b.text;
  *capacity = b.capacity;
  *length = b.length;
  return ok;
}
