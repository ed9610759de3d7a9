// OLE cells as row items: a new cell record, the release of a cell's control
// and temporary file, the release of every cell at teardown, and the cells'
// row numbers after rows moved.
#include <string.h>

#include "blob_local.h"
#include "core/api/rzservices.h"
#include "core/api/rztext.h"
#include "kvroi.h"
#include "rows/api/rzrowstore.h"

extern "C" RZ_OLE_CELL* rzOleCellOf(RZ_ITEM_CELL item) {
  return reinterpret_cast<RZ_OLE_CELL*>(static_cast<uintptr_t>(item));
}

RZ_TABLEBLOB_OBJ* blob_display(RZ_INSTANCE* in, int16_t column) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || column < 1 || column >= s->cellCount) return nullptr;
  RZ_OBJECT* o = s->column[column].displayObject;
  return o && o->kind == RZ_OBJ_TABLEBLOB ? reinterpret_cast<RZ_TABLEBLOB_OBJ*>(o) : nullptr;
}

RZ_OLE_CELL* blob_new_cell(RZ_INSTANCE* in, int32_t row, int16_t column) {
  auto* cell = static_cast<RZ_OLE_CELL*>(kvstg_alc(in->pool, sizeof(RZ_OLE_CELL), in->sub));
  if (!cell) return nullptr;
  memset(cell, 0, sizeof *cell);
  cell->instance = in;
  cell->temp_file = rzTempFileName(in->pool, in->sub);
  cell->row = row;
  cell->column = static_cast<uint16_t>(column);
  cell->window = in->window;
  cell->buffer = RZ_PRIMARY;
  return cell;
}

extern "C" void rzOleCellFree(RZ_INSTANCE* in, RZ_OLE_CELL* cell) {
  if (!cell) return;
  if (cell->control) KVROI_ControlDestroy(cell->control);
  cell->control = nullptr;
  if (!cell->temp_file) return;
  WCHAR wide[256];
  const int n = MultiByteToWideChar(CP_ACP, 0, cell->temp_file, -1, wide, 255);
  wide[n > 0 ? n : 0] = 0;
  if (n > 0) rzRemoveFileWide(wide);
  kvstg_fee(in->pool, cell->temp_file);
  cell->temp_file = nullptr;
}

namespace {

bool has_cells(const RZ_ROW_STORE* s) { return s && s->blobColumns > 0; }

bool cell_column(const RZ_ROW_STORE* s, int16_t c) {
  return s->column[c].type == RZ_TYPE_BLOB || s->column[c].type == RZ_TYPE_OLE;
}

// Every cell of the buffer told its buffer and index.
void renumber(RZ_ROW_STORE* s, RZ_BUFFER buffer) {
  RZ_BUFFER_FIELDS f;
  if (!rzBufferFields(s, buffer, &f)) return;
  for (int32_t r = 0; r < *f.count; ++r)
    for (int16_t c = 1; c < s->cellCount; ++c)
      if (cell_column(s, c))
        if (RZ_OLE_CELL* cell = rzOleCellOf((*f.rows)[r][c])) {
          cell->row = r;
          cell->buffer = static_cast<uint16_t>(buffer);
        }
}

}  // namespace

extern "C" void rzOleCellsRelease(RZ_INSTANCE* in) {
  RZ_ROW_STORE* s = in->row_store;
  if (!has_cells(s)) return;
  for (int32_t r = 0; r < s->primaryCount; ++r)
    for (int16_t c = 1; c < s->cellCount; ++c)
      if (cell_column(s, c))
        if (RZ_OLE_CELL* cell = rzOleCellOf(s->primaryRows[r][c])) {
          if (cell->control) KVROI_ControlDestroy(cell->control);
          cell->control = nullptr;
        }
  rzResetAll(in, 1);
}

extern "C" void rzOleCellsRenumber(RZ_INSTANCE* in, int32_t withFilter) {
  RZ_ROW_STORE* s = in->row_store;
  if (!has_cells(s)) return;
  renumber(s, RZ_PRIMARY);
  renumber(s, RZ_DELETE);
  if (withFilter) renumber(s, RZ_FILTER);
}
