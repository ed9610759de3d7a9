// The current cell moved by the host: the row through rowchanging and
// rowchange, the column by its entry in the tab order.
#include "core/api/rzobjects.h"
#include "items_local.h"
#include "kvrzentries.h"
#include "kvrzrte.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "present/api/rzrecovery.h"

namespace {

const RZ_COLUMN_OBJ* column_object(const RZ_OBJECT* o) {
  return o && o->kind == RZ_OBJ_COLUMN ? reinterpret_cast<const RZ_COLUMN_OBJ*>(o) : nullptr;
}

bool in_tab_order(const RZ_OBJECT* o) {
  const RZ_COLUMN_OBJ* c = column_object(o);
  return c && c->tab_sequence != RZ_TAB_NONE;
}

// The tab-order entry of the column for the row (0-based): with several
// rows in a detail line, the one on the row's place in its line; -1 when
// none is in the tab order.
int16_t tab_entry(const RZ_INSTANCE* in, int32_t row, int16_t column) {
  const RZ_ROW_STORE* store = in->row_store;
  const int32_t across = in->rows_per_detail > 1 ? in->rows_per_detail : 1;
  for (int16_t i = 0; i < store->tabOrderCount; ++i) {
    const RZ_COLUMN_OBJ* c = column_object(store->tabOrder[i]);
    if (c && c->column == column && (across == 1 || c->row_in_detail == row % across))
      return in_tab_order(store->tabOrder[i]) ? i : -1;
  }
  return -1;
}

// Makes the row current unless it is already or the host refuses it.
void move_row(RZ_INSTANCE* in, int32_t row) {
  const int32_t current = in->row_store->currentRow;
  if (row == current || rzNotifyRowChanging(in, current, row) != 0) return;
  rzCurrentRowChange(in, row, current);
}

}  // namespace

extern "C" int32_t KVAPI rzSetCurrentRowCol(HWND window, int32_t row, int16_t column) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return kNoInstance;
  if ((in->state2 & RZ_SF2_NESTED) || in->presentation_style == RZ_STYLE_CROSSTAB) return kNotPossible;
  if (row < 1 || row > items_row_count(in)) return kBadRow;
  RZ_ROW_STORE* store = in->row_store;
  // The rich-text control moves its own cell; column 0 goes as the
  // negated column count.
  if (in->presentation_style == RZ_STYLE_RICHTEXT) {
    const int16_t count = static_cast<int16_t>(store->cellCount - 1);
    if (column < 0 || column > count) return kBadColumn;
    const WPARAM wanted = static_cast<WPARAM>(static_cast<int32_t>(column == 0 ? -count : column));
    return SendMessageA(window, RZRTE_MSG_CURRENT_CELL, wanted, row) < 0 ? kBadColumn : 0;
  }
  const bool row_only = column == 0 || store->tabOrderCount < 1 || !store->tabOrder || !in_tab_order(store->tabOrder[0]);
  int16_t entry = -1;
  if (!row_only) {
    if (column < 1 || column >= store->cellCount) return kBadColumn;
    if ((entry = tab_entry(in, row - 1, column)) < 0) return kBadColumn;
  }
  return static_cast<int32_t>(rzRecoveryRun(in, window, [&]() -> LRESULT {
    if (row_only) {
      move_row(in, row - 1);
      return 0;
    }
    // A line of several rows is current from its first row.
    const int32_t across = in->rows_per_detail > 1 ? in->rows_per_detail : 1;
    move_row(in, (row - 1) / across * across);
    if (store->currentRow == (row - 1) / across * across) {
      store->currentColumn = entry;
      rzEditShow(in, store->currentRow, entry, 0);
    }
    UpdateWindow(window);
    return 0;
  }));
}
