// Displayed cells and stored rows and columns when several rows share one
// detail line: the row store's column-object table (its tab order) holds
// each displayed column object with its column number and row offset.
#include "core/api/rzobjects.h"
#include "core/nup/nup_local.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr uint16_t kNoColumn = 0xFFFF;

const RZ_COLUMN_OBJ* display_column(const RZ_ROW_STORE* store, int32_t position) {
  if (!store || !store->tabOrder || position < 0 || position >= store->tabOrderCount) return nullptr;
  const RZ_OBJECT* o = store->tabOrder[position];
  return o && o->kind == RZ_OBJ_COLUMN ? reinterpret_cast<const RZ_COLUMN_OBJ*>(o) : nullptr;
}

}  // namespace

extern "C" void rzRowBufferPos(RZ_INSTANCE* in, int32_t row, uint16_t column, int32_t* row_out,
                               uint16_t* column_out) {
  *row_out = row;
  *column_out = column;
  if (column == kNoColumn || in->rows_per_detail < 2) return;
  if (const RZ_COLUMN_OBJ* c = display_column(in->row_store, column)) {
    *row_out = row + c->row_in_detail;
    *column_out = c->column;
  }
}

extern "C" int rzRowOfNupCell(RZ_INSTANCE* in, int32_t row, uint16_t column, int32_t* row_out,
                              uint16_t* column_out) {
  const int32_t n = in->rows_per_detail;
  if (column == kNoColumn || n <= 1) {
    *row_out = row;
    *column_out = column;
    return 1;
  }
  const int32_t offset = row % n;
  const RZ_ROW_STORE* store = in->row_store;
  for (int32_t p = 0; store && p < store->tabOrderCount; ++p) {
    const RZ_COLUMN_OBJ* c = display_column(store, p);
    if (c && c->row_in_detail == offset && c->column == column) {
      *row_out = row - offset;
      *column_out = uint16_t(p);
      return 1;
    }
  }
  return 0;
}
