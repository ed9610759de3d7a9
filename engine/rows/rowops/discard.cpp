// Discarding a range of rows of any buffer without a trace, and freeing a
// block the engine handed out.
#include <string.h>

#include "rows/api/rzshare.h"
#include "rows/rowops/rowops_local.h"

int16_t rzRowsDiscard(HWND window, int32_t first, int32_t last, int16_t buffer) {
  RZ_INSTANCE* in = rzRowopsInstance(window);
  RZ_BUFFER_FIELDS f;
  if (!in || !rzBufferFields(in->row_store, static_cast<RZ_BUFFER>(buffer), &f))
    return -5;
  if (last > *f.count)
    last = *f.count;
  if (first < 1 || last < 1 || first > last)
    return -5;
  ++in->rows_generation;
  const int32_t lo = first - 1, hi = last - 1, n = last - first + 1;
  RZ_ROW_STORE* store = in->row_store;
  bool primary = buffer == RZ_PRIMARY;
  int32_t shift = primary ? rzRowopsLeaveShift(store->currentRow, lo, hi) : 0;
  RZ_ROW** rows = *f.rows;
  rzRowsFreeRange(store, in->pool, rows, lo, hi);
  memmove(rows + lo, rows + hi + 1, (*f.count - hi - 1) * sizeof(RZ_ROW*));
  *f.count -= n;
  memset(rows + *f.count, 0, n * sizeof(RZ_ROW*));
  if (primary) {
    rzRowopsShiftCurrent(in, shift);
    rzRowopsRedisplay(in);
    if (in->window)
      UpdateWindow(in->window);
  } else {
    rzShareRefreshAll(in, 1);
  }
  return 0;
}

int32_t rzFreeBlob(HWND window, void* block) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in)
    return -5;
  kvstg_fee(in->pool, block);
  return 0;
}
