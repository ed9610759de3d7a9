// The moves of the current row as the host sees them: asked for with
// rowchanging, told with rowchange, and the repaint of what shows which
// row is current.
#include "api/api/rzitems.h"
#include "core/api/rzobjects.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrowstore.h"
#include "rowindicator.h"

namespace {

// The creation style of a control whose rows are selected by moving the
// current row.
constexpr uint32_t kRowSelection = 0x00000004u;

bool nested_outside_switch(const RZ_INSTANCE* in) {
  return (in->state2 & RZ_SF2_NESTED) && !(in->state1 & RZ_SF1_QUERY_SWITCHING);
}

void repaint_for_row(RZ_INSTANCE* in, int32_t row) {
  if (in->row_indicator.kind != RZ_ROW_INDICATOR_NONE) rzInvalidateRowIndicator(in, row);
}

}  // namespace

extern "C" int32_t rzNotifyRowChanging(RZ_INSTANCE* in, int32_t current_row, int32_t new_row) {
  if (nested_outside_switch(in)) return 0;
  if (!rzNotifyWanted(in, RZ_NOTIFY_ROWCHANGING)) return 0;
  in->notify_args.words[0] = current_row + 1;
  in->notify_args.words[1] = new_row + 1;
  return rzNotifyHost(in, RZ_NOTIFY_ROWCHANGING);
}

extern "C" void rzCurrentRowChange(RZ_INSTANCE* in, int32_t new_row, int32_t old_row) {
  if (nested_outside_switch(in)) return;
  RZ_ROW_STORE* store = in->row_store;
  if (!store) return;
  const bool selecting = (in->style & kRowSelection) != 0;
  if (selecting) {
    rzSelectRow(in->window, old_row + 1, 0, 0);
    rzSelectRow(in->window, new_row + 1, 1, 0);
  }
  // The row-dependent objects are repainted as they look with the old row
  // current, then with the new one.
  // They are the objects registered as reading currentrow().
  RZ_EXPR_LIST_NODE* row_dependents = *rzExprList(in, RZ_EXPR_LIST_CURRENT_ROW);
  repaint_for_row(in, old_row);
  if (row_dependents) {
    store->currentRow = old_row;
    rzInvalidateObjectList(in, row_dependents, -1);
  }
  store->currentRow = new_row;
  repaint_for_row(in, new_row);
  if (row_dependents) rzInvalidateObjectList(in, row_dependents, -1);
  // A row change the host makes inside its own rowchange event is not told
  // again.
  if ((in->event_flags[1] & RZ_EVENT_B_ROWCHANGE) && !(in->state2 & RZ_SF2_ROW_CHANGE_NOTIFYING)) {
    HWND window = in->window;
    in->state2 |= RZ_SF2_ROW_CHANGE_NOTIFYING;
    in->notify_args.words[0] = store->primaryRows ? new_row + 1 : 0;
    rzNotifyHost(in, RZ_NOTIFY_ROWCHANGE);
    // Unarmed, a control its host destroyed comes back here.
    if (rzInstanceFromWindow(window) != in) return;
    in->state2 &= ~RZ_SF2_ROW_CHANGE_NOTIFYING;
  }
  if (selecting && in->window) UpdateWindow(in->window);
}

extern "C" void rzInvalidateRowIndicator(RZ_INSTANCE* in, int32_t row) {
  RECT rect;
  if (!in->window || !rzRowRect(in, &rect, row)) return;
  RECT areas[kRowIndicatorAreas];
  const int n = rzRowIndicatorAreas(&in->row_indicator, rect, in->hscroll[0], areas);
  for (int i = 0; i < n; ++i) InvalidateRect(in->window, &areas[i], TRUE);
}
