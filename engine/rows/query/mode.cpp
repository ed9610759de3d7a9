// Switching between the data rows and the criteria rows, the query-sort row
// and the clearing and rebuilding of the criteria rows.
#include <string.h>
#include <strings.h>

#include <string>

#include "core/api/rzinstance.h"
#include "core/api/rzmessage.h"
#include "core/api/rzservices.h"
#include "kvdbisql.h"
#include "present/api/rzedit.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzinitial.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzsetitem.h"
#include "rows/api/rztrans.h"

namespace {

bool nestedChild(const RZ_INSTANCE* in) {
  return (in->state2 & RZ_SF2_NESTED) != 0;
}

bool retrieving(const RZ_ROW_STORE* store) {
  return (store->flags & RZ_STORE_FETCHING) || store->retrieveTrans;
}

// Case-insensitive search of an ASCII word in the text.
const char* findWord(const char* text, const char* word) {
  const size_t n = strlen(word);
  for (const char* p = text; *p; ++p)
    if (strncasecmp(p, word, n) == 0)
      return p;
  return nullptr;
}

bool sqlKeyword(const char* text, const char* keyword) {
  DBI_TRANSACTION scratch = {};
  int found = 0;
  DBI_LookForKeyWord(&scratch, keyword, text, &found, nullptr, nullptr);
  return found != 0;
}

// A copy of a string resource in the instance's pool.
char* resourceText(RZ_INSTANCE* in, uint16_t id) {
  return rzFormatMessage(in->pool, in->sub, id);
}

// The item of a criteria cell: its text in a block of at least the size of
// the largest fixed-size value, so that a reader by the column's type stays
// inside it.
void* criteriaItem(RZ_INSTANCE* in, const char* text) {
  const size_t length = strlen(text) + 1;
  const size_t size = length < 16 ? 16 : length;
  char* block = static_cast<char*>(kvstg_alc(in->pool, size, in->sub));
  if (block) {
    memset(block, 0, size);
    memcpy(block, text, length);
  }
  return block;
}

// A blob or OLE column's items are OLE cell records, freed as such with
// the row: a criteria text never goes there.
bool holdsCells(const RZ_ROW_STORE* store, int16_t c) {
  return store->column[c].type == RZ_TYPE_BLOB || store->column[c].type == RZ_TYPE_OLE;
}

// Appends the empty criteria rows; in query mode they carry no values.
void appendCriteriaRows(RZ_INSTANCE* in, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    rzInsertRow(in, 0);
}

// Scrolls back to the top left and recomputes what is shown.
void redisplay(RZ_INSTANCE* in) {
  in->hscroll[0] = 0;
  in->vscroll[0] = 0;
  in->vscroll[1] = 0;
  rzLayout(in, 0);
  rzVisibleRowsCompute(in);
  rzScrollBarsUpdate(in);
  if (in->window) {
    SendMessageA(in->window, WM_VSCROLL, SB_TOP, 0);
    SendMessageA(in->window, WM_HSCROLL, SB_LEFT, 0);
    InvalidateRect(in->window, nullptr, TRUE);
  }
}

void freeCell(RZ_INSTANCE* in, RZ_QUERY_CELL*& cell) {
  if (!cell)
    return;
  rzQueryCritClear(in, cell);
  kvstg_fee(in->pool, cell);
  cell = nullptr;
}

// Puts the rows the table keeps into the primary buffer and the buffer's
// rows into the table, and toggles the query-mode flag.
void swapRows(RZ_INSTANCE* in, RZ_QUERY_CRITERIA* table) {
  RZ_ROW_STORE* store = in->row_store;
  RZ_QUERY_CRITERIA shown = *table;
  table->savedRows = store->primaryRows;
  table->savedCount = store->primaryCount;
  table->savedCapacity = static_cast<uint32_t>(store->primaryCapacity);
  table->savedFirstVisible = store->firstVisible;
  table->savedLastVisible = store->lastVisible;
  store->primaryRows = shown.savedRows;
  store->primaryCount = shown.savedCount;
  store->primaryCapacity = static_cast<int32_t>(shown.savedCapacity);
  store->firstVisible = shown.savedFirstVisible;
  store->lastVisible = shown.savedLastVisible;
  in->state1 ^= RZ_SF1_QUERY_MODE;
}

}  // namespace

extern "C" int rzQueryDataRowsShow(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in ? in->row_store : nullptr;
  if (!store || !store->criteria || !(in->state1 & RZ_SF1_QUERY_MODE))
    return 0;
  swapRows(in, store->criteria);
  return 1;
}

extern "C" void rzQueryDataRowsHide(RZ_INSTANCE* in, int shown) {
  if (shown && in->row_store && in->row_store->criteria && !(in->state1 & RZ_SF1_QUERY_MODE))
    swapRows(in, in->row_store->criteria);
}

extern "C" int rzQueryCanChange(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store)
    return 0;
  if (nestedChild(in) && in->nested_child && in->nested_child->outer)
    return 0;
  if (retrieving(store))
    return 0;
  if (store->shareOwner && store->shareOwner != in->window)
    return 0;
  if (in->presentation_style >= 4 && in->presentation_style <= 7)
    return 0;
  const char* select = store->select;
  if (!select)
    return 0;
  if (strncasecmp(select, "KVSELECT(", 9) == 0)
    return findWord(select, " UNION ") ? 0 : 1;
  if (sqlKeyword(select, "union"))
    return 0;
  const char* first = findWord(select, "select");
  if (!first)
    return 0;
  // A second select behind the first is a subquery. The keyword search
  // wants a separator before a word, so an opening parenthesis counts as
  // a blank here: "in (select" is a subquery as much as "in ( select".
  std::string rest = first + 6;
  for (char& ch : rest)
    if (ch == '(')
      ch = ' ';
  return sqlKeyword(rest.c_str(), "select") ? 0 : 1;
}

extern "C" int KVAPI rzCanChangeQryMode(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  return in ? rzQueryCanChange(in) : 0;
}

extern "C" int rzQueryModeSet(RZ_INSTANCE* in, int redisplayAsked) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store)
    return 0;
  RZ_ROW** rows = store->primaryRows;
  const int32_t count = store->primaryCount;
  const int32_t capacity = store->primaryCapacity;
  const int32_t firstVisible = store->firstVisible;
  const int32_t lastVisible = store->lastVisible;
  if (!rzQueryCanChange(in) || in->presentation_style == 2 || in->presentation_style == RZ_STYLE_GRAPH)
    return 0;
  // UNFINISHED: a retrieval paused with rows pending is cancelled here once
  // retrieval by need can be cancelled.
  in->state1 |= RZ_SF1_QUERY_SWITCHING;
  rzAcceptText(in, 0);
  // Entering query mode retrieves the drop-down children without rows.
  if (!(in->state1 & RZ_SF1_QUERY_MODE)) rzDropdownRetrieveChildren(in, nullptr);
  RZ_QUERY_CRITERIA* table = store->criteria;
  if (!table && !(in->state1 & RZ_SF1_QUERY_MODE)) {
    table = rzQueryCritAlloc(in, store);
    if (!table) {
      in->state1 &= ~RZ_SF1_QUERY_SWITCHING;
      return 0;
    }
    in->state1 |= RZ_SF1_QUERY_MODE;
    store->criteria = table;
    store->primaryRows = nullptr;
    store->primaryCount = 0;
    store->primaryCapacity = 0;
    store->currentRow = -1;
    appendCriteriaRows(in, RZ_QUERY_ROWS);
    if (!nestedChild(in))
      rzQueryWindowsCreate(in);
    if (in->state2 & RZ_SF2_QUERY_SORT)
      rzQuerySortRowAdd(in);
    table->savedRows = rows;
    table->savedCount = count;
    table->savedCapacity = static_cast<uint32_t>(capacity);
    table->savedFirstVisible = firstVisible;
    table->savedLastVisible = lastVisible;
  } else {
    swapRows(in, table);
  }
  in->state1 &= ~RZ_SF1_QUERY_SWITCHING;
  // A column edited in the criteria window gets its own edit back.
  const bool overridden = !(in->state1 & RZ_SF1_QUERY_MODE) && redisplayAsked && !nestedChild(in) &&
                          store->currentColumn >= 0 && in->edit_window &&
                          (in->edit_window == in->query_edit || in->edit_window == in->query_static);
  if (overridden)
    rzEditHide(in);
  if (redisplayAsked && !nestedChild(in)) {
    redisplay(in);
    store->currentRow = store->primaryCount > 0 ? 0 : -1;
    store->currentColumn = store->tabOrderCount > 0 ? 0 : -1;
    if (overridden)
      rzEditShow(in, store->currentRow, store->currentColumn, 0);
  }
  return 1;
}

extern "C" void rzQuerySortSet(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store || retrieving(store))
    return;
  rzAcceptText(in, 0);
  in->state2 ^= RZ_SF2_QUERY_SORT;
  if (!store->criteria || !(in->state1 & RZ_SF1_QUERY_MODE)) {
    const bool fresh = !store->criteria;
    if (!rzQueryModeSet(in, 1)) {
      in->state2 ^= RZ_SF2_QUERY_SORT;  // refused: nothing changes
      return;
    }
    if (fresh)
      return;  // the new criteria rows have the sort row as asked
  }
  in->state1 |= RZ_SF1_QUERY_SWITCHING;
  if (in->state2 & RZ_SF2_QUERY_SORT)
    rzQuerySortRowAdd(in);
  else
    rzQuerySortRowRemove(in);
  in->state1 &= ~RZ_SF1_QUERY_SWITCHING;
  redisplay(in);
  store->currentColumn = -1;
}

extern "C" void rzQuerySortRowAdd(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  RZ_QUERY_CRITERIA* table = store->criteria;
  if (!table || rzInsertRow(in, 1) < 0)
    return;
  char* none = resourceText(in, RZ_QUERY_NO_SORT);
  if (!none)
    return;
  for (int16_t c = 1; c < store->cellCount; ++c) {
    if (holdsCells(store, c))
      continue;
    rzSetItemValue(in, 0, c, criteriaItem(in, none));
    RZ_QUERY_CELL** cells = rzQueryCellSlots(in, table, c);
    if (!cells)
      continue;
    memmove(cells + 1, cells, RZ_QUERY_ROWS_SORT * sizeof(RZ_QUERY_CELL*) - sizeof(RZ_QUERY_CELL*));
    cells[0] = rzQueryCellNew(in);
    if (cells[0])
      if (RZ_QUERY_CELL* grown = rzQueryCritAddEntry(in, RZ_QE_VALUE, none, cells[0], 0))
        cells[0] = grown;
  }
  kvstg_fee(in->pool, none);
}

extern "C" void rzQuerySortRowRemove(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  RZ_QUERY_CRITERIA* table = store->criteria;
  if (!table)
    return;
  if (store->primaryCount > 0)
    rzDeleteRow(in, 0, 0);
  for (int16_t c = 1; c < store->cellCount; ++c) {
    RZ_QUERY_CELL** cells = table->rows[c];
    if (!cells)
      continue;
    freeCell(in, cells[0]);
    memmove(cells, cells + 1, RZ_QUERY_ROWS_SORT * sizeof(RZ_QUERY_CELL*) - sizeof(RZ_QUERY_CELL*));
    cells[RZ_QUERY_ROWS_SORT - 1] = nullptr;
  }
  rzLayout(in, 0);
  rzVisibleRowsCompute(in);
}

extern "C" void rzQueryClear(RZ_INSTANCE* in, RZ_QUERY_CRITERIA* table, int16_t columns) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store || !table)
    return;
  in->state2 &= ~RZ_SF2_QUERY_SORT;
  for (int16_t c = 1; c < columns; ++c) {
    RZ_QUERY_CELL** cells = table->rows[c];
    if (!cells)
      continue;
    for (int32_t r = 0; r < RZ_QUERY_SLOTS; ++r)
      freeCell(in, cells[r]);
    kvstg_fee(in->pool, cells);
    table->rows[c] = nullptr;
  }
  const bool swapped = !(in->state1 & RZ_SF1_QUERY_MODE);
  if (swapped && !rzQueryModeSet(in, 0))
    return;
  // Only the criteria rows go: the delete and filter buffers and the spill
  // file hold the data rows' values.
  rzBufferEmpty(store, in->pool, RZ_PRIMARY);
  store->currentRow = -1;
  appendCriteriaRows(in, RZ_QUERY_ROWS);
  if (swapped)
    rzQueryModeSet(in, 0);
}

extern "C" void rzQueryCritRebuild(RZ_INSTANCE* in, RZ_QUERY_CRITERIA* table) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store || !table)
    return;
  RZ_ROW** rows = store->primaryRows;
  const int32_t count = store->primaryCount;
  const int32_t capacity = store->primaryCapacity;
  store->primaryRows = nullptr;
  store->primaryCount = 0;
  store->primaryCapacity = 0;
  in->state1 |= RZ_SF1_QUERY_SWITCHING | RZ_SF1_QUERY_MODE;
  const int32_t rowCount = rzQueryRowCount(in);
  for (int32_t r = 0; r < rowCount; ++r)
    rzRowAppendInitial(in);
  for (int16_t c = 1; c < store->cellCount; ++c) {
    RZ_QUERY_CELL** cells = table->rows[c];
    if (!cells || holdsCells(store, c))
      continue;
    for (int32_t r = 0; r < rowCount && r < store->primaryCount; ++r) {
      const RZ_QUERY_CELL* cell = cells[r];
      if (!cell)
        continue;
      std::string joined;
      for (int16_t e = 0; e < cell->count; ++e)
        if (!cell->entries[e].implied)
          joined += std::string(cell->entries[e].text) + " ";
      rzSetItemValue(in, r, c, criteriaItem(in, joined.c_str()));
    }
  }
  if (table->savedRows && table->savedRows != rows) {
    if (table->savedCount > 0)
      rzRowsFreeRange(store, in->pool, table->savedRows, 0, table->savedCount - 1);
    kvstg_fee(in->pool, table->savedRows);
  }
  table->savedRows = store->primaryRows;
  table->savedCount = store->primaryCount;
  table->savedCapacity = static_cast<uint32_t>(store->primaryCapacity);
  store->criteria = table;
  store->primaryRows = rows;
  store->primaryCount = count;
  store->primaryCapacity = capacity;
  in->state1 &= ~(RZ_SF1_QUERY_SWITCHING | RZ_SF1_QUERY_MODE);
}
