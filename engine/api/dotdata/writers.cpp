// The writers of data through dotted paths: a range of rows and columns, a
// column, the selected rows, each from a single value, a structure or an
// array; then the recomputation, repaint and current row the write needs.
#include "api/api/rzdotted.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzobjects.h"
#include "dotdata_local.h"
#include "kvstg.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlayout.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzshare.h"

namespace rzdot {

namespace {

// The rich-text presentation takes written data as one message.
constexpr UINT kRichTextDataChanged = 3051;

bool redrawing(const RZ_INSTANCE* in) { return !(in->state1 & RZ_SF1_REDRAW_OFF); }

// The layout, visible rows and scroll bars again, sharing controls
// refreshed and the control repainted; or, without redraw, the layout
// only marked as pending.
void relayout(RZ_INSTANCE* in, bool now) {
  if (!now) {
    in->state1 |= RZ_SF1_LAYOUT_PENDING;
    return;
  }
  rzLayout(in, nullptr);
  rzVisibleRowsCompute(in);
  rzScrollBarsUpdate(in);
  if (in->row_store->shareList) rzShareRefreshAll(in, 0);
  rzInvalidate(in, nullptr, 1);
}

// The current row after rows were written: moved on past rows written
// before it, row 0 when there was none; the first column current and the
// edit control shown when no column was; the edit control's text renewed
// when its cell was written.
void currentRow(RZ_INSTANCE* in, const RzObjectStorage& record) {
  RZ_ROW_STORE* store = in->row_store;
  if (store->primaryCount <= 0) return;
  const int32_t written = static_cast<int32_t>(record.lastRow - record.firstRow + 1);
  int32_t offset = 0;
  if (store->currentColumn >= 0 && store->tabOrder && store->currentColumn < store->tabOrderCount) {
    const RZ_OBJECT* object = store->tabOrder[store->currentColumn];
    if (object && object->kind == RZ_OBJ_COLUMN)
      offset = reinterpret_cast<const RZ_COLUMN_OBJ*>(object)->row_in_detail;
  }
  bool moved = false;
  if (store->currentRow < 0) {
    store->currentRow = 0;
    moved = true;
  } else if (static_cast<int64_t>(store->currentRow) + offset > record.lastRow) {
    int64_t row = static_cast<int64_t>(store->currentRow) + written;
    if (row > store->primaryCount - 1) row = store->primaryCount - 1;
    store->currentRow = static_cast<int32_t>(row);
    moved = true;
  }
  if (moved && store->currentColumn < 0) {
    rzCurrentRowChange(in, store->currentRow, -1);
    if (store->tabOrderCount > 0) {
      store->currentColumn = 0;
      if (in->window) rzEditShow(in, store->currentRow, 0, 0);
    }
    return;
  }
  if (store->currentColumn >= 0 && in->edit_window && IsWindowVisible(in->edit_window) &&
      store->currentRow >= static_cast<int64_t>(record.firstRow) &&
      store->currentRow <= static_cast<int64_t>(record.lastRow)) {
    if (char* text = rzCurrentCellText(in)) {
      rzEditSetText(in, text);
      kvstg_fee(in->pool, text);
    }
  }
}

}  // namespace

void afterDataWrite(RZ_INSTANCE* in, const Frame& frame, const Target& t, const RzObjectStorage& record,
                    bool single, bool currentRule) {
  if (in->presentation_style == RZ_STYLE_RICHTEXT) {
    SendMessageA(in->window, kRichTextDataChanged, 0, 0);
    return;
  }
  if (t.buffer != RZ_PRIMARY) {
    if (frame.nested()) frame.storeBack(record);
    return;
  }
  if (in->group_count > 0) rzGroupsRecalc(in);
  rzAggrRecalc(in);
  if (single && redrawing(in)) {
    // One item: its objects repainted and sharing controls told; the
    // layout waits.
    rzInvalidate(in, nullptr, 1);
    if (in->row_store->shareList)
      rzShareItemChanged(in->window, in->window, static_cast<int32_t>(record.firstRow), static_cast<int16_t>(record.firstColumn));
  }
  if (frame.nested())
    frame.storeBack(record);
  else
    relayout(in, !single && redrawing(in));
  if (currentRule) currentRow(in, record);
}

void afterColumnWrite(RZ_INSTANCE* in, const Frame& frame, const Target& t, const RzObjectStorage& record,
                      bool rowsAdded) {
  if (t.buffer != RZ_PRIMARY) {
    if (frame.nested()) frame.storeBack(record);
    return;
  }
  if (frame.nested()) {
    frame.storeBack(record);
  } else {
    // Rows of their own height change with their items.
    const RZ_OBJECT* object = in->row_store->column[record.firstColumn].displayObject;
    const bool autoHeight = object && (object->flags & RZ_OBJF_HEIGHT_AUTOSIZE) && in->detail_band &&
                            in->detail_band->height_autosize;
    relayout(in, redrawing(in) && (rowsAdded || autoHeight));
    if (redrawing(in)) rzInvalidate(in, nullptr, 1);
  }
  currentRow(in, record);
}

}  // namespace rzdot

using namespace rzdot;

namespace {

// The write of one value into the record's range as the writers share it:
// an array over the range, a structure into its first row (rows made for
// all the columns), a single value into the first row of a one-column
// range.
int32_t writeValue(obThis* C, const Target& t, RzObjectStorage& record, const OT_DATA_NODE* value) {
  if (isArray(value)) return arrayAssign(C, t, record, value);
  if (isObject(value)) {
    int32_t code = rowsEnsure(t, record.firstRow, record.firstRow, lastColumn(t.store));
    if (code) return code;
    return structAssign(C, t, record, static_cast<int32_t>(record.firstRow), value);
  }
  if (record.firstColumn != record.lastColumn) return RZ_DOT_FAILED;
  const int32_t code = rowsEnsure(t, record.firstRow, record.firstRow, 1);
  if (code) return code;
  return itemAssign(C, t, static_cast<int32_t>(record.firstRow), record.firstColumn, value);
}

// Rows a..b (1-based, either order) as the record's 0-based range.
void rowsOf(RzObjectStorage& record, uint32_t a, uint32_t b) {
  record.firstRow = (a < b ? a : b) - 1;
  record.lastRow = (a < b ? b : a) - 1;
}

// The rows a write's subscripts name: none, every row of the buffer from
// the first (at least the first row, which a write makes); one, that row;
// more, the rows from the first subscript to the one at second. -6 for a
// row subscript of 0.
int32_t writtenRows(RzObjectStorage& record, const Target& t, const uint32_t* subscripts, uint32_t count,
                    uint32_t second) {
  if (count > 0 && (subscripts[0] == 0 || (count > second && subscripts[second] == 0))) return RZ_DOT_ROW_RANGE;
  if (count == 0) {
    record.flags |= RZ_NODE_WHOLE;
    const int64_t held = rowCount(t);
    record.firstRow = 0;
    record.lastRow = held > 0 ? static_cast<uint32_t>(held - 1) : 0;
  } else if (count == 1) {
    rowsOf(record, subscripts[0], subscripts[0]);
  } else {
    rowsOf(record, subscripts[0], subscripts[second]);
  }
  return 0;
}

}  // namespace

int32_t rzWriteData(RZ_INSTANCE* in, obThis* C, const uint32_t* subscripts, uint32_t count, OT_DATA_NODE* value,
                    RzObjectStorage* record) {
  if (count == 3 || count > 4) return RZ_DOT_SUBSCRIPTS;
  if (!record || !value) return RZ_DOT_FAILED;
  RzObjectStorage node = *record;
  Frame frame(in, &node);
  if (!frame.in()) return RZ_DOT_FAILED;
  RZ_INSTANCE* work = frame.in();
  const Target t = targetOf(work, node);
  const uint16_t last = lastColumn(t.store);
  if (count == 2) {
    if (subscripts[0] == 0) return RZ_DOT_ROW_RANGE;
    if (subscripts[1] < 1 || subscripts[1] > last) return RZ_DOT_COLUMN_RANGE;
    rowsOf(node, subscripts[0], subscripts[0]);
    node.firstColumn = node.lastColumn = static_cast<uint16_t>(subscripts[1]);
    if (blobInRange(t.store, node.firstColumn, node.lastColumn)) return RZ_DOT_FAILED;
    int32_t code = rowsEnsure(t, node.firstRow, node.lastRow, 1);
    if (!code) code = itemAssign(C, t, static_cast<int32_t>(node.firstRow), node.firstColumn, value);
    if (!code) afterDataWrite(work, frame, t, node, true, true);
    return code;
  }
  int32_t code = writtenRows(node, t, subscripts, count, 2);
  if (code) return code;
  uint32_t firstColumn = 1, lastCol = last;
  if (count == 4) {
    firstColumn = subscripts[1] < subscripts[3] ? subscripts[1] : subscripts[3];
    lastCol = subscripts[1] < subscripts[3] ? subscripts[3] : subscripts[1];
  }
  if (firstColumn < 1 || firstColumn > last) return RZ_DOT_COLUMN_RANGE;
  if (lastCol > last) lastCol = last;
  node.firstColumn = static_cast<uint16_t>(firstColumn);
  node.lastColumn = static_cast<uint16_t>(lastCol);
  if (blobInRange(t.store, node.firstColumn, node.lastColumn)) return RZ_DOT_FAILED;
  code = writeValue(C, t, node, value);
  if (!code) afterDataWrite(work, frame, t, node, false, true);
  return code;
}

int32_t rzWriteColumn(RZ_INSTANCE* in, obThis* C, const uint32_t* subscripts, uint32_t count, OT_DATA_NODE* value,
                      RzObjectStorage* record) {
  if (count > 2) return RZ_DOT_SUBSCRIPTS;
  if (!record || !value) return RZ_DOT_FAILED;
  RzObjectStorage node = *record;
  node.flags |= RZ_NODE_COLUMN;
  Frame frame(in, &node);
  if (!frame.in()) return RZ_DOT_FAILED;
  RZ_INSTANCE* work = frame.in();
  const Target t = targetOf(work, node);
  const uint16_t column = nodeColumn(node);
  if (column < 1 || column > lastColumn(t.store)) return RZ_DOT_COLUMN_RANGE;
  if (blobInRange(t.store, column, column)) return RZ_DOT_FAILED;
  node.firstColumn = node.lastColumn = column;
  int32_t code = writtenRows(node, t, subscripts, count, 1);
  if (code) return code;
  const int64_t before = rowCount(t);
  code = writeValue(C, t, node, value);
  if (!code) afterColumnWrite(work, frame, t, node, rowCount(t) != before);
  return code;
}

int32_t rzWriteSelected(RZ_INSTANCE* in, obThis* C, OT_DATA_NODE* value, RzObjectStorage* record) {
  if (!record || !value) return RZ_DOT_FAILED;
  RzObjectStorage node = *record;
  node.flags |= RZ_NODE_SELECTED;
  Frame frame(in, &node);
  if (!frame.in()) return RZ_DOT_FAILED;
  RZ_INSTANCE* work = frame.in();
  const Target t = targetOf(work, node);
  const uint16_t last = lastColumn(t.store);
  if (node.flags & RZ_NODE_COLUMN) node.firstColumn = node.lastColumn = nodeColumn(node);
  if (!node.firstColumn) node.firstColumn = 1;
  if (!node.lastColumn || node.lastColumn > last) node.lastColumn = last;
  if (node.firstColumn > last) return RZ_DOT_COLUMN_RANGE;
  if (blobInRange(t.store, node.firstColumn, node.lastColumn)) return RZ_DOT_FAILED;
  node.firstRow = 0;
  const int64_t rowsHeld = rowCount(t);
  node.lastRow = rowsHeld > 0 ? static_cast<uint32_t>(rowsHeld - 1) : 0;
  int32_t code = 0;
  if (isArray(value)) {
    code = arrayAssign(C, t, node, value);
  } else if (isObject(value)) {
    for (int64_t r = 0; r < rowsHeld && !code; ++r)
      if (rowSelected(t.store, static_cast<int32_t>(r))) code = structAssign(C, t, node, static_cast<int32_t>(r), value);
  } else if (node.firstColumn == node.lastColumn && rowsHeld > 0) {
    code = itemAssign(C, t, 0, node.firstColumn, value);
  } else {
    code = RZ_DOT_FAILED;
  }
  if (!code) afterDataWrite(work, frame, t, node, false, false);
  return code;
}
