// The display brought up to date after rows came in.
#include "present/api/rzpaint.h"
#include "present/api/rzole.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzfilter.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzshare.h"
#include "rows/api/rzsort.h"

// Needs a row store; only the window may be missing. Sorting and filtering come first, so that
// totals, groups and layout are worked out on the final rows.
extern "C" void rzRowsRedisplay(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  rzOleResetInstance(in, 1);
  rzSortRows(in);
  if (store->filter) rzFilterApply(in, 0, 0);
  rzAggrRecalc(in);
  if (store->sortKeys || store->filter || in->groups || (in->detail_band && in->detail_band->height_autosize) ||
      (in->state1 & RZ_SF1_PRINT_PREVIEW) || (in->state2 & RZ_SF2_HAS_NESTED)) {
    rzGroupsRecalc(in);
    // A nested instance is not laid out here, though its groups are recalculated.
    if (!(in->state2 & RZ_SF2_NESTED)) rzLayout(in, 0);
  }
  // The filter may have taken the current row away.
  if (store->currentRow >= store->primaryCount) store->currentRow = store->primaryCount - 1;
  // The current row is settled by now; with no rows left it is -1.
  rzVisibleRowsCompute(in);
  rzScrollBarsUpdate(in);
  rzDiscardAllGraphs(in);
  rzShareRefreshAll(in, 1);
  if (in->window) {
    InvalidateRect(in->window, nullptr, TRUE);
    UpdateWindow(in->window);
  }
}
