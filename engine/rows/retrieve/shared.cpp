// The steps the retrieval's entries have in common.
#include "present/api/rzpresent.h"
#include "retrieve_local.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzfilter.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzretrieve.h"

namespace rzretrieve {

void end_notify(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  if (!(store->flags & RZ_STORE_NEED_PENDING) && !nested_child(in) &&
      (in->event_flags[0] & RZ_EVENT_A_RETRIEVEEND)) {
    HWND window = in->window;
    in->notify_args.words[0] = store->primaryCount + store->filtered.count;
    rzNotifyHost(in, RZ_NOTIFY_RETRIEVEEND);
    check_window(in, window);
  }
  store->flags &= static_cast<uint16_t>(~RZ_STORE_ROW_EVENT);
}

void regroup(RZ_INSTANCE* in, bool sorted) {
  RZ_ROW_STORE* store = in->row_store;
  if (store->filter) rzFilterApply(in, 0, 0);
  rzAggrRecalc(in);
  const bool keys = sorted && store->sortKeys && store->sortKeys->count > 0;
  const bool aggregates = store->aggrList || in->page_aggr_list;
  const bool auto_height = in->detail_band && in->detail_band->height_autosize;
  // Groups need their breaks for the headers, trailers and page breaks
  // to lay out at all.
  if (keys || store->filter || aggregates || auto_height || in->groups || (in->state1 & RZ_SF1_PRINT_PREVIEW) ||
      (in->state2 & RZ_SF2_HAS_NESTED) || in->rows_per_detail > 1) {
    rzGroupsRecalc(in);
    if (!nested_child(in)) rzLayout(in, 0);
  }
}

void release_own(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store->transaction && store->retrieveTrans) {
    RZ_DB_CURSOR own{in, store->retrieveTrans, nullptr, nullptr, 0};
    rzDbCursorRelease(&own);
  }
  store->retrieveTrans = nullptr;
}

void drop_cursor_connection(RZ_ROW_STORE* store) {
  if (DBI_TRANSACTION* cursor = store->cursorTrans) {
    DBI_Cancel(cursor);
    DBI_Disconnect(cursor);
    store->cursorTrans = nullptr;
  }
}

}  // namespace rzretrieve
