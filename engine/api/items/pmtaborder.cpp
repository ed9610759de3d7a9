// A column's place in the tab order set through the control's message: the
// tab list sorted again and the current cell kept on a column that takes
// the focus.
#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "items_local.h"
#include "kvrzentries.h"
#include "present/api/rzedit.h"
#include "present/api/rzrecovery.h"

namespace {

RZ_COLUMN_OBJ* column_of(RZ_OBJECT* o) {
  return o && o->kind == RZ_OBJ_COLUMN ? reinterpret_cast<RZ_COLUMN_OBJ*>(o) : nullptr;
}

// The first entry of the list, when it is in the tab order.
RZ_COLUMN_OBJ* first_tab_stop(const RZ_ROW_STORE* s) {
  // The list also keeps columns that are out of the tab order, so the entry's own sequence is
  // checked as well as the count.
  RZ_COLUMN_OBJ* c = s->tabOrderCount > 0 && s->tabOrder ? column_of(s->tabOrder[0]) : nullptr;
  return c && c->tab_sequence != RZ_TAB_NONE ? c : nullptr;
}

// Runs to the list's null end and not to tabOrderCount, so a column that has just left the tab
// order is still found. A null object gives -1.
int16_t entry_of(const RZ_ROW_STORE* s, const RZ_OBJECT* o) {
  for (int16_t i = 0; s->tabOrder && s->tabOrder[i]; ++i)
    if (s->tabOrder[i] == o) return i;
  return -1;
}

}  // namespace

extern "C" int32_t rzSetTabOrder(HWND window, int32_t column, int32_t value, RZ_OBJECT* object) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || value < 0 || (in->state2 & RZ_SF2_NESTED)) return kNoInstance;
  RZ_ROW_STORE* s = in->row_store;
  if (in->presentation_style == RZ_STYLE_CROSSTAB || !s || column < 1 || column >= s->cellCount) return kBadColumn;
  // Zero and values too large both mean out of the tab order, and settling that first keeps the
  // cast from wrapping.
  const uint16_t wanted = value == 0 || value > RZ_TAB_NONE ? RZ_TAB_NONE : static_cast<uint16_t>(value);
  RZ_COLUMN_OBJ* c = column_of(object ? object : s->column[column].displayObject);
  if (!c) return 0;
  // Rich text only stores the value: no sort, no change of the current cell, and the old value is
  // returned raw.
  if (in->presentation_style == RZ_STYLE_RICHTEXT) {
    const int32_t old = c->tab_sequence;
    c->tab_sequence = wanted;
    return old;
  }
  if (c->header.band != in->detail_band) return 0;
  const uint16_t old = c->tab_sequence;
  const LRESULT done = rzRecoveryRun(in, window, [&]() -> LRESULT {
    if (old != wanted) {
      // Kept as a pointer, because the sort below can move the object to another index.
      RZ_OBJECT* current = s->currentColumn >= 0 && s->currentColumn < s->tabOrderCount && s->tabOrder
                               ? s->tabOrder[s->currentColumn]
                               : nullptr;
      // Old and wanted differ here, so at most one of these adjustments applies.
      if (wanted == RZ_TAB_NONE) --s->tabOrderCount;
      if (old == RZ_TAB_NONE) ++s->tabOrderCount;
      c->tab_sequence = wanted;
      rzTabOrderSort(in);
      const RZ_COLUMN_OBJ* first = first_tab_stop(s);
      if (!current) {
        if (first && s->primaryCount > 0) rzSetCurrentRowCol(window, 1, static_cast<int16_t>(first->column));
      } else if (current == &c->header && wanted == RZ_TAB_NONE) {
        // The current column left the tab order: the first one takes it.
        const int32_t row = s->currentRow;
        // The edit is hidden while currentColumn still points at the leaving column's new entry;
        // only then is it cleared and the first tab column made current.
        s->currentColumn = entry_of(s, current);
        rzEditShow(in, row, -1, 0);
        s->currentColumn = -1;
        if (first && row >= 0) rzSetCurrentRowCol(window, row + 1, static_cast<int16_t>(first->column));
      } else {
        // If b is current and a moves from behind it to the front, b's index goes from 0 to 1.
        s->currentColumn = entry_of(s, current);
      }
      if (old == RZ_TAB_NONE || wanted == RZ_TAB_NONE) rzInvalidateObject(in, &c->header, -1, 0);
    }
    // Checked even when the value did not change.
    if (s->tabOrderCount <= 0) {
      rzCellInvalidate(in, s->currentRow, s->currentColumn);
      rzEditShow(in, s->currentRow, -1, 0);
      s->currentColumn = -1;
    }
    return 0;
  });
  if (done < 0) return kBadRow;
  // An answer of 0 can mean that the column was out of the tab order, or that it has no column
  // object in the detail band.
  return old == RZ_TAB_NONE ? 0 : old;
}

extern "C" LRESULT rzPmSetTabOrder(RZ_INSTANCE*, HWND window, WPARAM column, LPARAM value) {
  return rzSetTabOrder(window, static_cast<int32_t>(column), static_cast<int32_t>(value), nullptr);
}
