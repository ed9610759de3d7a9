// The retrieval proper: the cursor, the statement, its preview by the host,
// prepare, describe, bind, execute and the fetch; a retrieval by need
// leaves its cursor open after the first screen.
#include <string.h>

#include "core/api/rzgeometry.h"
#include "persist/api/rzcrosstabcalc.h"
#include "present/api/rznested.h"
#include "retrieve_local.h"
#include "rows/api/rzfetch.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzqrydlg.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzselect.h"
#include "rows/api/rztrans.h"

using namespace rzretrieve;

namespace {

struct Retrieval {
  RZ_INSTANCE* in;
  RZ_ROW_STORE* store;
  HWND window;
  bool nested;
  RZ_DB_CURSOR cursor{};
  SH_LIST* params = nullptr;
  bool bound = false;  // the working block's descriptions hold this retrieval's buffers

  // The block the statement runs on: the separate cursor connection of a
  // retrieval by need, else the cursor's transaction.
  DBI_TRANSACTION* working() const { return store->cursorTrans ? store->cursorTrans : cursor.transaction; }

  bool cancelled(RZ_INSTANCE* top) const { return (top->row_store->flags & RZ_STORE_CANCEL) != 0; }

  // Reports a failed step, the bind buffers freed first; the report
  // disconnects the cursor connection it was given.
  void report(uint16_t message) {
    if (bound) rzFetchBuffersFree(in, working());
    bound = false;
    cursor.secondary = store->cursorTrans;
    rzDBErrorReport(&cursor, message);
    store->cursorTrans = cursor.secondary;
  }

  bool failed() const { return working()->error != 0 && working()->error != DBI_ERROR_NO_MORE_ROWS; }
};

// The host sees the statement and may stop the retrieval or give another
// text: its non-zero answer, else 0 with the text to run in the cursor.
int32_t preview(Retrieval& r, char* sql) {
  RZ_INSTANCE* in = r.in;
  in->sql_preview = sql;
  in->sql_preview_length = static_cast<uint32_t>(strlen(sql) + 1);
  int32_t answer = 0;
  if (!r.nested && (in->event_flags[1] & RZ_EVENT_B_SQL)) {
    in->notify_args = {};
    in->notify_args.words[0] = 1;
    in->notify_args.words[1] = 1;
    in->notify_args.words[2] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(sql));
    answer = rzNotifyHost(in, RZ_NOTIFY_SQL);
    check_window(in, r.window);
  }
  // A handler may have put another text into the slot in place of this one
  // (freeing this one).
  r.cursor.sql = in->sql_preview;
  r.cursor.sqlLength = in->sql_preview ? static_cast<uint32_t>(strlen(in->sql_preview) + 1) : 0;
  in->sql_preview = nullptr;
  in->sql_preview_length = 0;
  return answer;
}

// Prepare to the fetch of the statement in the cursor: 1 when the rows
// were fetched (all of them, or a first screen with rows pending), the
// host's answer to the preview, or 0.
int16_t run(Retrieval& r, RZ_RETRIEVE_ARGS* args, int32_t display, int32_t rowEvent, bool crosstabBuild) {
  RZ_INSTANCE* in = r.in;
  RZ_ROW_STORE* store = r.store;
  RZ_INSTANCE* top = rzOuterInstance(in);
  DBI_TRANSACTION* t = r.cursor.transaction;
  if (rowEvent && (rzRetrievePump(top) || r.cancelled(top))) return 0;
  if (store->sourceKind == RZ_SOURCE_UNBOUND && in->presentation_style == 5) {
    // An unbound table shows one empty row.
    rzLoadItem(store, in->pool, in->sub, 0, 1, nullptr);
    store->firstVisible = store->lastVisible = 0;
    return 1;
  }
  const bool procedure = store->sourceKind == RZ_SOURCE_PROCEDURE;
  const bool criteria = (store->column[0].flags & RZ_COL_CRITERIA_DIALOG) != 0;
  const int32_t bindStyle = procedure || criteria ? 0 : static_cast<int32_t>(rzDbAttribute(t, RZ_DBATTR_BIND_STYLE));
  char* sql = rzRetrieveSQLBuild(in, store->select, args, t, bindStyle, &r.params);
  if (sql == RZ_SQL_DECLINED) return 0;
  if (!sql) return r.report(RZ_MSG_SELECT_ARGUMENTS), 0;
  // A select with criteria-dialog columns asks the user for its criteria.
  if (criteria && store->sourceKind == RZ_SOURCE_SELECT) {
    sql = rzQryDialog(in->window, sql, nullptr, nullptr, nullptr);
    check_window(in, r.window);
    if (!sql) return 0;
  }
  if (const int32_t answer = preview(r, sql)) return static_cast<int16_t>(answer);
  const bool empty = !r.cursor.sql || !*r.cursor.sql;
  if (!empty && store->transaction && (store->flags & RZ_STORE_RETRIEVE_AS_NEEDED) && !r.nested) {
    // A cursor kept open between screens gets a connection of its own.
    DBI_RZCursorConnect(t, &store->cursorTrans);
  } else {
    store->cursorTrans = nullptr;
    t->error = 0;
  }
  // The drop-down children are retrieved first (the crosstab build is off).
  rzDropdownRetrieveChildren(in, nullptr);
  DBI_TRANSACTION* w = r.working();
  if (w->error == 0 && !empty) {
    if (procedure) rzProcPrepare(w, r.cursor.sql);
    else if (r.params) DBI_PrepareWithParms(w, r.cursor.sql, r.params, nullptr);
    else DBI_Prepare(w, r.cursor.sql, 1);
  }
  check_window(in, r.window);
  if (w->error != 0) return r.report(RZ_MSG_SELECT_ERROR), 0;
  if (r.cancelled(top)) return 0;
  if (!empty) {
    rzDbDescribe(in, w, 1, store->cellCount, 1);
    if (w->error != 0) return r.report(RZ_MSG_SELECT_ERROR), 0;
    if (r.cancelled(top)) return 0;
  }
  // A crosstab fetches into its source store; every way out before its
  // computation installs the displayed store again.
  const bool crosstab = crosstabBuild && !empty && rzCrosstabInstallSource(in, w, r.cursor.sql);
  const auto fail = [&](uint16_t message) -> int16_t {
    if (message) r.report(message);
    if (crosstab) rzCrosstabSwapStore(in, store, RZ_XTAB_SWAP_DISCARD);
    return 0;
  };
  r.bound = true;
  if (!rzRetrieveBindColumns(in, w)) return fail(RZ_MSG_COLUMN_MISMATCH);
  if (!empty) DBI_Execute(w, 1, nullptr);
  else DBI_DynamicBind(w);
  if (w->error != 0) return fail(RZ_MSG_SELECT_ERROR);
  if (r.cancelled(top)) return fail(0);
  if (rowEvent && (rzRetrievePump(top) || r.cancelled(top))) {
    w->error = DBI_ERROR_NO_MORE_ROWS;
    return fail(0);
  }
  const bool by_need = (store->flags & RZ_STORE_RETRIEVE_AS_NEEDED) && !r.nested && !crosstab;
  rzFetchRows(in, w, by_need ? rzRetrieveRowLimit(in) : RZ_RETRIEVE_ALL_ROWS, display, rowEvent);
  if (by_need && w->error == 0) {
    store->flags |= RZ_STORE_NEED_PENDING;
    return 1;
  }
  if (r.failed()) return fail(RZ_MSG_SELECT_ERROR);
  if (crosstab) {
    // A dynamic crosstab's computation replaces the displayed store.
    rzCrosstabCalcData(in, store);
    store = r.store = in->row_store;
  }
  drop_cursor_connection(store);
  return 1;
}

}  // namespace

extern "C" int16_t rzRetrieveCore(RZ_INSTANCE* in, RZ_RETRIEVE_ARGS* args, int32_t display, int32_t rowEvent,
                                  int32_t crosstabOff) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store) return 0;
  if (store->flags & RZ_STORE_NEED_PENDING) {
    rzRetrieveCancel(in);
    if (rowEvent) store->flags |= RZ_STORE_ROW_EVENT;
    else store->flags &= static_cast<uint16_t>(~RZ_STORE_ROW_EVENT);
  }
  store->flags &= static_cast<uint16_t>(~RZ_STORE_CANCEL);
  Retrieval r{in, store, in->window, nested_child(in)};
  if (!rzDbCursorOpen(in, &r.cursor)) return 0;
  store->retrieveTrans = r.cursor.transaction;
  if (store->flags & RZ_STORE_CANCEL) {
    release_own(in);
    return 0;
  }
  const bool crosstab = !crosstabOff && in->presentation_style == RZ_STYLE_CROSSTAB && rzFindCrosstabObject(in);
  const int16_t result = run(r, args, display, rowEvent, crosstab);
  store = r.store;
  if (store->flags & RZ_STORE_NEED_PENDING) {
    // The cursor stays for the next screens; the statement's parameters
    // were taken by the execute.
    DBI_ReleaseInputParms(r.cursor.transaction, &r.params);
    kvstg_fee(in->pool, r.cursor.sql);
    return result;
  }
  if (r.bound) rzFetchBuffersFree(in, r.working());
  DBI_ReleaseInputParms(r.cursor.transaction, &r.params);
  kvstg_fee(in->pool, r.cursor.sql);
  r.cursor.sql = nullptr;
  // A cancelled retrieval of a nested child stops further children of
  // its top control's layout.
  if ((store->flags & RZ_STORE_CANCEL) && r.nested)
    if (RZ_NESTED_CHILD* top = rzOuterInstance(in)->nested_child) top->flags |= RZ_NCX_CANCELLED;
  store->flags &= static_cast<uint16_t>(~(RZ_STORE_CANCEL | RZ_STORE_NEED_PENDING));
  // A retrieval that stopped early still leaves no cursor connection open.
  drop_cursor_connection(store);
  if (r.nested) {
    store->retrieveTrans = nullptr;
    return result;
  }
  // A control with nested reports keeps its own connection for their
  // retrieval; rzRetrieveWrap releases it.
  if (!(in->state2 & RZ_SF2_HAS_NESTED)) release_own(in);
  return result;
}
