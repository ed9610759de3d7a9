// Opening a cell's object: a double click (or the OLE activation entry
// point) makes the cell and a new object from TEMPLATE or OLECLASS when
// the row has none, loads the temporary file into the control and opens
// the object in the cell's rectangle.
#include <string.h>

#include "blob_local.h"
#include "core/api/rzattrs.h"
#include "core/api/rzunits.h"
#include "kvroi.h"
#include "present/api/rzaccept.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzshare.h"

namespace {

// Shows the wait cursor until the scope ends.
class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(previous_); }

 private:
  HCURSOR previous_;
};

// The pending edit text accepted and the window repainted: false when the
// text was rejected.
bool accepted(RZ_INSTANCE* in) {
  if (!rzAcceptText(in, nullptr)) return false;
  if (in->window) UpdateWindow(in->window);
  return true;
}

RZ_OLE_CELL* cell_of(RZ_INSTANCE* in, int32_t row, int16_t column) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || row < 0 || row >= s->primaryCount || column < 1 || column >= s->cellCount) return nullptr;
  return rzOleCellOf(s->primaryRows[row][column]);
}

}  // namespace

extern "C" RZ_OLE_CELL* rzOleCellCreate(RZ_INSTANCE* in, RZ_OBJECT* display, int32_t row, int16_t column) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || row < 0 || row >= s->primaryCount || column < 1 || column >= s->cellCount) return nullptr;
  if (!accepted(in)) return nullptr;
  WaitCursor wait;
  RZ_OLE_CELL* cell = rzOleCellOf(s->primaryRows[row][column]);
  if (!cell) {
    cell = blob_new_cell(in, row, column);
    if (!cell) return nullptr;
    s->primaryRows[row][column] = static_cast<RZ_ITEM_CELL>(reinterpret_cast<uintptr_t>(cell));
  }
  auto* t = reinterpret_cast<RZ_TABLEBLOB_OBJ*>(display);
  const int32_t saved = in->eval_row;
  in->eval_row = row;
  const char* file = t->template_name ? rzEvalAttrString(in, t->template_name) : nullptr;
  const bool from_file = file && file[0];
  const char* ole_class = from_file || !t->ole_class ? nullptr : rzEvalAttrString(in, t->ole_class);
  std::string source = from_file ? file : ole_class ? ole_class : "";
  in->eval_row = saved;
  const std::string name = blob_display_name(in, display, row);
  rzOleCellControlCreate(in, cell, in->runtime_context, name.c_str());
  if (!cell->control) return cell;
  // The cell is marked changed by the object's first data change, not here.
  if (from_file) {
    KvOleInsertRecord request;
    memset(&request, 0, sizeof request);
    strncpy(request.file_name, source.c_str(), sizeof request.file_name - 1);
    KVROI_ControlInsert(cell->control, &request);
  } else {
    KvOleInsertClassRecord request;
    memset(&request, 0, sizeof request);
    strncpy(request.class_name, source.c_str(), sizeof request.class_name - 1);
    KVROI_ControlInsertClass(cell->control, &request);
  }
  return cell;
}

extern "C" int32_t rzOleCellActivate(RZ_INSTANCE* in, RZ_OLE_CELL* cell, const RECT* rect) {
  bool present = blob_has_contents(cell);
  if (blob_load_file(cell)) present = true;
  if (!present) return 0;
  int32_t result;
  {
    WaitCursor wait;
    cell->flags |= RZ_OLECELL_KEEP;
    KVROI_ACTIVATE request;
    memset(&request, 0, sizeof request);
    request.window = cell->window;
    request.rect = *rect;
    result = KVROI_ControlActivate(cell->control, &request);
  }
  if (result < 0) {
    cell->flags &= static_cast<uint16_t>(~RZ_OLECELL_KEEP);
    return 0;
  }
  InvalidateRect(in->window, nullptr, TRUE);
  UpdateWindow(in->window);
  return 1;
}

extern "C" void rzOleActivateCell(RZ_INSTANCE* in, RZ_OBJECT* display, int32_t row, int16_t column, int32_t spare) {
  if (in->state2 & RZ_SF2_NESTED) return;
  if (!accepted(in)) return;
  RZ_ROW_STORE* s = in->row_store;
  if (!s) return;
  // A control showing another control's rows opens the owner's cell.
  if (s->shareOwner && s->shareOwner != in->window) {
    RZ_INSTANCE* owner = rzShareOwnerInstance(in);
    RZ_OBJECT* owner_display =
        owner && owner != in && column >= 1 && column < owner->row_store->cellCount
            ? owner->row_store->column[column].displayObject
            : nullptr;
    if (owner_display) rzOleActivateCell(owner, owner_display, row, column, spare);
    return;
  }
  RZ_OLE_CELL* cell = cell_of(in, row, column);
  if (!cell) cell = rzOleCellCreate(in, display, row, column);
  if (!cell || !cell->control) return;
  auto* t = reinterpret_cast<RZ_TABLEBLOB_OBJ*>(display);
  const int32_t saved = in->eval_row;
  in->eval_row = row;
  RECT r;
  r.left = rzToClientX(in, 0, rzEvalAttrLong(in, t->x), 1);
  r.right = r.left + rzEvalAttrLong(in, t->width);
  const RZ_ROW_LEVEL* level = rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex];
  r.top = rzToClientY(in, display->band, level->top + rzEvalAttrLong(in, t->y), 1);
  r.bottom = r.top + rzEvalAttrLong(in, t->height);
  in->eval_row = saved;
  rzOleCellActivate(in, cell, &r);
}
