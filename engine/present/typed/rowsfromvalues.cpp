// Message 1359: whole rows appended to the primary buffer from an array of
// typed values, checked against the table first when asked, the display
// refreshed after when asked.
#include <algorithm>
#include <vector>

#include "convert.h"
#include "present/api/rznotify.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrowstore.h"

namespace {

// Every value column against its table column, before anything is loaded.
int16_t check_columns(const RZ_VALUE_ROWS* v, const RZ_ROW_STORE* store) {
  if (static_cast<int32_t>(v->column_count) != store->cellCount - 1) return kColumnCountMisfit;
  for (uint32_t c = 0; c < v->column_count; ++c)
    if (!rzValueFitsColumn(v->columns[c].type, store->column[c + 1].type)) return kValueMisfit;
  return kValueFits;
}

// A row's values are all converted before any is loaded, so that a value
// that fails leaves no row loaded in part.
int16_t load_rows(const RZ_VALUE_ROWS* v, RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  // Never more columns than the table has, whatever the array says.
  const int32_t columns = std::min<int32_t>(static_cast<int32_t>(v->column_count), store->cellCount - 1);
  std::vector<void*> blocks(static_cast<size_t>(columns > 0 ? columns : 0));
  auto free_from = [&](int32_t first) {
    for (int32_t c = first; c < columns; ++c) kvstg_fee(in->pool, blocks[c]);
  };
  for (uint32_t r = 0; r < v->row_count; ++r) {
    std::fill(blocks.begin(), blocks.end(), nullptr);
    for (int32_t c = 0; c < columns; ++c) {
      const int16_t answer = rzValueConvert(in, store->column[c + 1], v->columns[c].type, v->rows[r][c], &blocks[c]);
      if (answer != kValueFits) {
        free_from(0);
        return answer;
      }
    }
    const int32_t target = store->primaryCount;
    for (int32_t c = 0; c < columns; ++c) {
      if (!rzLoadItem(store, in->pool, in->sub, target, static_cast<int16_t>(c + 1), blocks[c])) {
        free_from(c);
        return kNoMemory;
      }
    }
  }
  return kValueFits;
}

}  // namespace

extern "C" int16_t rzRowsFromValues(const RZ_VALUE_ROWS* v, RZ_INSTANCE* in) {
  if (!v || !in || !in->row_store) return kValueMisfit;
  if (v->flags & RZ_VALUE_ROWS_CHECK) {
    rzReset(in);
    const int16_t checked = check_columns(v, in->row_store);
    if (checked != kValueFits) return checked;
  }
  const int16_t loaded = load_rows(v, in);
  if (loaded != kValueFits) return loaded;
  if (v->flags & RZ_VALUE_ROWS_REFRESH) rzRowsRedisplay(in);
  return kValueFits;
}
