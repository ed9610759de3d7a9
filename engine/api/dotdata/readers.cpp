// The readers of data through dotted paths: a range of rows and columns of
// the row store, a column, a computed field, the selected rows, handed to
// the script as arrays, or a single item as a value.
#include <float.h>
#include <stdlib.h>

#include "api/api/rzdotted.h"
#include "core/api/rzattrs.h"
#include "core/api/rzeval.h"
#include "core/api/rzshapes.h"
#include "dotdata_local.h"
#include "kvrzentries.h"
#include "kvscriptargs.h"
#include "kvscriptdata.h"
#include "kvstg.h"
#include "shdt.h"

namespace rzdot {

namespace {

// Rows (0-based, inclusive) and columns of one read.
struct Range {
  // The defaults describe an empty range, as each last value lies just before its first.
  int64_t firstRow = 0;
  int64_t lastRow = -1;
  uint16_t firstColumn = 1;
  uint16_t lastColumn = 0;
};

// A row range from 1-based subscripts a..b (either order) within a buffer
// of count rows: -6 for an empty buffer or a first row beyond it, the last
// row clamped.
int32_t rowRange(int64_t a, int64_t b, int64_t count, Range* range) {
  // Subscripts 5 and 2 on a buffer of 4 rows give first 2 and last 5, clamped to 4, and so the
  // 0-based rows 1 to 3.
  const int64_t first = a < b ? a : b;
  int64_t last = a < b ? b : a;
  if (count <= 0 || first > count) return RZ_DOT_ROW_RANGE;
  if (last > count) last = count;
  range->firstRow = first - 1;
  range->lastRow = last - 1;
  return 0;
}

// A column range from a..b (either order): -5 for a first column outside
// the table, the last one clamped.
int32_t columnRange(uint32_t a, uint32_t b, uint16_t last, Range* range) {
  // Columns 7 and 3 of a table with 5 give 3 to 5. Unlike rows, columns stay 1-based in the range.
  const uint32_t first = a < b ? a : b;
  uint32_t end = a < b ? b : a;
  if (first < 1 || first > last) return RZ_DOT_COLUMN_RANGE;
  if (end > last) end = last;
  range->firstColumn = static_cast<uint16_t>(first);
  range->lastColumn = static_cast<uint16_t>(end);
  return 0;
}

// An array of the row's values from the range's first to its last column.
OT_DATA_NODE rowArray(obThis* C, const Target& t, int32_t row, const Range& range) {
  const uint32_t n = static_cast<uint32_t>(range.lastColumn - range.firstColumn + 1);
  OB_NARRAY* array = newArray(C, n);
  if (!array) return arrayValue(nullptr);
  for (uint32_t i = 0; i < n; ++i)
    *ot_array_index(C, array, i) = cellValue(C, t, row, static_cast<uint16_t>(range.firstColumn + i));
  return arrayValue(array);
}

// The rows the read covers: the range, or of it only the selected rows.
void rowsOf(const Target& t, const Range& range, int32_t* out, uint32_t* count) {
  *count = 0;
  // The caller's out array needs room for the whole range, since without the selected flag each
  // row of it is taken.
  for (int64_t r = range.firstRow; r <= range.lastRow; ++r)
    if (!t.selected || rowSelected(t.store, static_cast<int32_t>(r))) out[(*count)++] = static_cast<int32_t>(r);
}

// The range read as the result: one item per row, a row array each for a
// data range (flat for a single row unless rowArrays is set), the item's
// value for a one-column read.
int32_t readRange(obThis* C, const Target& t, const Range& range, bool rowArrays, bool oneColumn) {
  // One blob column anywhere in the range refuses the whole read before anything is allocated.
  if (blobInRange(t.store, range.firstColumn, range.lastColumn)) return RZ_DOT_TYPE;
  const int64_t span = range.lastRow - range.firstRow + 1;
  // An empty range still asks for one element, because malloc may answer a size of zero with null,
  // which would look like a failure.
  auto* chosen = static_cast<int32_t*>(malloc(static_cast<size_t>(span > 0 ? span : 1) * sizeof(int32_t)));
  if (!chosen) return RZ_DOT_FAILED;
  uint32_t n = 0;
  rowsOf(t, range, chosen, &n);
  OT_DATA_NODE result;
  // The test on span keeps the shape tied to what was asked for: a range of several rows of which
  // one is selected still gives an array of row arrays.
  if (!oneColumn && !rowArrays && span == 1 && n == 1) {
    result = rowArray(C, t, chosen[0], range);
  } else {
    OB_NARRAY* array = newArray(C, n);
    for (uint32_t i = 0; array && i < n; ++i)
      *ot_array_index(C, array, i) =
          oneColumn ? cellValue(C, t, chosen[i], range.firstColumn) : rowArray(C, t, chosen[i], range);
    result = arrayValue(array);
  }
  free(chosen);
  ot_set_return_val(C, &result);
  return 0;
}

}  // namespace

}  // namespace rzdot

using namespace rzdot;

int32_t rzReadData(RZ_INSTANCE* in, obThis* C, const uint32_t* subscripts, uint32_t count,
                   RzObjectStorage* record) {
  // No subscript reads all rows, one reads a row, two read an item, and four give a block as row,
  // column, row, column.
  if (count == 3 || count > 4) return RZ_DOT_SUBSCRIPTS;
  if (!record) return RZ_DOT_FAILED;
  // The frame keeps a pointer to this copy and uses it in its destructor, so the copy must be
  // declared before the frame.
  const RzObjectStorage node = *record;
  Frame frame(in, &node);
  if (!frame.in()) return RZ_DOT_FAILED;
  // The target is built from the frame's instance, not from in, because for a sharing control the
  // rows are in the owner's store.
  const Target t = targetOf(frame.in(), node);
  if (count > 0 && subscripts[0] == 0) return RZ_DOT_ROW_RANGE;
  const int64_t rowsHeld = rowCount(t);
  const uint16_t last = lastColumn(t.store);
  if (count == 2) {
    // A single item is never clamped: row 9 of 8 is an error here, while a block from row 5 to row
    // 9 ends at row 8.
    if (subscripts[0] > rowsHeld) return RZ_DOT_ROW_RANGE;
    if (subscripts[1] < 1 || subscripts[1] > last) return RZ_DOT_COLUMN_RANGE;
    if (blobInRange(t.store, static_cast<uint16_t>(subscripts[1]), static_cast<uint16_t>(subscripts[1])))
      return RZ_DOT_TYPE;
    // itemRead is given the 1-based row as it came, whereas a range holds 0-based rows.
    return itemRead(C, t, subscripts[0], static_cast<uint16_t>(subscripts[1]));
  }
  Range range;
  int32_t code = 0;
  if (count == 0) {
    // With an empty buffer rowRange fails, so reading all the data gives a row error and not an
    // empty array.
    code = rowRange(1, rowsHeld, rowsHeld, &range);
  } else if (count == 1) {
    code = rowRange(subscripts[0], subscripts[0], rowsHeld, &range);
  } else {
    // Subscripts 2, 1, 5, 3 read rows 2 to 5 of columns 1 to 3.
    code = rowRange(subscripts[0], subscripts[2], rowsHeld, &range);
  }
  if (code) return code;
  code = count == 4 ? columnRange(subscripts[1], subscripts[3], last, &range) : columnRange(1, last, last, &range);
  if (code) return code;
  // A data node or a four-subscript read gets an array of row arrays even for one row; otherwise a
  // one-row range comes back as a flat array.
  return readRange(C, t, range, (node.flags & RZ_NODE_DATA) || count == 4, false);
}

int32_t rzReadColumn(RZ_INSTANCE* in, obThis* C, const uint32_t* subscripts, uint32_t count,
                     RzObjectStorage* record) {
  if (count > 2) return RZ_DOT_SUBSCRIPTS;
  if (!record) return RZ_DOT_FAILED;
  const RzObjectStorage node = *record;
  Frame frame(in, &node);
  if (!frame.in()) return RZ_DOT_FAILED;
  const Target t = targetOf(frame.in(), node);
  const uint16_t column = nodeColumn(node);
  // A node for which nodeColumn finds no column has 0 here and is refused.
  if (column < 1 || column > lastColumn(t.store)) return RZ_DOT_COLUMN_RANGE;
  const int64_t rowsHeld = rowCount(t);
  if (count > 0 && subscripts[0] == 0) return RZ_DOT_ROW_RANGE;
  if (count == 1) {
    if (subscripts[0] > rowsHeld) return RZ_DOT_ROW_RANGE;
    // The single item does not pass through readRange, so the blob test is made here as well.
    if (blobInRange(t.store, column, column)) return RZ_DOT_TYPE;
    return itemRead(C, t, subscripts[0], column);
  }
  Range range;
  const int32_t code =
      count == 0 ? rowRange(1, rowsHeld, rowsHeld, &range) : rowRange(subscripts[0], subscripts[1], rowsHeld, &range);
  if (code) return code;
  range.firstColumn = range.lastColumn = column;
  // With oneColumn set the result is a flat array of values, also for one row: subscripts 3 and 3
  // give an array of one value, subscript 3 alone gives the value itself.
  return readRange(C, t, range, false, true);
}

namespace {

// The computed field's value for one row as a value of the session's pool.
OT_DATA_NODE computeValue(obThis* C, RZ_INSTANCE* in, RZ_OBJECT* object, int32_t row) {
  // The cast relies on rzReadCompute having checked that the object's kind is RZ_OBJ_COMPUTE.
  auto* compute = reinterpret_cast<RZ_COMPUTE_OBJ*>(object);
  const RZ_STATEMENT* expression = compute->expression;
  // A field without an expression gets kind 0, matches no case and yields the null string set up
  // below.
  const uint16_t kind = expression ? expression->kind : 0;
  const int32_t keptRow = in->eval_row;
  // rzComputeDisplayText has no row parameter, so the row is set on the instance for the
  // evaluation. The cases end in break, not return, so that the old row is put back at the end.
  in->eval_row = row;
  const RZ_EVAL_CONTEXT context{in, row, in->row_store};
  // The value starts as null, and a case clears that only once it holds a copy in the session's
  // pool. A null result or a failed copy therefore stays null.
  OT_DATA_NODE value{0, static_cast<uint16_t>(OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_HEAP)), OT_STRING};
  switch (kind) {
    case 34:
    case 37:
    case 38:
    case 42:
    case 43: {
      int32_t length = 0;
      char* text = rzComputeDisplayText(in, object, &length);
      if (text) {
        char* mine = ob_dup_string_in_pool(C, text, nullptr);
        // The text belongs to the instance's pool, so it is freed there once the session has its
        // own copy.
        kvstg_fee(in->pool, text);
        if (mine) value = OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(mine)),
                                       static_cast<uint16_t>(OT_WITH_STYLE(0, OT_STYLE_HEAP)), OT_STRING};
      }
      break;
    }
    case 35:
    case 36: {
      const double number = rzEvalNumber(expression->tree, &context);
      value.type = OT_DOUBLE;
      // DBL_MAX is how the evaluation reports a null number; the result is then a null of type
      // double.
      if (number != DBL_MAX)
        if (double* mine = ob_dup_double(C, &number)) {
          value.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(mine));
          value.flags &= static_cast<uint16_t>(~OT_FLAG_NULL);
        }
      break;
    }
    case 39:
    case 40:
    case 41: {
      SH_TIME time{};
      rzEvalDateTime(&time, expression->tree, &context);
      value.type = kind == 39 ? OT_DATE : kind == 40 ? OT_DATETIME : OT_TIME;
      // A null time has both marks, year 0x8001 and hour 255. The cast compares the year as 16
      // unsigned bits, so a signed field would match too.
      const bool null = static_cast<uint16_t>(time.year) == 0x8001u && time.hour == 255;
      if (!null)
        if (void* mine = ob_dup_time(C, &time)) {
          value.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(mine));
          value.flags &= static_cast<uint16_t>(~OT_FLAG_NULL);
        }
      break;
    }
    default:
      break;
  }
  in->eval_row = keptRow;
  return value;
}

}  // namespace

int32_t rzReadCompute(RZ_INSTANCE* in, obThis* C, const uint32_t* subscripts, uint32_t count,
                      RzObjectStorage* record) {
  if (count > 2) return RZ_DOT_SUBSCRIPTS;
  if (!record || !record->object || record->object->kind != RZ_OBJ_COMPUTE) return RZ_DOT_FAILED;
  const RzObjectStorage node = *record;
  Frame frame(in, &node);
  if (!frame.in()) return RZ_DOT_FAILED;
  RZ_INSTANCE* work = frame.in();
  const Target t = targetOf(work, node);
  const int64_t rowsHeld = rowCount(t);
  if (count > 0 && subscripts[0] == 0) return RZ_DOT_ROW_RANGE;
  if (count == 1) {
    if (subscripts[0] > rowsHeld) return RZ_DOT_ROW_RANGE;
    // One row goes through itemRead by the field's column number, looked up by name; the other
    // forms evaluate the expression row by row in computeValue.
    const int16_t number = rzGetColumnNumber(work->window, node.object->name);
    if (number <= 0) return RZ_DOT_FAILED;
    return itemRead(C, t, subscripts[0], static_cast<uint16_t>(number));
  }
  Range range;
  const int32_t code =
      count == 0 ? rowRange(1, rowsHeld, rowsHeld, &range) : rowRange(subscripts[0], subscripts[1], rowsHeld, &range);
  if (code) return code;
  // Subscripts 3 and 5 give the 0-based rows 2 to 4, so n is 3.
  const auto n = static_cast<uint32_t>(range.lastRow - range.firstRow + 1);
  OB_NARRAY* array = newArray(C, n);
  for (uint32_t i = 0; array && i < n; ++i)
    *ot_array_index(C, array, i) = computeValue(C, work, node.object, static_cast<int32_t>(range.firstRow + i));
  const OT_DATA_NODE result = arrayValue(array);
  ot_set_return_val(C, &result);
  return 0;
}

int32_t rzReadSelected(RZ_INSTANCE* in, obThis* C, RzObjectStorage* record) {
  if (!record) return RZ_DOT_FAILED;
  RzObjectStorage node = *record;
  // The flag goes on the copy before targetOf reads it, which is what makes rowsOf filter the
  // rows.
  node.flags |= RZ_NODE_SELECTED;
  // The true argument makes the frame enter the parent row for a nested control even when the
  // record's own instance is nested.
  Frame frame(in, &node, true);
  if (!frame.in()) return RZ_DOT_FAILED;
  const Target t = targetOf(frame.in(), node);
  Range range;
  range.firstRow = 0;
  // The range is set without rowRange, so an empty buffer gives a last row of -1 and an empty
  // array, not a row error.
  range.lastRow = rowCount(t) - 1;
  const uint16_t last = lastColumn(t.store);
  const bool column = (node.flags & RZ_NODE_COLUMN) != 0;
  range.firstColumn = column ? nodeColumn(node) : node.firstColumn ? node.firstColumn : 1;
  // A recorded last column of 0 or beyond the table means the table's last: with 6 columns, a
  // recorded 0 and 9 read columns 1 to 6.
  range.lastColumn = column ? range.firstColumn : node.lastColumn && node.lastColumn <= last ? node.lastColumn : last;
  if (range.firstColumn < 1 || range.firstColumn > last) return RZ_DOT_COLUMN_RANGE;
  // Row arrays are forced, so one selected row has the same shape as several.
  return readRange(C, t, range, true, column);
}
