// The least forms of what the cell moves call of the in-place edit: the
// cell becomes current, with the row-change notifications when its row
// differs, and is repainted; there is no edit to move yet.
#include "pending.h"

#include "present/api/rznotify.h"
#include "present/api/rzlayout.h"
#include "rows/api/rzrowstore.h"

// PENDING: edit
extern "C" void rzCurrentCellRedraw(RZ_INSTANCE* in, int32_t row, int32_t column) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store) return;
  const int32_t old = store->currentRow;
  if (row != old) {
    if (rzNotifyRowChanging(in, old, row) != 0) return;
    store->currentColumn = static_cast<int16_t>(column);
    rzCurrentRowChange(in, row, old);
  } else {
    store->currentColumn = static_cast<int16_t>(column);
  }
  InvalidateRect(in->window, nullptr, FALSE);
}
