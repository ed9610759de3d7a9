// The edit style a column cell uses: its column's own, or in query mode
// the sort row's drop-down list and the plain edit of columns whose criteria
// override their edit style.
#include "core/api/rzobjects.h"
#include "core/api/rzservices.h"
#include "rows/api/rzrowstore.h"

namespace {

bool query_mode(const RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_QUERY_MODE) != 0; }
bool query_sort(const RZ_INSTANCE* in) { return (in->state2 & RZ_SF2_QUERY_SORT) != 0; }

// Only a column object has an edit style; any other object has none.
const RZ_COLUMN_OBJ* column_of(const RZ_OBJECT* o) {
  return o && o->kind == RZ_OBJ_COLUMN ? reinterpret_cast<const RZ_COLUMN_OBJ*>(o) : nullptr;
}

bool overrides_edit(const RZ_OBJECT* o) {
  const RZ_COLUMN_OBJ* c = column_of(o);
  return c && (c->column_flags & RZ_COLF_CRITERIA_OVERRIDE_EDIT) != 0;
}

uint32_t own_style(const RZ_OBJECT* o) {
  const RZ_COLUMN_OBJ* c = column_of(o);
  return c ? c->edit_style : 0;
}

// The sort row of the criteria is the store's current row 0 while query
// sort is on.
bool on_sort_row(const RZ_INSTANCE* in) {
  return query_mode(in) && query_sort(in) && in->row_store && in->row_store->currentRow == 0;
}

// The table column of the tab-order column at the store's current column.
uint16_t current_column_number(const RZ_ROW_STORE* store) {
  const int16_t c = store->currentColumn;
  if (!store->tabOrder || c >= store->tabOrderCount) return 0;
  return rzObjectColumn(store->tabOrder[c]);
}

}  // namespace

extern "C" uint32_t rzEditKindForCell(RZ_INSTANCE* in, int32_t row, uint16_t column, RZ_OBJECT* object) {
  if (!column_of(object)) return 0;
  const RZ_ROW_STORE* store = in->row_store;
  if (!store || store->currentColumn < 0 || !query_mode(in)) return own_style(object);
  if (query_sort(in) && row == 0)
    return current_column_number(store) == column ? RZ_STYLE_DDLB : RZ_EDIT_KIND_NONE;
  return overrides_edit(object) ? RZ_EDIT_KIND_QUERY_EDIT : own_style(object);
}

extern "C" uint32_t rzObjectEditKind(RZ_INSTANCE* in, RZ_OBJECT* object) {
  if (!column_of(object)) return 0;
  if (on_sort_row(in)) return RZ_STYLE_DDLB;
  if (query_mode(in) && overrides_edit(object)) return RZ_EDIT_KIND_QUERY_EDIT;
  return own_style(object);
}

extern "C" int rzIsColumnEditBlocked(RZ_INSTANCE* in, RZ_OBJECT* object) {
  if (!column_of(object) || !query_mode(in)) return 0;
  return overrides_edit(object) || on_sort_row(in) ? 1 : 0;
}
