// Applying a control's filter: the rows filtered before come back when the
// expression was set anew, then every primary row for which it is not true
// moves to the filter buffer, and what shows the rows is redone.
#include <string.h>

#include "present/api/rzpaint.h"
#include "present/api/rzole.h"
#include "core/api/rzattrs.h"
#include "core/api/rzeval.h"
#include "present/api/rznested.h"
#include "present/api/rzblob.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzfilter.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsort.h"

namespace {

void count_move(RZ_ROW* row) { ++rzRowTrailer(row)->changes; }

bool grow_primary(RZ_INSTANCE* in, RZ_ROW_STORE* store, int32_t capacity) {
  if (store->primaryCapacity >= capacity) return true;
  auto* rows = static_cast<RZ_ROW**>(kvstg_realc(in->pool, store->primaryRows, capacity * sizeof(RZ_ROW*), in->sub));
  if (!rows) return false;
  memset(rows + store->primaryCapacity, 0, (capacity - store->primaryCapacity) * sizeof(RZ_ROW*));
  store->primaryRows = rows;
  store->primaryCapacity = capacity;
  return true;
}

// Every filtered row, in the filter buffer's order, goes back to the end of
// the primary buffer, which grows once by exactly what they need. false
// when no memory was left (nothing moved then).
bool restore(RZ_INSTANCE* in, RZ_ROW_STORE* store) {
  RZ_ROW_BUFFER& filtered = store->filtered;
  if (!grow_primary(in, store, store->primaryCount + filtered.count)) return false;
  for (int32_t i = 0; i < filtered.count; ++i) {
    count_move(filtered.rows[i]);
    store->primaryRows[store->primaryCount++] = filtered.rows[i];
    filtered.rows[i] = nullptr;
  }
  filtered.count = 0;
  return true;
}

// The filter buffer's capacity after taking `more` rows one by one, each
// full buffer growing by a tenth of its capacity, at least 100 slots.
int32_t grown_capacity(int32_t count, int32_t capacity, int32_t more) {
  while (count + more > capacity) capacity += capacity / 10 > 100 ? capacity / 10 : 100;
  return capacity;
}

// Tests every primary row from the last one up. The rejected rows join the
// filter buffer in that order (the last primary row first), after the rows
// already there; the rows that pass close up in one pass, keeping their
// order. Each row is tested at its place in the primary buffer as it was
// before this pass.
void filter_rows(RZ_INSTANCE* in, RZ_ROW_STORE* store) {
  const int32_t count = store->primaryCount;
  if (count == 0) return;
  auto* rejected = static_cast<uint8_t*>(kvstg_alc(in->pool, count, in->sub));
  if (!rejected) return;
  int32_t moving = 0;
  RZ_EVAL_CONTEXT context{in, 0, store};
  for (int32_t r = count - 1; r >= 0; --r) {
    context.row = r;
    // Null and unknown count as not true.
    rejected[r] = rzEvalBool(store->filter, &context) != 1;
    moving += rejected[r];
  }
  RZ_ROW_BUFFER& filtered = store->filtered;
  int32_t capacity = grown_capacity(filtered.count, filtered.capacity, moving);
  if (moving && capacity > filtered.capacity) {
    auto* rows = static_cast<RZ_ROW**>(kvstg_realc(in->pool, filtered.rows, capacity * sizeof(RZ_ROW*), in->sub));
    if (!rows) moving = 0;  // no room: every row stays where it is
    else {
      memset(rows + filtered.capacity, 0, (capacity - filtered.capacity) * sizeof(RZ_ROW*));
      filtered.rows = rows;
      filtered.capacity = capacity;
    }
  }
  if (moving) {
    RZ_ROW** primary = store->primaryRows;
    for (int32_t r = count - 1; r >= 0; --r)
      if (rejected[r]) {
        count_move(primary[r]);
        filtered.rows[filtered.count++] = primary[r];
      }
    int32_t kept = 0;
    for (int32_t r = 0; r < count; ++r)
      if (!rejected[r]) primary[kept++] = primary[r];
    memset(primary + kept, 0, (count - kept) * sizeof(RZ_ROW*));
    store->primaryCount = kept;
  }
  kvstg_fee(in->pool, rejected);
}

void redisplay_rows(RZ_INSTANCE* in, RZ_ROW_STORE* store, bool resort, int32_t redisplay) {
  if (resort && store->primaryCount > 0) {
    rzSortRows(in);
    rzVisibleRowsCompute(in);
    rzScrollBarsUpdate(in);
  } else if (redisplay == 1 && in->presentation_style != RZ_STYLE_RICHTEXT) {
    rzLayout(in, 0);
    // UNFINISHED: the layout's work field is cleared and a saved pair of visible rows restored once the presentation keeps them.
    rzVisibleRowsCompute(in);
    rzScrollBarsUpdate(in);
  }
}

}  // namespace

extern "C" int32_t rzFilterApply(RZ_INSTANCE* in, int32_t accept_edit, int32_t redisplay) {
  RZ_ROW_STORE* store = in ? in->row_store : nullptr;
  if (!store) return -1;
  // Query mode is left for the filter (it works on the data rows) and
  // entered again at the end.
  RzQueryModeOff query(in);
  const bool query_mode = query.toggled();
  if (query_mode) accept_edit = 0;
  ++in->rows_generation;
  const bool rich_text = in->presentation_style == RZ_STYLE_RICHTEXT;
  if (accept_edit == 1 && !rich_text) {
    if (!rzAcceptText(in, 0)) return -1;
    rzEditShow(in, -1, -1, 0);
    if (store->currentRow != -1 || store->currentColumn != -1) return -1;
  }
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  ShowCursor(TRUE);
  // The children bound to rows by their place are made again for the
  // rows that stay.
  if (in->state2 & RZ_SF2_HAS_NESTED) rzNestedRowsRelease(in);
  bool resort = false;
  if (store->filterState == RZ_FILTER_CHANGED && store->filtered.count > 0) {
    resort = store->sortKeys != nullptr;
    if (!restore(in, store)) resort = false;
  }
  if (store->filter) filter_rows(in, store);
  if (store->filtered.count == 0 && store->filtered.rows) {
    kvstg_fee(in->pool, store->filtered.rows);
    store->filtered.rows = nullptr;
    store->filtered.capacity = 0;
  }
  redisplay_rows(in, store, resort, redisplay);
  rzAggrRecalc(in);
  rzOleCellsRenumber(in, 1);
  rzReevalComputes(in);
  if (!query_mode && !rich_text) {
    in->vscroll[0] = in->vscroll[1] = 0;
    rzVisibleRowsCompute(in);
    rzScrollBarsUpdate(in);
  }
  rzDiscardAllGraphs(in);
  rzOleResetInstance(in, 1);
  store->filterState = 0;
  ShowCursor(FALSE);
  SetCursor(previous);
  return store->filtered.count;
}
