// Column reads: the item of a column in the evaluated row, its original
// value when the reference asks for it and the row keeps one.
#include "eval_local.h"
#include "rows/api/rzitem.h"

RZ_COLUMN_VALUE rzColumnValueLoad(const RZ_COLUMN_REF* ref, const RZ_EVAL_CONTEXT* context) {
  RZ_COLUMN_VALUE out{nullptr, static_cast<int16_t>(ref->column), 0};
  RZ_ROW_STORE* store = context->store;
  if (!store || ref->column < 1 || ref->column >= store->cellCount) return out;
  const int32_t row = context->row + ref->row_offset;
  if (row < 0 || row >= store->primaryCount) return out;
  const RZ_ROW* cells = store->primaryRows[row];
  RZ_ITEM_CELL cell = cells[ref->column];
  const RZ_ITEM_CELL* original = rzRowTrailer(cells)->original;
  if (ref->original && original && original[ref->column] != RZ_ORIGINAL_UNCHANGED) cell = original[ref->column];
  out.type = store->column[ref->column].type;
  out.value = rzItemLoad(store, context->instance->pool, context->instance->sub, out.column, store->storageMode, cell);
  return out;
}

void rzColumnValueRelease(const RZ_EVAL_CONTEXT* context, const RZ_COLUMN_VALUE* value) {
  if (value->value)
    rzItemRelease(context->store, context->instance->pool, value->column, context->store->storageMode, value->value);
}
