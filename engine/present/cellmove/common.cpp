// The rows and tab-order columns the cell moves read.
#include "cellmove_local.h"
#include "core/api/rzunits.h"
#include "rows/api/rzretrieve.h"

namespace rzmove {

bool own_heights(const RZ_INSTANCE* in) {
  return (in->detail_band && in->detail_band->height_autosize) || (in->state2 & RZ_SF2_ROW_HEIGHTS);
}

int32_t row_height(const RZ_INSTANCE* in) {
  return in->detail_band ? rzUnitsToPixelsY(in, in->detail_band->height) : 0;
}

int32_t height_of(const RZ_INSTANCE* in, int32_t row) {
  if (row < 0 || row >= row_count(in)) return 0;
  return own_heights(in) ? level(in, row)->height : row_height(in);
}

RZ_COLUMN_OBJ* tab_column(const RZ_INSTANCE* in, int32_t index) {
  const RZ_ROW_STORE* s = in->row_store;
  if (!s || index < 0 || index >= s->tabOrderCount || !s->tabOrder) return nullptr;
  RZ_OBJECT* o = s->tabOrder[index];
  return o && o->kind == RZ_OBJ_COLUMN ? reinterpret_cast<RZ_COLUMN_OBJ*>(o) : nullptr;
}

bool fetch_for(RZ_INSTANCE* in, int32_t row) {
  HWND window = in->window;
  // One fetch may not reach the row, so fetching repeats until the row exists or no more rows are
  // pending.
  while (in->row_store && (in->row_store->flags & RZ_STORE_NEED_PENDING) && row >= row_count(in)) {
    const int32_t before = row_count(in);
    rzRetrieveMore(in, 0);
    // The fetch can end the control, so the saved handle is looked up before anything of the
    // instance is read again.
    if (rzInstanceFromWindow(window) != in) return false;
    // A fetch that adds no row would otherwise loop for ever. The answer is still true, so callers
    // compare the row with row_count themselves.
    if (row_count(in) == before) break;
  }
  return true;
}

}  // namespace rzmove
