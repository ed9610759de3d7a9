// When the aggregate lists of a control are recomputed: at once, or, while
// redraw is off on a screen device, only marked pending until a reader of
// a result or the switch back on asks for them.
#include "core/api/rzeval.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzrowstore.h"

namespace {

bool has_table_list(const RZ_INSTANCE* in) { return in->row_store && in->row_store->aggrList; }

bool any_group_aggregates(const RZ_INSTANCE* in) {
  int32_t index = 0;
  for (const RZ_GROUP* g = in->groups; g && index < in->group_count; g = g->next, ++index)
    if (g->aggr_list) return true;
  return false;
}

// True when the work waits: the pending flag is set instead.
bool deferred(RZ_INSTANCE* in, bool while_invisible) {
  const bool redraw_off = (in->state1 & RZ_SF1_REDRAW_OFF) && !(in->state1 & RZ_SF1_PRINTER_DC);
  const bool invisible = while_invisible && in->window && !IsWindowVisible(in->window);
  if (redraw_off || invisible) {
    in->state1 |= RZ_SF1_AGGR_PENDING;
    return true;
  }
  in->state1 &= ~RZ_SF1_AGGR_PENDING;
  return false;
}

// The page list over the visible rows; none without a last visible row.
void page(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  if (!in->page_aggr_list || !store) return;
  const int32_t first = store->lastVisible < 0 ? 0 : store->firstVisible;
  const int32_t end = store->lastVisible < 0 ? 0 : store->lastVisible + 1;
  RZ_EVAL_CONTEXT context{in, first, store};
  in->page_aggr_results = rzAggrEvalList(&context, in->page_aggr_list, in->page_aggr_results, first, end);
}

void table_and_page(RZ_INSTANCE* in) {
  rzAggrRecalcTable(in);
  page(in);
}

}  // namespace

extern "C" int rzAggrAnyPresent(RZ_INSTANCE* in) { return in && (in->page_aggr_list || has_table_list(in)); }

extern "C" void rzAggrRecalcTable(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store || !store->aggrList) return;
  RZ_EVAL_CONTEXT context{in, 0, store};
  store->aggrResults = rzAggrEvalList(&context, store->aggrList, store->aggrResults, 0, store->primaryCount);
}

extern "C" void rzAggrRecalc(RZ_INSTANCE* in) {
  if (!rzAggrAnyPresent(in) || deferred(in, false)) return;
  rzAggrRecalcTable(in);
}

extern "C" void rzAggrRecalcNow(RZ_INSTANCE* in) {
  if (!rzAggrAnyPresent(in)) return;
  in->state1 &= ~RZ_SF1_AGGR_PENDING;
  rzAggrRecalcTable(in);
}

extern "C" void rzAggrRecalcPage(RZ_INSTANCE* in) {
  if (!in || !in->page_aggr_list || !in->row_store || deferred(in, false)) return;
  page(in);
}

extern "C" void rzAggrRecalcAfterModify(RZ_INSTANCE* in) {
  if (!in || deferred(in, false)) return;
  table_and_page(in);
  if (!in->groups) return;
  rzGroupsRecalc(in);
  rzLayout(in, 0);
  rzVisibleRowsCompute(in);
  rzScrollBarsUpdate(in);
}

extern "C" void rzAggrRecalcOnRowChange(RZ_INSTANCE* in) {
  if (!rzAggrAnyPresent(in) || deferred(in, false)) return;
  table_and_page(in);
}

extern "C" void rzAggrRecalcOnInsert(RZ_INSTANCE* in) { rzAggrRecalcOnRowChange(in); }

extern "C" void rzRecalcAfterItemChange(RZ_INSTANCE* in) {
  if (!in || (!rzAggrAnyPresent(in) && !in->groups) || deferred(in, true)) return;
  table_and_page(in);
  if (!any_group_aggregates(in)) return;
  rzGroupsRecalc(in);
  const int32_t position = in->vscroll[0];
  rzLayout(in, 0);
  rzVisibleRowsCompute(in);
  rzScrollBarsUpdate(in);
  rzOnVScroll(in, nullptr, position < 0 ? 0 : position, RZ_SB_ABSOLUTE);
  if (in->window) InvalidateRect(in->window, nullptr, TRUE);
}
