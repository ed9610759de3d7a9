// The import driver: each line of the source becomes a new row (or, in
// query mode, fills the next criteria row), each item converted to its
// target column's value and checked; a refused item asks the user whether
// to go on.
#include <cstring>

#include "present/api/rzpaint.h"
#include "present/api/rzole.h"
#include "core/api/rzmessage.h"
#include "core/api/rzobjects.h"
#include "import_local.h"
#include "present/api/rzlookup.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzinitial.h"
#include "rows/api/rzrowsmessage.h"
#include "rows/api/rzsetitem.h"
#include "windows.h"

namespace {

constexpr uint16_t kItemRefused = 95;  // "continue the import?"
// Sent to a rich-text control once its rows are imported.
constexpr UINT kRichTextImported = 0xBEB;

// The store's current row and current column made the item's for its
// conversion, and given back afterwards.
class CurrentCell {
 public:
  CurrentCell(RZ_ROW_STORE* store, int32_t row, int16_t column)
      : store_(store), row_(store->currentRow), column_(store->currentColumn) {
    store->currentRow = row;
    store->currentColumn = -1;
    for (int16_t i = 0; i < store->tabOrderCount; ++i)
      if (store->tabOrder[i] && rzObjectColumn(store->tabOrder[i]) == static_cast<uint16_t>(column)) {
        store->currentColumn = i;
        break;
      }
  }
  ~CurrentCell() {
    store_->currentRow = row_;
    store_->currentColumn = column_;
  }
  CurrentCell(const CurrentCell&) = delete;
  CurrentCell& operator=(const CurrentCell&) = delete;

 private:
  RZ_ROW_STORE* store_;
  int32_t row_;
  int16_t column_;
};

// A column that takes no imported item: computed, a blob, or not fetched.
bool takes_no_item(const RZ_COLUMN& column) {
  return column.compute.text || column.type == RZ_TYPE_BLOB || (column.flags & RZ_COL_NOT_WRITTEN);
}

// The row the line goes to: the criteria row in query mode (-1 past the
// last one), otherwise a new row with the columns' initial values (-1 when
// the table makes none).
int32_t target_row(RZ_INSTANCE* in, const RZ_IMPORT_CONTEXT& context, int32_t imported, bool query) {
  RZ_ROW_STORE* store = in->row_store;
  if (query) {
    const int32_t row = context.firstRow + imported;
    return row < store->primaryCount ? row : -1;
  }
  const int32_t count = store->primaryCount;
  rzRowAppendInitial(in);
  return store->primaryCount > count ? store->primaryCount - 1 : -1;
}

// Stores one item's text in the target cell: 0, or RZ_IMPORT_STOPPED when
// the text is refused and the user (or the absence of one) stops the
// import.
int32_t store_item(RZ_INSTANCE* in, int32_t row, int16_t column, const char* text, bool query) {
  RZ_ROW_STORE* store = in->row_store;
  // Both take over a copy of the text; a column with a code table takes the
  // data value of the display text (none for its "null!" entry).
  char* copy = kvstg_strdup(in->pool, text, in->sub);
  const bool mapped = rzColumnCodeTable(in, column) != nullptr;
  if (mapped)
    copy = rzCodeTableTextToValue(in, copy, column);
  CurrentCell current(store, row, column);
  int32_t accepted = 0;
  if (query) {
    // A null text would read the edit's own: a criterion of no value is empty.
    accepted = rzAcceptTextQueryMode(in, copy ? copy : kvstg_strdup(in->pool, "", in->sub), column, row);
  } else {
    void* value = rzTextToValue(in, copy, row, column, 0, &accepted);
    if (accepted && (value || (mapped && !copy)))
      rzSetItemValue(in, row, column, value);
    else if (value)
      kvstg_fee(in->pool, value);
  }
  if (accepted)
    return 0;
  if (in->state2 & RZ_SF2_NO_USER_INTERFACE)
    return RZ_IMPORT_STOPPED;
  char* message = rzFormatMessage(in->pool, in->sub, kItemRefused);
  const int answer = rzRowsAsk(in, nullptr, message, MB_TASKMODAL | MB_ICONQUESTION | MB_YESNO);
  kvstg_fee(in->pool, message);
  return answer == IDYES ? 0 : RZ_IMPORT_STOPPED;
}

// Reads one line into the row: the source items before the first column
// are passed over, then each item goes to the next column that takes one.
// 0 when the row is complete, RZ_IMPORT_STOPPED, or a reader's error.
int32_t import_line(RZ_INSTANCE* in, RZ_IMPORT_CONTEXT& context, int32_t row, bool query) {
  RZ_ROW_STORE* store = in->row_store;
  for (int32_t c = 1; c < context.firstColumn; ++c) {
    const int32_t answer = context.getItem(&context);
    if (context.item) {
      kvstg_fee(context.pool, context.item);
      context.item = nullptr;
    }
    if (answer == RZ_IMPORT_NO_ITEM)
      break;
    if (answer != 0)
      return answer;
  }
  int32_t target = context.firstTarget;
  for (int32_t source = context.firstColumn; source <= context.lastColumn; ++source, ++target) {
    while (target < store->cellCount && takes_no_item(store->column[target]))
      ++target;
    if (target >= store->cellCount)
      return 0;
    const int32_t answer = context.getItem(&context);
    if (answer == RZ_IMPORT_NO_ITEM)
      return 0;
    if (answer != 0)
      return answer;
    char* text = context.item;
    context.item = nullptr;
    int32_t stored = 0;
    if (text && *text)
      stored = store_item(in, row, static_cast<int16_t>(target), text, query);
    kvstg_fee(context.pool, text);
    if (stored != 0)
      return stored;
  }
  return 0;
}

// The display brought up to date after rows were added: aggregates, graphs,
// OLE controls and the layout as the control needs them, then the rows
// shown, the scroll bars and the window.
void redisplay(RZ_INSTANCE* in, bool query, bool wasEmpty) {
  if (!query) {
    rzAggrRecalc(in);
    rzDiscardAllGraphs(in);
    rzOleResetInstance(in, 1);
    if (in->groups || (in->detail_band && in->detail_band->height_autosize) || (in->state1 & RZ_SF1_PRINT_PREVIEW) ||
        (in->state2 & RZ_SF2_HAS_NESTED))
      rzLayout(in, 0);
  }
  rzVisibleRowsCompute(in);
  rzScrollBarsUpdate(in);
  if (!in->window)
    return;
  InvalidateRect(in->window, nullptr, TRUE);
  RZ_ROW_STORE* store = in->row_store;
  if (wasEmpty && store->primaryCount > 0)
    rzEditShow(in, store->currentRow, store->currentColumn, 0);
  UpdateWindow(in->window);
}

}  // namespace

extern "C" int32_t rzImportRun(RZ_INSTANCE* in, RZ_IMPORT_REQUEST* request) {
  RZ_IMPORT_REQUEST* chosen = nullptr;
  if (!request) {
    chosen = request = rzImportFileDialog(in);
    if (!request)
      return 0;
  }
  HCURSOR cursor = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  rzAcceptText(in, 0);
  RZ_ROW_STORE* store = in->row_store;
  const bool query = (in->state1 & RZ_SF1_QUERY_MODE) != 0;
  int32_t result = 0;
  if (query && request->firstRow < 0) {
    // A criteria row before the first does not exist.
    result = RZ_IMPORT_BAD_COLUMNS;
  } else {
    RZ_IMPORT_CONTEXT context;
    result = rzImportOpen(&context, in->pool, in->window, in->sub, request, store);
    if (result == 0) {
      const bool wasEmpty = store->primaryCount == 0;
      int32_t imported = 0, status = 0;
      // Lines are numbered on from the first row, as the last row counts.
      for (int32_t line = context.firstRow; line <= context.lastRow; ++line) {
        const int32_t row = target_row(in, context, imported, query);
        if (row < 0)
          break;
        status = import_line(in, context, row, query);
        if (status == 0 || status == RZ_IMPORT_STOPPED)
          rzRowTrailer(store->primaryRows[row])->status |= RZ_ROW_NEW | RZ_ROW_MODIFIED;
        ++imported;
        if (status == 0)
          status = context.nextRow(&context);
        if (status != 0)
          break;
      }
      rzImportClose(&context);
      redisplay(in, query, wasEmpty);
      // The end of the data or of the lines asked for: the rows imported.
      result = status == 0 || status == RZ_IMPORT_NO_ROWS ? imported : status;
      if (result >= 0 && in->presentation_style == RZ_STYLE_RICHTEXT && in->window)
        SendMessageA(in->window, kRichTextImported, 0, 0);
    }
  }
  if (chosen) {
    kvstg_fee(in->pool, chosen->source);
    kvstg_fee(in->pool, chosen);
  }
  SetCursor(cursor);
  return result;
}
