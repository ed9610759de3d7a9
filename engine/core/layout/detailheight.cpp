// Rows given a detail height of their own: the height is kept in each
// row's layout record at the control's level, and the control is laid out,
// scrolled and painted again.
#include "core/api/rzdrawing.h"
#include "core/api/rzinstance.h"
#include "core/api/rzlayoutops.h"
#include "present/api/rzpresent.h"
#include "core/api/rzunits.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"

extern "C" KVEXPORT int16_t KVAPI rzSetDetailHeight(HWND window, int32_t first, int32_t last, int32_t height) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return -5;
  // An autosizing detail band measures every row itself.
  if (!in->detail_band || in->detail_band->height_autosize) return -5;
  RZ_ROW_STORE* store = in->row_store;
  int32_t rows = store ? store->primaryCount : 0;
  if (first < 1 || first > rows || last < 1 || last < first) return -5;
  if (last > rows) last = rows;
  in->state2 |= RZ_SF2_ROW_HEIGHTS;
  int32_t pixels = rzUnitsToPixelsY(in, height);
  if (pixels < 0) {
    pixels = 0;
    height = rzPixelsToUnitsY(in, 0);
  }
  for (int32_t r = first - 1; r < last; ++r) {
    RZ_ROW_TRAILER* trailer = rzRowTrailer(store->primaryRows[r]);
    RZ_ROW_LEVEL* level = trailer->levels ? trailer->levels[store->levelIndex] : nullptr;
    if (!level) continue;
    level->layout[5] |= RZ_LEVEL_FIXED_HEIGHT;
    level->fixedHeight = height;
    level->height = pixels;
  }
  rzLayout(in, 0);
  rzVisibleRowsCompute(in);
  int32_t scrolled = in->vscroll[0];
  rzScrollBarsUpdate(in);
  if (in->vscroll[0] != scrolled) rzVisibleRowsCompute(in);
  rzEditShow(in, store->currentRow, store->currentColumn, 1);
  rzInvalidate(in, nullptr, FALSE);
  UpdateWindow(window);
  return 0;
}
