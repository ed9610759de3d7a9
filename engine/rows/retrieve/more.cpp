// A retrieval by need after its first screen: the next rows fetched when
// the presentation needs them, and the pending cursor given up.
#include "present/api/rzpresent.h"
#include "retrieve_local.h"
#include "rows/api/rzfetch.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rztrans.h"
#include "rows/api/rzshare.h"

using namespace rzretrieve;

namespace {

// The block the open cursor runs on, chosen as the first screen chose it; null when the store
// holds neither connection.
DBI_TRANSACTION* working(const RZ_ROW_STORE* store) {
  return store->cursorTrans ? store->cursorTrans : store->retrieveTrans;
}

// Answers 1 when the fetch went well, whether rows remain or the last one came, and 0 when nothing
// is pending, a fetch is already running or the fetch failed.
int16_t more(RZ_INSTANCE* in, int32_t fetchAll) {
  RZ_ROW_STORE* store = in->row_store;
  DBI_TRANSACTION* w = store ? working(store) : nullptr;
  if (!w || !(store->flags & RZ_STORE_NEED_PENDING) || (store->flags & RZ_STORE_FETCHING)) return 0;
  WaitCursor wait;
  const int32_t limit = fetchAll ? RZ_RETRIEVE_ALL_ROWS : rzRetrieveRowLimit(in);
  // The row-event choice of the first retrieval was kept in the store's flags, so later screens
  // raise the same events.
  const int32_t shown = (store->flags & RZ_STORE_ROW_EVENT) ? 1 : 0;
  rzFetchRows(in, w, limit, shown, shown);
  regroup(in, false);
  // UNFINISHED: the objects of the store's redraw list are redrawn for all rows (the presentation's redraw list)
  rzVisibleRowsCompute(in);
  const int32_t code = w->error;
  // Zero means the row limit came first and the cursor stays open; any code, the normal end of
  // rows included, ends the pending state.
  if (code != 0) store->flags &= static_cast<uint16_t>(~RZ_STORE_NEED_PENDING);
  rzScrollBarsUpdate(in);
  rzShareRefreshAll(in, 1);
  if (code == 0) return 1;
  store->flags &= static_cast<uint16_t>(~RZ_STORE_CANCEL);
  int16_t result = 1;
  if (code == DBI_ERROR_NO_MORE_ROWS) {
    drop_cursor_connection(store);
  } else {
    // The report disconnects the cursor connection it is given, so the field is copied back
    // afterwards and the store keeps no stale pointer.
    RZ_DB_CURSOR cursor{in, store->retrieveTrans, store->cursorTrans, nullptr, 0};
    rzDBErrorReport(&cursor, RZ_MSG_SELECT_ERROR);
    store->cursorTrans = cursor.secondary;
    result = 0;
  }
  rzDropdownRetrieveChildren(in, nullptr);
  release_own(in);
  end_notify(in);
  return result;
}

}  // namespace

extern "C" int16_t rzRetrieveMore(RZ_INSTANCE* in, int32_t fetchAll) {
  if (!in->window) return more(in, fetchAll);
  const LRESULT result = rzRecoveryRun(in, in->window, [&]() -> LRESULT { return more(in, fetchAll); });
  // A negative answer, as when a handler destroyed the control, becomes 0; the instance must not
  // be touched here any more.
  return result < 0 ? 0 : static_cast<int16_t>(result);
}

extern "C" void rzRetrieveCancel(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store) return;
  store->flags &= static_cast<uint16_t>(~RZ_STORE_NEED_PENDING);
  DBI_TRANSACTION* w = working(store);
  if (!w) return;
  store->flags &= static_cast<uint16_t>(~RZ_STORE_CANCEL);
  // Buffers and cursor are released while the block still exists; dropping the connection first
  // would leave w dangling.
  rzFetchBuffersFree(in, w);
  DBI_Cancel(w);
  drop_cursor_connection(store);
  release_own(in);
  store->cursorTrans = nullptr;
  // With a fetch still running, the cursor is given up but no end notification is raised from
  // here.
  if (store->flags & RZ_STORE_FETCHING) return;
  if (!in->window) return end_notify(in);
  rzRecoveryRun(in, in->window, [&]() -> LRESULT { return end_notify(in), 0; });
}
