// What shows one item painted again after the item was set from outside:
// the column's own object at the row, the row indicator's rows, the edit
// when the item is the current cell, the objects that depend on the
// column, the whole control when the row's height follows the item, and
// the controls that share the rows.
#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzobjects.h"
#include "core/api/rzservices.h"
#include "items_local.h"
#include "present/api/rzaccept.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpresent.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzshare.h"

namespace {

void invalidate_row(RZ_INSTANCE* in, int32_t row) {
  RECT r;
  if (rzRowRect(in, &r, row)) rzInvalidate(in, &r, TRUE);
}

bool is_current_cell(const RZ_INSTANCE* in, int32_t row, int16_t column) {
  const RZ_COLUMN_OBJ* c = rzCurrentTabColumn(in);
  return c && c->column == column && in->row_store->currentRow == row;
}

// A column object sizing its height in a detail band that sizes its
// height: the item decides the row's height.
bool sizes_the_row(const RZ_INSTANCE* in, const RZ_OBJECT* shown) {
  return shown && (shown->flags & RZ_OBJF_HEIGHT_AUTOSIZE) && shown->band == in->detail_band && in->detail_band &&
         in->detail_band->height_autosize;
}

}  // namespace

void items_item_refresh(RZ_INSTANCE* in, int32_t row, int16_t column) {
  RZ_ROW_STORE* s = in->row_store;
  const bool shared = s->shareOwner || s->shareList;
  const bool displayed = in->window && !(in->style & RZ_WS_NO_DISPLAY);
  if (!displayed && !shared) return;
  const bool painting = displayed && !(in->state1 & RZ_SF1_REDRAW_OFF);
  RZ_OBJECT* shown = column < s->cellCount ? s->column[column].displayObject : nullptr;
  if (painting) {
    if (shown) rzInvalidateObject(in, shown, row, 1);
    if (in->row_indicator.kind > RZ_ROW_INDICATOR_NONE) {
      invalidate_row(in, row);
      invalidate_row(in, row + 1);
    }
  }
  if (displayed && is_current_cell(in, row, column)) rzEditRefreshText(in);
  if (painting) {
    if (in->column_dependents && column < in->column_dependents_count)
      rzInvalidateObjectList(in, in->column_dependents[column], row);
    if (sizes_the_row(in, shown)) {
      rzInvalidate(in, nullptr, TRUE);
      rzLayout(in, nullptr);
      rzScrollBarsUpdate(in);
      rzVisibleRowsCompute(in);
    }
  }
  if (shared) rzShareItemChanged(s->shareOwner ? s->shareOwner : in->window, in->window, row, column);
}
