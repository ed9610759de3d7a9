// What lies under a client point: the row and column, whether the point
// is off every editable cell; and opening the OLE object of a cell.
#include "core/api/rzobjects.h"
#include "items_local.h"
#include "kvrzentries.h"
#include "present/api/rzblob.h"
#include "present/api/rzscroll.h"

// The hit test leaves its result in the instance's drag fields, so they are read and then cleared,
// or the query would leave a drag target behind. The column is written only when a column object
// is hit; callers must preset it.
extern "C" uint8_t KVAPI rzGetRowColUnderPoint(HWND window, int32_t x, int32_t y, int32_t* row, uint16_t* column) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (row) *row = 0;
  if (!in) return 0;
  rzRowColFromPoint(in, x, y);
  const int32_t found = in->drag_row + 1;
  const RZ_OBJECT* hit = in->drag_object;
  in->drag_row = -1;
  in->drag_object = nullptr;
  if (found < 1) return 0;
  if (row) *row = found;
  if (column && hit && hit->kind == RZ_OBJ_COLUMN) *column = rzObjectColumn(hit);
  return 1;
}

// A window without an instance counts as outside.
extern "C" int32_t KVAPI rzIsPointOutsideEditCol(HWND window, int32_t x, int32_t y) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return 1;
  int32_t row = 0, column = 0;
  return rzPointInEditCell(in, x, y, &row, &column) ? 0 : 1;
}

extern "C" int32_t KVAPI rzOleActivateItem(HWND window, int32_t row, int16_t column, int32_t action) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || (in->state2 & RZ_SF2_NESTED) || !in->row_store) return kNoInstance;
  RZ_ROW_STORE* store = in->row_store;
  if (row < 1 || row > store->primaryCount) return kBadRow;
  if (column < 1 || column >= store->cellCount) return kBadColumn;
  RZ_OBJECT* display = store->column[column].displayObject;
  // A column without a display object answers kNoInstance, while one shown by another kind of
  // object answers kBadColumn.
  if (!display) return kNoInstance;
  if (display->kind != RZ_OBJ_TABLEBLOB) return kBadColumn;
  // The cell call takes rows from 0. Its outcome is not passed on: 0 only means that the arguments
  // were accepted.
  rzOleActivateCell(in, display, row - 1, column, action);
  return 0;
}
