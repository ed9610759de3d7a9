// Typing a criterion into a cell, and the rule of "criteria.required"
// columns: their criteria must be equalities, joined by "or" at most.
#include <string.h>
#include <strings.h>

#include "core/api/rzobjects.h"
#include "rows/api/rzcriteria.h"
#include "rows/api/rzquery.h"
#include "shtoken.h"

namespace {

// The column flags of the column's display object; 0 without a column
// object.
uint16_t columnFlags(const RZ_ROW_STORE* store, int16_t column) {
  // The kind is tested before the cast, since other kinds of object need not have a column_flags
  // field.
  const RZ_OBJECT* object = store->column[column].displayObject;
  if (!object || object->kind != RZ_OBJ_COLUMN)
    return 0;
  return reinterpret_cast<const RZ_COLUMN_OBJ*>(object)->column_flags;
}

// The four flags walked over a column's entries in row order.
struct RequiredWalk {
  bool equals = false;
  bool other = false;
  // Starts true so that the first value of a column does not count as following another value.
  bool afterConnector = true;
  // Set by an "or" in either case, and also by two values with no connector between them.
  bool orLike = false;

  // The flags carry over from cell to cell. With "= 1" in one row and "= 2" in the next, the
  // second value finds afterConnector false and sets orLike, so separate rows count as
  // alternatives.
  void take(const RZ_QUERY_CELL* cell) {
    if (!cell)
      return;
    for (int16_t i = 0; i < cell->count; ++i) {
      const RZ_QUERY_ENTRY& e = cell->entries[i];
      if (e.kind == RZ_QE_OPERATOR) {
        (strcmp(e.text, "=") == 0 ? equals : other) = true;
      } else if (e.kind == RZ_QE_CONNECTOR) {
        afterConnector = true;
        if (strcasecmp(e.text, "or") == 0)
          orLike = true;
      } else if (e.kind == RZ_QE_VALUE) {
        if (!afterConnector)
          orLike = true;
        afterConnector = false;
      }
    }
  }
};

}  // namespace

// Returns 0 when the column passes and 1 when it fails. A column without an "=" fails. "= 5 and >
// 3" passes, while "= 5 or > 3" fails, because the alternative could be met without the equality.
// The column index is not checked here.
extern "C" int rzQueryCritCheckRequired(RZ_INSTANCE* in, int16_t column) {
  RZ_QUERY_CRITERIA* table = in->row_store->criteria;
  RZ_QUERY_CELL** cells = table ? table->rows[column] : nullptr;
  if (!cells)
    return 1;
  RequiredWalk walk;
  for (int32_t r = 0; r < rzQueryRowCount(in); ++r)
    walk.take(cells[r]);
  if (!walk.equals)
    return 1;
  if (!walk.other)
    return 0;
  return walk.orLike ? 1 : 0;
}

// Returns 0 on success and 1 on failure. Text for the sort row is stored unparsed, other text is
// parsed into entries, and null or empty text clears the cell.
extern "C" int rzQueryCritSetText(RZ_INSTANCE* in, const char* text, int16_t column, int32_t row) {
  RZ_ROW_STORE* store = in->row_store;
  RZ_QUERY_CRITERIA* table = store ? store->criteria : nullptr;
  if (!table || column < 1 || column >= store->cellCount || row < 0 || row >= rzQueryRowCount(in))
    return 1;
  const bool required = (columnFlags(store, column) & RZ_COLF_CRITERIA_REQUIRED) != 0;
  RZ_QUERY_CELL** cells = rzQueryCellSlots(in, table, column);
  if (!cells)
    return 1;
  // A reference to the slot, so a newly made or moved cell lands in the table by plain assignment.
  RZ_QUERY_CELL*& cell = cells[row];
  if ((in->state2 & RZ_SF2_QUERY_SORT) && row == 0) {
    if (!cell && !(cell = rzQueryCellNew(in)))
      return 1;
    rzQueryCritClear(in, cell);
    RZ_QUERY_CELL* grown = rzQueryCritAddEntry(in, RZ_QE_VALUE, text, cell, 0);
    if (!grown)
      return 1;
    cell = grown;
    return 0;
  }
  if (text && *text) {
    if (cell)
      rzQueryCritClear(in, cell);
    else if (!(cell = rzQueryCellNew(in)))
      return 1;
    RZ_QUERY_PARSE parse = {shtokenInit(in->pool, in->sub, text), in, text};
    if (!parse.tokens)
      return 1;
    const int rejected = rzQueryCritParse(&parse, column, row);
    // Comes before the test of the result, so that a rejected text ends its tokens too.
    shtokenEnd(parse.tokens);
    if (rejected)
      return 1;
    // The check reads the table, so it can run only once the new entries are in it.
    return required ? rzQueryCritCheckRequired(in, column) : 0;
  }
  // Clearing is tried out first: with count at 0 the walk sees an empty cell while its texts still
  // exist. If the column's one "=" is in this cell, the check fails and the cell keeps its
  // entries.
  if (required) {
    const int16_t kept = cell ? cell->count : 0;
    if (cell)
      cell->count = 0;
    const int failed = rzQueryCritCheckRequired(in, column);
    if (cell)
      cell->count = kept;
    if (failed)
      return 1;
  }
  rzQueryCritClear(in, cell);
  return 0;
}

extern "C" int rzQueryFindRequired(RZ_INSTANCE* in, int32_t* row, int16_t* column, char* name, size_t nameSize,
                                   int32_t startRow, int16_t startColumn) {
  RZ_ROW_STORE* store = in->row_store;
  RZ_QUERY_CRITERIA* table = store ? store->criteria : nullptr;
  if (!table)
    return 0;
  // With a sort row and startRow 2 the walk starts at index 3, and a hit there is reported as row
  // 4.
  const int32_t first = (startRow > 0 ? startRow : 0) + rzQueryFirstRow(in);
  for (int16_t c = startColumn > 1 ? startColumn : 1; c < store->cellCount; ++c) {
    if (!(columnFlags(store, c) & RZ_COLF_CRITERIA_REQUIRED))
      continue;
    RZ_QUERY_CELL** cells = table->rows[c];
    int32_t found = -1;
    if (!cells) {
      found = 0;
    } else {
      RequiredWalk walk;
      for (int32_t r = first; r < rzQueryRowCount(in) && found < 0; ++r) {
        walk.take(cells[r]);
        // In the first row walked, an operator other than "=" is enough. In later rows it counts
        // only once an "or" has been seen.
        if (walk.other && (walk.orLike || r == first))
          found = r;
      }
    }
    if (found < 0)
      continue;
    *row = found + 1;
    *column = c;
    if (name && nameSize) {
      // displayObject cannot be null here, because columnFlags gives 0 without one and such a
      // column was skipped above.
      const char* objectName = store->column[c].displayObject->name;
      strncpy(name, objectName ? objectName : "", nameSize - 1);
      // strncpy writes no terminator when the name fills the room.
      name[nameSize - 1] = 0;
    }
    return 1;
  }
  return 0;
}
