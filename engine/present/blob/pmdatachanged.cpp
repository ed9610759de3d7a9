// Private message 1352: an OLE server changed a cell's object. The cell is
// looked for among the rows first: a posted notice may find its row freed
// (the cell went with it), and rows sorted or moved meanwhile have left
// the cell's own row number behind; the cell learns its place again.
#include "blob_local.h"
#include "rows/api/rzrowstore.h"

namespace {

// Compares the pointer only: a cell no row holds may be gone.
bool locate(RZ_INSTANCE* in, RZ_OLE_CELL* cell) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || !cell) return false;
  const auto item = static_cast<RZ_ITEM_CELL>(reinterpret_cast<uintptr_t>(cell));
  for (RZ_BUFFER b : {RZ_PRIMARY, RZ_DELETE, RZ_FILTER}) {
    RZ_BUFFER_FIELDS f;
    if (!rzBufferFields(s, b, &f)) continue;
    for (int32_t r = 0; r < *f.count; ++r)
      for (int16_t c = 1; c < s->cellCount; ++c)
        if ((*f.rows)[r][c] == item && (s->column[c].type == RZ_TYPE_BLOB || s->column[c].type == RZ_TYPE_OLE)) {
          cell->row = r;
          cell->buffer = static_cast<uint16_t>(b);
          return true;
        }
  }
  return false;
}

}  // namespace

extern "C" LRESULT rzPmOleDataChanged(RZ_INSTANCE* in, HWND, WPARAM, LPARAM lparam) {
  auto* cell = reinterpret_cast<RZ_OLE_CELL*>(lparam);
  if (locate(in, cell)) rzOleCellSave(in, cell, 1);
  return 0;
}
