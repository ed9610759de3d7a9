// The repaint of one row after its item or its selection changed.
#include "items_local.h"
#include "present/api/rzlayout.h"

void items_row_invalidate(RZ_INSTANCE* in, int32_t row) {
  const RZ_ROW_STORE* store = in->row_store;
  if (!in->window || !store || row < store->firstVisible || row > store->lastVisible) return;
  RECT rect;
  if (!rzRowRect(in, &rect, row)) return;
  if (rect.top > 0) --rect.top;
  InvalidateRect(in->window, &rect, TRUE);
}
