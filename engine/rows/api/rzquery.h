/* Query mode: the control shows criteria rows in place of its data rows.
 * The criteria table keeps the rows not shown at the moment and, per column
 * and criteria row, the parsed criterion of the cell. Row numbers are
 * 0-based; row 0 is the query-sort row while it is on. */
#ifndef RZ_ROWS_API_RZQUERY_H
#define RZ_ROWS_API_RZQUERY_H

#include <stddef.h>
#include <stdint.h>

#include "core/api/rzinstance.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzrowsapi.h"

/* Criteria rows made on the first entry and after a clear; with the sort
 * row one more. Row slots per column; entries of a new cell, and the step
 * by which a full cell grows. */
#define RZ_QUERY_ROWS 24
#define RZ_QUERY_ROWS_SORT 25
#define RZ_QUERY_SLOTS 75
#define RZ_QUERY_CELL_STEP 25

/* String ids of the sort choices; the third is also every sort cell's
 * initial value. */
#define RZ_QUERY_ASCENDING 266
#define RZ_QUERY_DESCENDING 267
#define RZ_QUERY_NO_SORT 268

/* State flags 2: the sort clause names columns instead of numbering them. */
#define RZ_SF2_QUERY_SORT_NAMES 0x20000000u

/* RZ_QUERY_ENTRY_KIND */
#define RZ_QE_OPERATOR 1
#define RZ_QE_CONNECTOR 2
#define RZ_QE_VALUE 3

typedef struct RZ_QUERY_ENTRY {
  uint16_t kind; /* RZ_QE_* */
  char* text;    /* a copy in the control's pool */
  uint16_t implied; /* 1 for the "=" the parser adds when none was typed */
} RZ_QUERY_ENTRY;

/* The parsed criterion of one cell. */
typedef struct RZ_QUERY_CELL {
  int16_t count;
  int16_t capacity;
  RZ_QUERY_ENTRY entries[];
} RZ_QUERY_CELL;

/* The criteria table of a row store. */
typedef struct RZ_QUERY_CRITERIA {
  int32_t savedCount; /* the rows not in the primary buffer at the moment */
  uint32_t savedCapacity;
  int32_t savedFirstVisible;
  int32_t savedLastVisible;
  RZ_ROW** savedRows;
  /* Per column number (slot 0 unused): RZ_QUERY_SLOTS cells, or null while
   * the column has no criteria. */
  RZ_QUERY_CELL** rows[];
} RZ_QUERY_CRITERIA;

/* 1 when the control's query mode may be switched, 0 otherwise (and for a
 * window without an instance). */
KVEXPORT int KVAPI rzCanChangeQryMode(HWND window);
RZROWS int rzQueryCanChange(RZ_INSTANCE* instance);

/* Creates the criteria windows of a control's first entry into query mode:
 * the criteria edit and the sort row's static, both edited through the
 * engine's edit procedure, and a new sort-order list shown from the static
 * with its three orders, the static showing the last ("none"). */
RZROWS void rzQueryWindowsCreate(RZ_INSTANCE* instance);
/* Toggles query mode; 1 done, 0 refused (nothing changed). With redisplay 0
 * and an existing table only the rows are swapped. */
RZROWS int rzQueryModeSet(RZ_INSTANCE* instance, int redisplay);
/* The data rows in the primary buffer for the work of an operation while
 * query mode is on: 1 when they were swapped in (the caller swaps back with
 * rzQueryDataRowsHide and that answer), 0 when nothing was to do. */
RZROWS int rzQueryDataRowsShow(RZ_INSTANCE* instance);
RZROWS void rzQueryDataRowsHide(RZ_INSTANCE* instance, int shown);
/* Toggles the query-sort row, entering query mode when it is off. */
RZROWS void rzQuerySortSet(RZ_INSTANCE* instance);
RZROWS void rzQuerySortRowAdd(RZ_INSTANCE* instance);
RZROWS void rzQuerySortRowRemove(RZ_INSTANCE* instance);
/* Removes every criterion and makes RZ_QUERY_ROWS empty criteria rows; the
 * sort row goes. */
RZROWS void rzQueryClear(RZ_INSTANCE* instance, RZ_QUERY_CRITERIA* table, int16_t columns);

/* A new zeroed table with a slot per column of the store; null without
 * memory. */
RZROWS RZ_QUERY_CRITERIA* rzQueryCritAlloc(RZ_INSTANCE* instance, RZ_ROW_STORE* store);
/* Moves one column's row array into the new table, clearing its old slot. */
RZROWS void rzQueryCritMoveColumn(RZ_INSTANCE* instance, RZ_QUERY_CRITERIA* from, RZ_QUERY_CRITERIA* to,
                                  int16_t oldColumn, int16_t newColumn);
/* Makes the criteria rows again from the new table after a redefinition
 * (query mode off) and keeps them in the table's saved rows. */
RZROWS void rzQueryCritRebuild(RZ_INSTANCE* instance, RZ_QUERY_CRITERIA* table);
/* Frees the cells and the row array of one column; its slot null. */
RZROWS void rzQueryCritFreeColumn(RZ_INSTANCE* instance, RZ_QUERY_CRITERIA* table, int16_t column);
/* Frees every cell, row array, the saved rows and the table. */
RZROWS void rzQueryCritFree(RZ_INSTANCE* instance, RZ_QUERY_CRITERIA* table, int16_t columns);

/* Parses the text into the cell of (column, row); 0 accepted, nonzero
 * rejected (the cell is left empty). */
RZROWS int rzQueryCritSetText(RZ_INSTANCE* instance, const char* text, int16_t column, int32_t row);
/* 0 when the column's criteria satisfy "criteria.required", 1 otherwise. */
RZROWS int rzQueryCritCheckRequired(RZ_INSTANCE* instance, int16_t column);
/* The next required column, from start row and column on, whose criteria
 * are missing or not an equality: 1 with its 1-based row, its column and
 * its display object's name (cut to nameSize - 1), or 0 when none. */
RZROWS int rzQueryFindRequired(RZ_INSTANCE* instance, int32_t* row, int16_t* column, char* name, size_t nameSize,
                               int32_t startRow, int16_t startColumn);
/* 1 + the last criteria row holding a cell in a visible column (the first
 * criteria row + 1 when none); 0 without a table. */
RZROWS int32_t rzQueryCritRowsUsed(RZ_INSTANCE* instance);
/* The nearest cell before (column, row) with entries, or null. */
RZROWS RZ_QUERY_CELL* rzQueryCritPrevious(RZ_ROW_STORE* store, int16_t column, int32_t row);
/* Adds an entry with a pool copy of the text; the cell, possibly moved, or
 * null without memory (the old cell is then left as it was). */
RZROWS RZ_QUERY_CELL* rzQueryCritAddEntry(RZ_INSTANCE* instance, uint16_t kind, const char* text, RZ_QUERY_CELL* cell,
                                          uint16_t implied);
/* Frees the texts of the cell's entries; its count becomes 0. */
RZROWS void rzQueryCritClear(RZ_INSTANCE* instance, RZ_QUERY_CELL* cell);
/* The column's row array, made (RZ_QUERY_SLOTS empty slots) when it has
 * none; null without memory. */
RZROWS RZ_QUERY_CELL** rzQueryCellSlots(RZ_INSTANCE* instance, RZ_QUERY_CRITERIA* table, int16_t column);
/* A new zeroed cell with room for RZ_QUERY_CELL_STEP entries. */
RZROWS RZ_QUERY_CELL* rzQueryCellNew(RZ_INSTANCE* instance);

/* The first criteria row (1 with the sort row) and the criteria row count
 * (RZ_QUERY_ROWS or RZ_QUERY_ROWS_SORT). */
RZROWS int32_t rzQueryFirstRow(const RZ_INSTANCE* instance);
RZROWS int32_t rzQueryRowCount(const RZ_INSTANCE* instance);
/* Whether a column's display object is shown: it has one and its visible
 * attribute holds. */
RZROWS int rzQueryColumnVisible(RZ_INSTANCE* instance, int16_t column);

#ifdef __cplusplus
/* One engine entry's time with query mode off. A control in query mode has
 * its retrieved rows swapped back in when the scope starts and its criteria
 * rows again on every way out while its instance lives, redisplayed when
 * asked; restore() ends the time early. Another control passes through. */
class RzQueryModeOff {
 public:
  explicit RzQueryModeOff(RZ_INSTANCE* in, bool redisplay = false)
      : in_(in && (in->state1 & RZ_SF1_QUERY_MODE) ? in : nullptr), redisplay_(redisplay) {
    if (in_ && !rzQueryModeSet(in_, 0)) in_ = nullptr;
  }
  ~RzQueryModeOff() { restore(); }
  /* Whether query mode was switched off for the entry. */
  bool toggled() const { return in_ != nullptr; }
  /* Query mode on again now: true when it was off for the entry and the
   * control took it back. */
  bool restore() {
    RZ_INSTANCE* in = in_;
    in_ = nullptr;
    return in && rzInstanceIsLive(in) && rzQueryModeSet(in, redisplay_ ? 1 : 0);
  }
  RzQueryModeOff(const RzQueryModeOff&) = delete;
  RzQueryModeOff& operator=(const RzQueryModeOff&) = delete;

 private:
  RZ_INSTANCE* in_;
  bool redisplay_;
};
#endif

#endif
