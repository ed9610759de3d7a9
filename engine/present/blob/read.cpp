// Reading a fetched row's blobs: for each blob and OLE column, the blob its
// tableblob object finds ("SELECT column FROM table WHERE key clause" on
// the driver's side) is loaded into a new cell of the row.
#include "blob_local.h"
#include "blob_names.h"
#include "core/api/rztext.h"
#include "rows/api/rzrowstore.h"

namespace {

// One column: false when the read failed.
bool read_column(RZ_INSTANCE* in, DBI_TRANSACTION* t, int32_t row, int16_t c) {
  RZ_ROW_STORE* s = in->row_store;
  RZ_TABLEBLOB_OBJ* display = blob_display(in, c);
  if (!display) return true;
  std::string table, column;
  if (!blob_table_name(t, display, &table) || !blob_column_name(t, &s->column[c], &column)) {
    blob_name_failure(t);
    return false;
  }
  RZ_TEXTBUF text{nullptr, 0, 0};
  bool ok = rzTextAppend(in->pool, in->sub, &text.text, &text.capacity, &text.length, " FROM ") &&
            rzTextAppend(in->pool, in->sub, &text.text, &text.capacity, &text.length, table.c_str()) &&
            rzTextAppend(in->pool, in->sub, &text.text, &text.capacity, &text.length, " WHERE ") &&
            rzBlobKeyClause(in, t, &display->h, s->primaryRows, row, &text);
  if (ok) {
    DWORD answer = 0;
    DBI_ReadBlob(t, in->pool, in->sub, column.c_str(), table.c_str(), text.text, &answer);
    auto* blob = reinterpret_cast<DBI_BLOB*>(static_cast<uintptr_t>(answer));
    // A key that finds no row finds no blob: the item stays null and the
    // fetch goes on.
    if (t->error == DBI_ERROR_NO_MORE_ROWS) t->error = 0;
    ok = t->error == 0;
    if (ok && blob)
      s->primaryRows[row][c] =
          static_cast<RZ_ITEM_CELL>(reinterpret_cast<uintptr_t>(rzOleCellLoad(in, RZ_PRIMARY, row, c, blob)));
    kvstg_fee(in->pool, blob);
  }
  kvstg_fee(in->pool, text.text);
  return ok;
}

}  // namespace

extern "C" RZ_OLE_CELL* rzOleCellLoad(RZ_INSTANCE* in, RZ_BUFFER buffer, int32_t row, int16_t c, const DBI_BLOB* blob) {
  RZ_TABLEBLOB_OBJ* display = blob_display(in, c);
  RZ_OLE_CELL* cell = blob_new_cell(in, row, c);
  if (!cell) return nullptr;
  cell->buffer = static_cast<uint16_t>(buffer);
  // A column no tableblob object shows keeps its contents in the cell's
  // temporary file alone: no control shows them.
  if (!display) {
    if (cell->temp_file && rzWriteWholeFile(in->pool, in->sub, cell->temp_file, blob->data, blob->length)) {
      cell->flags |= RZ_OLECELL_IN_FILE;
      return cell;
    }
  } else if (rzOleSetBinary(in, &display->h, cell, blob)) {
    cell->flags |= RZ_OLECELL_KEEP;
    return cell;
  }
  rzOleCellFree(in, cell);
  kvstg_fee(in->pool, cell);
  return nullptr;
}

extern "C" int32_t rzBlobRead(RZ_INSTANCE* in, DBI_TRANSACTION* t, int32_t row, int16_t column) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || row < 0 || row >= s->primaryCount) return 0;
  const int16_t first = column ? column : 1;
  const int16_t last = column ? column : static_cast<int16_t>(s->cellCount - 1);
  for (int16_t c = first; c <= last && c < s->cellCount; ++c) {
    const uint8_t type = s->column[c].type;
    if (type != RZ_TYPE_BLOB && type != RZ_TYPE_OLE) continue;
    if (!read_column(in, t, row, c)) return 0;
  }
  return 1;
}
