// Painting a cell: the control shows the contents in the cell's rectangle,
// loading them from the temporary file for the paint when it holds none,
// and drops that loaded copy again unless the cell keeps it.
#include "blob_local.h"
#include "core/api/rzattrs.h"
#include "core/api/rzunits.h"
#include "kvroi.h"
#include "rows/api/rzrowstore.h"

extern "C" void rzOlePaintCell(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* pc, int32_t row, RZ_OBJECT* display) {
  RZ_ROW_STORE* s = in->row_store;
  auto* t = reinterpret_cast<RZ_TABLEBLOB_OBJ*>(display);
  if (!s || row < 0 || row >= s->primaryCount || t->column < 1 || t->column >= s->cellCount) return;
  RZ_OLE_CELL* cell = rzOleCellOf(s->primaryRows[row][t->column]);
  if (!cell || !cell->control || !(cell->flags & RZ_OLECELL_IN_FILE)) return;
  RECT r;
  r.top = rzToClientY(in, pc->band ? pc->band : in->detail_band, pc->band_offset + rzEvalAttrLong(in, t->y), 1);
  r.left = rzToClientX(in, pc->pane, rzEvalAttrLong(in, t->x), 1);
  r.right = r.left + rzEvalAttrLong(in, t->width);
  r.bottom = r.top + rzEvalAttrLong(in, t->height);
  cell->rect = r;
  const bool printing = (in->state1 & RZ_SF1_PRINTER_DC) != 0;
  if (!printing && pc->update_region && !RectInRegion(pc->update_region, &r) && !(cell->flags & RZ_OLECELL_PAINTING))
    return;
  cell->flags |= RZ_OLECELL_PAINTING;
  bool present = blob_has_contents(cell);
  if (!present && cell->temp_file) present = blob_load_file(cell);
  if (present) {
    KVROI_CONTROLSHOW show{pc->dc, r, cell->window, cell->window};
    KVROI_ControlShow(cell->control, &show);
    if (!(cell->flags & RZ_OLECELL_KEEP)) KVROI_ControlClear(cell->control);
  }
  cell->flags &= static_cast<uint16_t>(~RZ_OLECELL_PAINTING);
}
