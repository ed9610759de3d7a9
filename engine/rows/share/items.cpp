// What one control's item change and pending edit texts mean for the other
// controls that present the same rows.
#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzobjects.h"
#include "kvstg.h"
#include "present/api/rzaccept.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzedit.h"
#include "present/api/rzinput.h"
#include "present/api/rzpresent.h"
#include "rows/share/share_local.h"

namespace {

// The column's objects in the control are drawn again for the row: the
// column's display object, then the objects whose expressions read the
// column (all rows for one that reads another row's value).
void redrawColumn(RZ_INSTANCE* in, int32_t row, int16_t column) {
  RZ_ROW_STORE* store = in->row_store;
  if (column < 1 || column >= store->cellCount) return;
  RZ_OBJECT* shown = store->column[column].displayObject;
  if (shown) rzInvalidateObject(in, shown, row, 0);
  // UNFINISHED: aggregates, groups and layout follow the changed item
  // (rzRecalcAfterItemChange) once the row data's recalculation exists.
  if (RZ_EXPR_LIST_NODE** dependents = rzColumnDependents(in, column))
    for (RZ_EXPR_LIST_NODE* n = *dependents; n; n = n->next)
      rzInvalidateObject(in, n->object, (n->flags & RZ_EXPRF_OTHER_ROW) ? -1 : row, 0);
  // UNFINISHED: a presentation that draws row indicators also repaints the
  // row and the row after it, once the painter keeps that field.
  // A shown value whose height follows it can change the row's height: the
  // rows are laid out again and shown anew from the row down (the whole
  // control until rows have rectangles of their own).
  if (shown && shown->band && shown->band == in->detail_band && in->detail_band->height_autosize &&
      (shown->flags & RZ_OBJF_HEIGHT_AUTOSIZE)) {
    rzLayout(in, 0);
    rzInvalidate(in, nullptr, 1);
    rzVisibleRowsCompute(in);
  }
}

}  // namespace

void rzShareDropChildRedraw(HWND child) {
  RZ_INSTANCE* parent = rzInstanceFromWindow(static_cast<HWND>(GetPropA(child, "rzprop")));
  RZ_EDIT_TABLE* table = parent ? rzEditTable(parent) : nullptr;
  if (!table) return;
  for (uint32_t i = 0; i < table->link_count; ++i) {
    const RZ_EDIT_LINK& link = table->links[i];
    const RZ_EDITCTL* record = rzEditRecord(parent, link.index);
    if (record && record->dropdown == child) rzInvalidateObject(parent, link.column, -1, 0);
  }
}

void rzShareCurrentCellReload(RZ_INSTANCE* in, int32_t row, int16_t column) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store || store->currentRow < 0 || store->currentColumn < 0 || store->currentColumn >= store->tabOrderCount ||
      !store->tabOrder)
    return;
  const auto* current = reinterpret_cast<const RZ_COLUMN_OBJ*>(store->tabOrder[store->currentColumn]);
  if (!current || current->column != column || store->currentRow + current->row_in_detail != row) return;
  char* text = rzCurrentCellText(in);
  rzEditSetText(in, text);
  if (text) kvstg_fee(in->pool, text);
  in->state1 &= ~RZ_SF1_EDIT_CHANGED;
}

void rzShareItemChanged(HWND ownerWindow, HWND changer, int32_t row, int16_t column) {
  RZ_INSTANCE* owner = rzInstanceFromWindow(ownerWindow);
  if (!owner || !owner->row_store) return;
  std::vector<HWND> windows{ownerWindow};
  for (HWND w : rzShareWindows(owner)) windows.push_back(w);
  for (HWND w : windows) {
    if (w == changer) continue;
    RZ_INSTANCE* in = rzInstanceFromWindow(w);
    if (!in || !in->row_store) continue;
    if (in->style & RZ_WS_DROPDOWN_CHILD) rzShareDropChildRedraw(w);
    rzShareCurrentCellReload(in, row, column);
    redrawColumn(in, row, column);
  }
}

int32_t rzShareAcceptText(RZ_INSTANCE* owner) {
  for (HWND w : rzShareWindows(owner)) {
    RZ_INSTANCE* in = rzInstanceFromWindow(w);
    if (!in) continue;
    if (!rzAcceptText(in, 0)) return 0;
    UpdateWindow(w);
  }
  return 1;
}
