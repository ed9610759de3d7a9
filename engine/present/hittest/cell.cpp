// Whether an object's cell in a row holds a point, and the cell under a
// point that can take the in-place edit: in the tab order, within the
// rows, and not protected unless it is the current cell itself.
#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "hittest_local.h"
#include "present/api/rzgrid.h"
#include "present/api/rzlayout.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzrowstore.h"

using namespace rzhit;

extern "C" int rzHitColumnObject(RZ_INSTANCE* in, RZ_OBJECT* object, void* argument) {
  if (object->kind != RZ_OBJ_COLUMN && object->kind != RZ_OBJ_TABLEBLOB) return 0;
  const auto* c = static_cast<const RZ_HIT_CONTEXT*>(argument);
  if (object->visible && rzEvalAttrLong(in, object->visible) == 0) return 0;
  RECT r{};
  if (!rzItemRect(in, &r, c->row, object, c->pane)) return 0;
  const POINT p{c->x, c->y};
  return PtInRect(&r, p) ? 1 : 0;
}

extern "C" int rzPointInEditCell(RZ_INSTANCE* in, int32_t x, int32_t y, int32_t* row_out, int32_t* column_out) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store || store->firstVisible < 0 || !in->detail_band || y < in->detail_band->top ||
      store->firstVisible > store->lastVisible)
    return 0;
  const int32_t row = row_at(in, y);
  if (row < 0) return 0;
  RZ_HIT_CONTEXT context{row, x, y, pane_of(in, x)};
  in->eval_row = row;
  RZ_OBJECT* hit = rzForEachObject(in, &context, rzHitColumnObject, 0);
  if (!hit && in->presentation_style == RZ_STYLE_GRID && in->grid_columns) hit = rzGridColumnAt(in, row, x, y);
  if (!hit || hit->kind != RZ_OBJ_COLUMN) return 0;
  auto* column = reinterpret_cast<RZ_COLUMN_OBJ*>(hit);
  if (column->tab_sequence == RZ_TAB_NONE) return 0;
  const int32_t absolute = row + column->row_in_detail;
  if (absolute >= store->primaryCount) return 0;
  int32_t index = -1;
  for (int32_t i = 0; i < store->tabOrderCount; ++i)
    if (store->tabOrder[i] == hit) index = i;
  if (index < 0) return 0;
  in->eval_row = absolute;
  const bool current = index == store->currentColumn && absolute == store->currentRow;
  if (column->protect && rzEvalAttrLong(in, column->protect) != 0 && !current) return 0;
  *row_out = row;
  *column_out = index;
  return 1;
}
