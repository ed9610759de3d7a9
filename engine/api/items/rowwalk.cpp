// An item's length, the walk over the modified rows of a buffer, and the
// translation between row numbers and the identities rows keep.
#include <string.h>

#include "core/api/rzexprtree.h"
#include "core/api/rzparser.h"
#include "core/api/rzshapes.h"
#include "items_local.h"
#include "kvrzentries.h"
#include "rows/api/rzitem.h"

namespace {

// The store the rows of the window's control live in: the share owner's
// when the control shows another's rows.
RZ_ROW_STORE* identity_store(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !in->row_store) return nullptr;
  if (in->row_store->shareOwner) {
    RZ_INSTANCE* owner = rzInstanceFromWindow(in->row_store->shareOwner);
    return owner ? owner->row_store : nullptr;
  }
  return in->row_store;
}

// The widest text of the computed field's expression, columns measured
// by the parse context's lengths: -2 without such a field.
int32_t computed_length(RZ_INSTANCE* in, int16_t column) {
  const RZ_COMPUTE_OBJ* compute = items_computed_field(in, column);
  if (!compute || !compute->expression) return kBadColumn;
  if (!in->parse_context) rzInitParseContext(in);
  RZ_PARSE_STATE state{};
  state.context = in->parse_context;
  return rzExprDisplayWidth(&state, compute->expression);
}

}  // namespace

// A computed field's length is the widest text its expression can make,
// the same for every row.
extern "C" int32_t KVAPI rzGetItemLength(HWND window, int32_t row, int16_t column, int16_t buffer, int32_t original) {
  ItemsReadFrame frame(window, row, buffer);
  if (frame.refused) return frame.refused;
  RZ_INSTANCE* in = frame.in;
  RZ_ROW_STORE* store = frame.store;
  if (column > 1000) return computed_length(in, column);
  if (column < 1 || column >= store->cellCount) return kBadColumn;
  switch (store->column[column].type) {
    case RZ_TYPE_NUMBER:
      return 8;
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME:
      return 12;
    case RZ_TYPE_DECIMAL:
      return 16;
    case RZ_TYPE_REAL:
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG:
      return 4;
    case RZ_TYPE_CHAR:
    case RZ_TYPE_TIMESTAMP:
      break;
    default:
      return kBadColumn;
  }
  const RZ_ITEM_CELL cell = items_cell(frame.at, column, original != 0);
  void* value = cell ? rzItemLoad(store, in->pool, in->sub, column, store->storageMode, cell) : nullptr;
  if (!value) return kNullItem;
  const int32_t length = static_cast<int32_t>(strlen(static_cast<const char*>(value)));
  rzItemRelease(store, in->pool, column, store->storageMode, value);
  return length;
}

extern "C" int32_t KVAPI rzGetNextModifiedRow(HWND window, int32_t row, int16_t buffer) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || row < 0 || (in->state1 & RZ_SF1_QUERY_MODE)) return kNoInstance;
  RzNestedScope nested(in);
  RZ_ROW_STORE* store = in->row_store;
  RZ_BUFFER_FIELDS f;
  if (!nested.ok() || !store || !rzBufferFields(store, static_cast<RZ_BUFFER>(buffer), &f)) return kNoInstance;
  for (int32_t r = row; r < *f.count; ++r)
    if (rzRowTrailer((*f.rows)[r])->status & RZ_ROW_MODIFIED) return r + 1;
  return 0;
}

extern "C" int32_t KVAPI rzRowIdFromRow(HWND window, int32_t row, int16_t buffer) {
  RZ_ROW_STORE* store = identity_store(window);
  RZ_BUFFER_FIELDS f;
  if (!store || !rzBufferFields(store, static_cast<RZ_BUFFER>(buffer), &f)) return kNoInstance;
  if (row < 1 || row > *f.count) return kBadRow;
  return static_cast<int32_t>(rzRowTrailer((*f.rows)[row - 1])->identity);
}

// The lower half of the identities is searched from the first row on, the
// upper from the last row back.
extern "C" int32_t KVAPI rzRowFromRowId(HWND window, int32_t identity, int16_t buffer) {
  RZ_ROW_STORE* store = identity_store(window);
  RZ_BUFFER_FIELDS f;
  if (!store || !rzBufferFields(store, static_cast<RZ_BUFFER>(buffer), &f)) return kNoInstance;
  if (identity < 1 || static_cast<uint32_t>(identity) > store->rowIdentity) return kBadRow;
  const auto wanted = static_cast<uint32_t>(identity);
  RZ_ROW** rows = *f.rows;
  if (wanted <= store->rowIdentity / 2) {
    for (int32_t r = 0; r < *f.count; ++r)
      if (rzRowTrailer(rows[r])->identity == wanted) return r + 1;
  } else {
    for (int32_t r = *f.count - 1; r >= 0; --r)
      if (rzRowTrailer(rows[r])->identity == wanted) return r + 1;
  }
  return 0;
}

extern "C" int32_t KVAPI rzGetItemLengthLong(HWND window, int32_t row, int16_t column, int16_t buffer,
                                             int32_t original) {
  return rzGetItemLength(window, row, column, buffer, original);
}
