// The rows shown in their least form: the bands placed in the client
// window, and the rows shown found from the vertical scroll position.
#include "core/api/rzgeometry.h"
#include "core/api/rzhittest.h"
#include "present/api/rzpresent.h"
#include "core/api/rzunits.h"
#include "hittest_local.h"
#include "rows/api/rzrowstore.h"

namespace {

// Header bands from the top, the detail and the summary below them, the
// footer at the bottom; the height left for rows, whole rows of the
// detail band when every row has its height.
void place_bands(RZ_INSTANCE* in) {
  int32_t top = 0;
  for (RZ_BAND* b = in->header_bands; b; b = b->next) {
    b->top = top;
    top += rz_hit_band_height(in, b);
  }
  in->detail_band->top = top;
  if (in->summary_band) in->summary_band->top = top;
  const int32_t footer = rz_hit_band_height(in, in->footer_band);
  if (in->footer_band) in->footer_band->top = in->client_height - footer;
  int32_t area = in->client_height - top - footer;
  if (area < 0) area = 0;
  const int32_t row = rz_hit_band_height(in, in->detail_band);
  if (!in->groups && !rz_hit_own_heights(in) && row > 0) area -= area % row;
  in->detail_area_height = area;
}

// The first row of the line at the document y: the last row whose top is
// not below it (row 0 above the first), back to the first row sharing its
// top.
int32_t row_from_y(const RZ_INSTANCE* in, int32_t y) {
  if (y < 0) y = 0;
  int32_t low = 0, high = rz_hit_row_count(in) - 1, found = 0;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    const int32_t top = rz_hit_level(in, mid)->top;
    if (top == y) {
      found = mid;
      break;
    }
    if (top < y) {
      found = mid;
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  while (found > 0 && rz_hit_level(in, found - 1)->top == rz_hit_level(in, found)->top) --found;
  return found;
}

}  // namespace

extern "C" void rzVisibleRowsCompute(RZ_INSTANCE* in) {
  place_bands(in);
  RZ_ROW_STORE* store = in->row_store;
  if (!store) return;
  const int32_t count = store->primaryCount;
  if (!count) {
    store->firstVisible = store->lastVisible = -1;
    return;
  }
  // A nested report's rows shown are its outer control's to set.
  if (in->state2 & RZ_SF2_NESTED) return;
  if (in->state1 & (RZ_SF1_PRINT_PREVIEW | RZ_SF1_PRINTER_DC)) {
    if (store->firstVisible == -1) {
      store->firstVisible = store->lastVisible = 0;
      in->vscroll[0] = 0;
      in->preview_offset_x = in->preview_offset_y = 0;
    }
    rzCurrentPageNumber(in);
    return;
  }
  const int32_t scroll = in->vscroll[0];
  const int32_t area = in->detail_area_height;
  const int32_t first = row_from_y(in, scroll);
  const int32_t h = rz_hit_band_height(in, in->detail_band);
  const int32_t across = in->rows_per_detail > 1 ? in->rows_per_detail : 1;
  int32_t last = h > 0 && !rz_hit_own_heights(in) ? area / h * across + first + 1 : count - 1;
  if (last > count - 1) last = count - 1;
  while (last > first) {
    const RZ_ROW_LEVEL* level = rz_hit_level(in, last);
    if (level->top + rz_hit_row_height(in, level) <= scroll + area) break;
    --last;
  }
  store->firstVisible = first;
  store->lastVisible = last;
}
