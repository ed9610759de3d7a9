// Objects marked for drawing again, so that their expressions are
// evaluated again: every computed field, the objects of the computed
// columns.
#include "core/api/rzattrs.h"
#include "rows/api/rzrowstore.h"

namespace {

int invalidate_all_rows(RZ_INSTANCE* in, RZ_OBJECT* object, void*) {
  rzInvalidateObject(in, object, -1, 0);
  return 0;
}

}  // namespace

extern "C" void rzReevalComputes(RZ_INSTANCE* in) {
  rzForEachObject(in, nullptr, invalidate_all_rows, RZ_OBJ_COMPUTE);
}

extern "C" void rzInvalidateComputedColumns(RZ_INSTANCE* in, int32_t row) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store) return;
  for (int16_t c = store->cellCount - store->computedColumns; c < store->cellCount; ++c) {
    if (c < 1) continue;
    const RZ_COLUMN& column = store->column[c];
    if (column.compute.statement && column.displayObject) rzInvalidateObject(in, column.displayObject, row, 0);
  }
}
