// What the row operations share: finding the rows' control, the current
// row's shifts and the redisplay after a change of the primary buffer.
#include "present/api/rzblob.h"
#include "present/api/rzedit.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzshare.h"
#include "rows/rowops/rowops_local.h"

RZ_INSTANCE* rzRowopsInstance(HWND window) { return rzShareOwnerInstance(rzInstanceFromWindow(window)); }

int32_t rzRowopsLeaveShift(int32_t current, int32_t first, int32_t last) {
  if (current < first)
    return 0;
  if (current > last)
    return -(last - first + 1);
  return first - 1 - current;
}

void rzRowopsShiftCurrent(RZ_INSTANCE* in, int32_t shift) {
  RZ_ROW_STORE* store = in->row_store;
  if (shift == 0 || store->currentRow < 0)
    return;
  int32_t row = store->currentRow + shift;
  if (row >= store->primaryCount)
    row = store->primaryCount - 1;
  if (row < 0)
    row = store->primaryCount > 0 ? 0 : -1;
  const int32_t old = store->currentRow;
  store->currentRow = row;
  // The edit moves to the current cell's column in the new row; a row where
  // no cell takes it leaves the row before the old one current.
  if (row >= 0 && store->currentColumn >= 0 && in->presentation_style != RZ_STYLE_RICHTEXT) {
    rzEditShow(in, row, store->currentColumn, 0);
    if (store->currentRow < 0)
      store->currentRow = old > 0 ? old - 1 : -1;
  }
  rzCurrentRowChange(in, store->currentRow, old);
}

void rzRowopsRedisplay(RZ_INSTANCE* in) {
  rzAggrRecalc(in);
  rzGroupsRecalc(in);
  rzLayout(in, 0);
  rzVisibleRowsCompute(in);
  rzShareRefreshAll(in, 1);
  if (in->window)
    InvalidateRect(in->window, nullptr, TRUE);
}

void rzRowopsFreeBlobCells(RZ_INSTANCE* in, RZ_ROW* row) {
  RZ_ROW_STORE* store = in->row_store;
  for (int16_t c = 1; c < store->cellCount; ++c) {
    uint8_t type = store->column[c].type;
    if ((type != RZ_TYPE_BLOB && type != RZ_TYPE_OLE) || !row[c])
      continue;
    rzOleCellFree(in, rzOleCellOf(row[c]));
    rzItemFreeStored(store, in->pool, c, store->storageMode, row[c]);
    row[c] = 0;
  }
}
