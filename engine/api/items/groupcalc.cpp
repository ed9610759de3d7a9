// Groups computed again on the host's request: the aggregates, then the
// group breaks, with the control laid out and shown again from the top.
#include "items_local.h"
#include "present/api/rzedit.h"
#include "kvrzentries.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpresent.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzgroups.h"

extern "C" int32_t KVAPI rzGroupCalc(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || in->presentation_style == RZ_STYLE_RICHTEXT) return kNoInstance;
  RzNestedScope nested(in);
  if (!nested.ok()) return kNoInstance;
  if (!in->groups) return 0;
  rzAggrRecalc(in);
  rzAggrRecalcNow(in);
  rzGroupsRecalc(in);
  if (!(in->state2 & RZ_SF2_NESTED)) rzLayout(in, 0);
  rzVisibleRowsCompute(in);
  rzScrollBarsUpdate(in);
  // The edit goes back to the current cell, which keeps its row: moving it
  // here would pass the host's row-change notifications by.
  if (in->row_store && in->row_store->currentRow >= 0)
    rzEditShow(in, in->row_store->currentRow, in->row_store->currentColumn, 0);
  SendMessageA(window, WM_VSCROLL, SB_TOP, 0);
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  return 0;
}
