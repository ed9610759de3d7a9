// The row and the cell object under a client point, recorded for the
// mouse handlers and drags: the topmost column or tableblob object wins,
// and with rows laid out across the row is that of the object hit.
#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "hittest_local.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"

using namespace rzhit;

namespace {

uint32_t page_of(const RZ_INSTANCE* in, int32_t row) {
  const RZ_ROW_STORE* s = in->row_store;
  return rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex]->page;
}

}  // namespace

extern "C" void rzRowColFromPoint(RZ_INSTANCE* in, int32_t x, int32_t y) {
  in->drag_row = -1;
  in->drag_object = nullptr;
  RZ_ROW_STORE* store = in->row_store;
  if (row_count(in) <= 0 || store->lastVisible == -1 || x >= in->client_width || y >= in->client_height) return;
  int32_t row = row_at(in, y);
  bool look_ahead = false;
  // A row just below those on screen may show its top part at the bottom of
  // the detail area when rows differ in height or groups break them.
  if (row < 0 && (in->groups || (in->state2 & RZ_SF2_ROW_HEIGHTS) ||
                  (in->detail_band && in->detail_band->height_autosize))) {
    const int32_t next = store->lastVisible + 1;
    if (next < row_count(in) && page_of(in, next) == page_of(in, store->lastVisible) && row_holds(in, next, y)) {
      row = next;
      look_ahead = true;
    }
  }
  if (row < 0) return;
  RZ_HIT_CONTEXT context{row, x, y, pane_of(in, x)};
  in->eval_row = row;
  in->drag_row = row;
  if (look_ahead) ++store->lastVisible;
  RZ_OBJECT* hit = rzForEachObjectReverse(in, &context, rzHitColumnObject, 0);
  if (look_ahead) --store->lastVisible;
  if (!hit) return;
  in->drag_object = hit;
  if (hit->kind == RZ_OBJ_COLUMN) in->drag_row += reinterpret_cast<RZ_COLUMN_OBJ*>(hit)->row_in_detail;
}
