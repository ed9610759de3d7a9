// Building the grid column table: the detail band's columns and computed
// fields in the order of their x positions, hidden ones last; every other
// object attached to the column it stands over; the table sorted again
// after positions changed, and rebuilt after the definition changed.
#include <algorithm>
#include <vector>

#include "core/api/rzcrosstab.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzobjects.h"
#include "gridcols_local.h"
#include "kvstg.h"
#include "rows/api/rzrowstore.h"

namespace {

using rzgrid::table;

// The engine library's cursor resource over a column's border.
constexpr int kColumnResizeCursor = 3;

int32_t compare_objects(RZ_INSTANCE* in, RZ_OBJECT* a, RZ_OBJECT* b) {
  const bool ha = rzgrid::hidden(in, a), hb = rzgrid::hidden(in, b);
  if (ha != hb) return ha ? 1 : -1;
  RZ_STATEMENT** xa = rzgrid::x_slot(a);
  RZ_STATEMENT** xb = rzgrid::x_slot(b);
  const int32_t va = xa ? rzgrid::pixels(in, *xa) : 0, vb = xb ? rzgrid::pixels(in, *xb) : 0;
  return va < vb ? -1 : va > vb ? 1 : 0;
}

bool is_cell(const RZ_OBJECT* o) { return o->kind == RZ_OBJ_COLUMN || o->kind == RZ_OBJ_COMPUTE; }

}  // namespace

extern "C" int32_t KVAPI rzSpreadSheetInitSort(RZ_INSTANCE* in, RZ_OBJECT* a, RZ_OBJECT* b) {
  return compare_objects(in, a, b);
}

extern "C" int32_t KVAPI rzSpreadSheetModifyXSort(RZ_INSTANCE* in, RZ_GRID_COLUMN** a, RZ_GRID_COLUMN** b) {
  return compare_objects(in, (*a)->object, (*b)->object);
}

extern "C" void rzGridColsBuild(RZ_INSTANCE* in) {
  if (!rzgrid::has_grid(in) || table(in)) return;
  const uint32_t modified = in->state1 & RZ_SF1_CHANGED;
  int32_t count = in->row_store ? in->row_store->cellCount : 0;
  RZ_GRID_COLUMNS* t = rzgrid::make_table(in, count + 1);
  if (!t) return;
  in->grid_columns = t;
  if (!in->column_resize_cursor && !(in->state2 & RZ_SF2_NESTED))
    in->column_resize_cursor = LoadCursorA(rzLibrary()->module, MAKEINTRESOURCEA(kColumnResizeCursor));
  std::vector<RZ_OBJECT*> cells;
  for (RZ_OBJECT* o = in->detail_band->first_object; o; o = o->next)
    if (is_cell(o)) cells.push_back(o);
  const int32_t saved = in->eval_row;
  in->eval_row = 0;
  std::sort(cells.begin(), cells.end(),
            [in](RZ_OBJECT* a, RZ_OBJECT* b) { return rzSpreadSheetInitSort(in, a, b) < 0; });
  in->eval_row = saved;
  for (RZ_OBJECT* o : cells) rzgrid::append(in, t, o);
  rzgrid::assign_objects(in);
  rzGridColsStorePositions(in, 2);
  rzgrid::propagate_hidden(in);
  rzgrid::count_visible(in);
  in->state1 = (in->state1 & ~RZ_SF1_CHANGED) | modified;
}

extern "C" void rzGridColsRebuild(RZ_INSTANCE* in) {
  if (!rzgrid::has_grid(in)) return;
  rzgrid::free_table(in);
  rzGridColsBuild(in);
  // A crosstab whose rebuild is pending repaints when it is rebuilt.
  if (!(in->state2 & RZ_SF2_CROSSTAB_REBUILD)) rzInvalidate(in, nullptr, FALSE);
}

extern "C" void rzGridColsResort(RZ_INSTANCE* in) {
  RZ_GRID_COLUMNS* t = table(in);
  if (!rzgrid::has_grid(in) || !t) return;
  std::vector<RZ_GRID_COLUMN*> order;
  for (int32_t i = 0; i < t->column_count; ++i) order.push_back(&t->entries[i]);
  const int32_t saved = in->eval_row;
  in->eval_row = 0;
  std::sort(order.begin(), order.end(),
            [in](RZ_GRID_COLUMN* a, RZ_GRID_COLUMN* b) { return rzSpreadSheetModifyXSort(in, &a, &b) < 0; });
  in->eval_row = saved;
  std::vector<RZ_GRID_COLUMN> sorted;
  for (RZ_GRID_COLUMN* c : order) sorted.push_back(*c);
  // Each index keeps its visible flag; the columns and their lists move.
  for (int32_t i = 0; i < t->column_count; ++i) {
    t->entries[i].object = sorted[i].object;
    t->entries[i].objects = sorted[i].objects;
  }
  rzGridColsStorePositions(in, 2);
  rzgrid::count_visible(in);
}

extern "C" void rzGridColsAlloc(RZ_INSTANCE* in, int16_t count) {
  if (!rzgrid::has_grid(in)) return;
  rzgrid::free_table(in);
  in->grid_columns = rzgrid::make_table(in, count);
}

extern "C" void rzGridColAdd(RZ_INSTANCE* in, RZ_OBJECT* object) {
  RZ_GRID_COLUMNS* t = table(in);
  if (rzgrid::has_grid(in) && t) rzgrid::append(in, t, object);
}

extern "C" void rzGridColAddObject(RZ_INSTANCE* in, int16_t column, RZ_OBJECT* object) {
  RZ_GRID_COLUMNS* t = table(in);
  if (!rzgrid::has_grid(in) || !t || column < 0 || column >= t->column_count) return;
  shlist_insert(t->entries[column].objects, object);
}

extern "C" int rzGridLinesShown(RZ_INSTANCE* in) {
  if (!table(in)) return 0;
  const bool output = (in->state1 & (RZ_SF1_PRINT_PREVIEW | RZ_SF1_PRINTER_DC)) != 0;
  switch (in->grid_lines) {
    case 0: return 1;
    case 2: return !output;
    case 3: return output;
    default: return 0;
  }
}
