// The criteria table and its cells.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "rows/api/rzquery.h"

// With the sort flag on, row 0 holds the sort orders and the criteria start at row 1.
extern "C" int32_t rzQueryFirstRow(const RZ_INSTANCE* in) {
  return (in->state2 & RZ_SF2_QUERY_SORT) ? 1 : 0;
}

// Loops over a column's cells run to this count, so both constants must stay within
// RZ_QUERY_SLOTS, the length the cell arrays are allocated with.
extern "C" int32_t rzQueryRowCount(const RZ_INSTANCE* in) {
  return (in->state2 & RZ_SF2_QUERY_SORT) ? RZ_QUERY_ROWS_SORT : RZ_QUERY_ROWS;
}

// An object without a visible expression counts as visible, while a column without a display
// object does not.
extern "C" int rzQueryColumnVisible(RZ_INSTANCE* in, int16_t column) {
  RZ_OBJECT* object = in->row_store->column[column].displayObject;
  if (!object)
    return 0;
  return !object->visible || rzEvalAttrBool(in, object->visible) != 0;
}

// The zeroed table has no cell arrays and no saved rows. It is returned without being attached to
// the store.
extern "C" RZ_QUERY_CRITERIA* rzQueryCritAlloc(RZ_INSTANCE* in, RZ_ROW_STORE* store) {
  const size_t size = sizeof(RZ_QUERY_CRITERIA) + store->cellCount * sizeof(RZ_QUERY_CELL**);
  auto* table = static_cast<RZ_QUERY_CRITERIA*>(kvstg_alc(in->pool, size, in->sub));
  if (table)
    memset(table, 0, size);
  return table;
}

// A column gets its cell array on first use, so readers must take a null array as a column without
// criteria. After a failed allocation the slot stays null and the next call tries again.
extern "C" RZ_QUERY_CELL** rzQueryCellSlots(RZ_INSTANCE* in, RZ_QUERY_CRITERIA* table, int16_t column) {
  if (!table->rows[column]) {
    auto* cells = static_cast<RZ_QUERY_CELL**>(kvstg_alc(in->pool, RZ_QUERY_SLOTS * sizeof(RZ_QUERY_CELL*), in->sub));
    if (cells)
      memset(cells, 0, RZ_QUERY_SLOTS * sizeof(RZ_QUERY_CELL*));
    table->rows[column] = cells;
  }
  return table->rows[column];
}

extern "C" RZ_QUERY_CELL* rzQueryCellNew(RZ_INSTANCE* in) {
  // The entries lie in the same block as the cell, which is why adding one may move the whole
  // cell.
  const size_t size = sizeof(RZ_QUERY_CELL) + RZ_QUERY_CELL_STEP * sizeof(RZ_QUERY_ENTRY);
  auto* cell = static_cast<RZ_QUERY_CELL*>(kvstg_alc(in->pool, size, in->sub));
  if (!cell)
    return nullptr;
  memset(cell, 0, size);
  cell->capacity = RZ_QUERY_CELL_STEP;
  return cell;
}

// On success the caller must put the returned pointer in the slot, because growing may have moved
// the cell.
extern "C" RZ_QUERY_CELL* rzQueryCritAddEntry(RZ_INSTANCE* in, uint16_t kind, const char* text, RZ_QUERY_CELL* cell,
                                              uint16_t implied) {
  if (cell->count >= cell->capacity) {
    // Keeps the sum below within int16_t, where a larger one would wrap to a negative capacity.
    if (cell->capacity > INT16_MAX - RZ_QUERY_CELL_STEP)
      return nullptr;
    const int16_t capacity = cell->capacity + RZ_QUERY_CELL_STEP;
    auto* grown = static_cast<RZ_QUERY_CELL*>(
        kvstg_realc(in->pool, cell, sizeof(RZ_QUERY_CELL) + capacity * sizeof(RZ_QUERY_ENTRY), in->sub));
    if (!grown)
      return nullptr;
    cell = grown;
    cell->capacity = capacity;
  }
  char* copy = kvstg_strdup(in->pool, text ? text : "", in->sub);
  if (!copy)
    return nullptr;
  // The count goes up only after the text was copied, so a failed copy leaves no half-filled
  // entry.
  RZ_QUERY_ENTRY& entry = cell->entries[cell->count++];
  entry.kind = kind;
  entry.text = copy;
  entry.implied = implied;
  return cell;
}

// Frees the texts but keeps the cell and its capacity for reuse. A null cell is accepted.
extern "C" void rzQueryCritClear(RZ_INSTANCE* in, RZ_QUERY_CELL* cell) {
  if (!cell)
    return;
  for (int16_t i = 0; i < cell->count; ++i) {
    if (cell->entries[i].text)
      kvstg_fee(in->pool, cell->entries[i].text);
    cell->entries[i].text = nullptr;
  }
  cell->count = 0;
}

// Finds the nearest filled cell before this one: leftwards in the same row, then the rows above
// from the nearest up, each from left to right. For column 3, row 2 it tries columns 2 and 1 of
// row 2, then row 1 from column 1, then row 0.
extern "C" RZ_QUERY_CELL* rzQueryCritPrevious(RZ_ROW_STORE* store, int16_t column, int32_t row) {
  RZ_QUERY_CRITERIA* table = store->criteria;
  if (!table)
    return nullptr;
  auto cellAt = [&](int16_t c, int32_t r) -> RZ_QUERY_CELL* {
    RZ_QUERY_CELL** cells = table->rows[c];
    RZ_QUERY_CELL* cell = cells && r >= 0 && r < RZ_QUERY_SLOTS ? cells[r] : nullptr;
    // A cell that was cleared still exists with count 0 and is passed over like a missing one.
    return cell && cell->count ? cell : nullptr;
  };
  for (int16_t c = column - 1; c >= 1; --c)
    if (RZ_QUERY_CELL* cell = cellAt(c, row))
      return cell;
  for (int32_t r = row - 1; r >= 0; --r)
    for (int16_t c = 1; c < store->cellCount; ++c)
      if (RZ_QUERY_CELL* cell = cellAt(c, r))
        return cell;
  return nullptr;
}

extern "C" void rzQueryCritMoveColumn(RZ_INSTANCE*, RZ_QUERY_CRITERIA* from, RZ_QUERY_CRITERIA* to, int16_t oldColumn,
                                      int16_t newColumn) {
  // The cells change owner without being copied. The target slot must hold nothing, as its pointer
  // is overwritten.
  to->rows[newColumn] = from->rows[oldColumn];
  // Otherwise both tables would free the same cells.
  from->rows[oldColumn] = nullptr;
}

extern "C" void rzQueryCritFreeColumn(RZ_INSTANCE* in, RZ_QUERY_CRITERIA* table, int16_t column) {
  RZ_QUERY_CELL** cells = table ? table->rows[column] : nullptr;
  if (!cells)
    return;
  // Goes over all allocated slots rather than rzQueryRowCount, so the result does not depend on
  // the sort flag at this moment.
  for (int32_t r = 0; r < RZ_QUERY_SLOTS; ++r)
    if (cells[r]) {
      rzQueryCritClear(in, cells[r]);
      kvstg_fee(in->pool, cells[r]);
    }
  kvstg_fee(in->pool, cells);
  table->rows[column] = nullptr;
}

// The columns argument must match the table's own size, which may differ from the store's present
// cellCount.
extern "C" void rzQueryCritFree(RZ_INSTANCE* in, RZ_QUERY_CRITERIA* table, int16_t columns) {
  if (!table)
    return;
  for (int16_t c = 1; c < columns; ++c)
    rzQueryCritFreeColumn(in, table, c);
  if (table->savedRows) {
    if (table->savedCount > 0)
      rzRowsFreeRange(in->row_store, in->pool, table->savedRows, 0, table->savedCount - 1);
    kvstg_fee(in->pool, table->savedRows);
  }
  // Other functions take a non-null criteria pointer as a live table, so the store must let go of
  // it before it is freed.
  if (in->row_store && in->row_store->criteria == table)
    in->row_store->criteria = nullptr;
  kvstg_fee(in->pool, table);
}

// Counts from row 0, sort row included, up to the last row with a cell in a visible column. With a
// sort row and no such cell the result is 2, leaving one criteria row; with a last cell at index 3
// it is 4.
extern "C" int32_t rzQueryCritRowsUsed(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  RZ_QUERY_CRITERIA* table = store ? store->criteria : nullptr;
  if (!table)
    return 0;
  const int32_t first = rzQueryFirstRow(in);
  int32_t last = -1;
  for (int32_t r = first; r < rzQueryRowCount(in); ++r)
    for (int16_t c = 1; c < store->cellCount; ++c)
      if (table->rows[c] && table->rows[c][r] && rzQueryColumnVisible(in, c)) {
        last = r;
        // Leaves the column loop only; later rows can still raise last.
        break;
      }
  return last < 0 ? first + 1 : last + 1;
}
