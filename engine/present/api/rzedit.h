/* The in-place edit of a control: the child windows laid over the current
 * cell for each column edit style, the move of the current cell with its
 * notifications, placing, hiding and loading the edit, the drop-down list's
 * contents, the tab order, the focus frame of the current cell, the
 * subclass procedure of the children and the print preview's margin
 * pointer. Rows are 0-based; a column is an index into the row store's tab
 * list unless said otherwise. */
#ifndef KV_RZEDIT_H
#define KV_RZEDIT_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvapi.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* State flags (third word) of the in-place edit: the control is
 * read-only; placing the edit is skipped. (A drop-down held open is
 * RZ_SF1_DROPDOWN_HELD; the preview's rulers are RZ_SF1_PREVIEW_RULERS.) */
#define RZ_SF3_READ_ONLY 0x00000004u
#define RZ_SF3_DRAWING_SUSPENDED 0x00000010u

/* Control ids of the children: the first edit record's main child (record
 * index + this), the query-mode sort row and criteria edit. */
#define RZ_EDIT_FIRST_ID 10
#define RZ_EDIT_SORT_ROW_ID 7
#define RZ_EDIT_CRITERIA_ID 9

/* One record of the edit-control table: the windows that edit the columns
 * pointing at it. */
typedef struct RZ_EDITCTL {
  uint32_t window_style; /* as computed, with the case bits */
  HWND main;             /* edit, masked edit or static; null for check box and radio buttons */
  HWND dropdown;         /* list box of a drop-down list, child control of a drop-down child */
  WNDPROC original;      /* the main child's class procedure */
  uint32_t edit_style;   /* copy of the column's edit-style word */
  uint16_t width_percent;
  uint16_t pad;
  HBRUSH brush;
  COLORREF back_color;
  uint16_t use_count;
  uint16_t pad2;
} RZ_EDITCTL;

/* The masked edit's creation record. */
typedef struct KVE_CREATE RZ_MASKEDIT_CREATE;

/* The records (count entries) and the record index each column object
 * points to. */
typedef struct RZ_EDIT_TABLE {
  uint16_t count;
  uint16_t pad;
  RZ_EDITCTL* records;
  uint32_t link_count;
  uint32_t link_capacity;
  struct RZ_EDIT_LINK* links;
} RZ_EDIT_TABLE;
typedef struct RZ_EDIT_LINK {
  RZ_OBJECT* column;
  int16_t index;
  int16_t pad;
} RZ_EDIT_LINK;

/* The record table of the instance (null before the first record) and the
 * record a column object points to (-1 none). */
RZ_EDIT_TABLE* rzEditTable(RZ_INSTANCE* instance);
int16_t rzEditRecordIndex(RZ_INSTANCE* instance, RZ_OBJECT* column);
RZ_EDITCTL* rzEditRecord(RZ_INSTANCE* instance, int16_t index);
/* The drop-down of the current edit (the sort-row list on the query-mode
 * sort row), or null. */
HWND rzEditCurrentDropdown(RZ_INSTANCE* instance);
/* The line height of the current column's font, 0 without a current
 * column. */
int32_t rzEditLineHeight(RZ_INSTANCE* instance);

/* Creates or shares the record and windows of one column object; release
 * first gives up the column's record. */
void rzEditCreateControls(RZ_INSTANCE* instance, RZ_OBJECT* column, int release);
/* Destroys every record's windows and brush, the query-mode windows and
 * the margin pointers (the control's teardown). */
void rzEditControlsFree(RZ_INSTANCE* instance);
/* Makes a cell current (row 0-based, column into the tab list) and loads
 * its text; notify raises rowchanging, rowchange and itemchangefocus. */
void rzEditShow(RZ_INSTANCE* instance, int32_t row, int32_t column, int notify);
/* Accepts the pending text and moves the current cell with notifications
 * and repainting. */
void rzCurrentCellRedraw(RZ_INSTANCE* instance, int32_t row, int32_t column);
/* After a paint: lays the current edit over the current cell and shows
 * it. */
void rzEditPlace(RZ_INSTANCE* instance);
/* Hides the current edit and its drop-down and parks it off the client
 * area. */
void rzEditHide(RZ_INSTANCE* instance);
/* Writes a text into the current edit (null: none). */
void rzEditSetText(RZ_INSTANCE* instance, const char* text);
/* The length of the current edit window's text, 0 without one. */
int32_t rzEditTextLength(RZ_INSTANCE* instance);
void rzEditSetLimit(RZ_INSTANCE* instance, int32_t limit);
void rzEditSelectOnEntry(RZ_INSTANCE* instance);
void rzEditSetRedraw(RZ_INSTANCE* instance, int on);
/* The background colour (RGB) and brush of a column's edit. */
COLORREF rzEditBackColor(RZ_INSTANCE* instance, RZ_OBJECT* column);
HBRUSH rzEditBackBrush(RZ_INSTANCE* instance, COLORREF color);
/* The colours of the current edit (kind 1) or its list (kind 2) on the
 * device context and the brush to paint with; 0 without a current record
 * and column. */
HBRUSH rzEditCtlColor(RZ_INSTANCE* instance, HDC dc, int kind);
/* Invalidates the focus frame of a cell; draws the current cell's. */
void rzCellInvalidate(RZ_INSTANCE* instance, int32_t row, int32_t column);
void rzCurrentCellFocusDraw(RZ_INSTANCE* instance, HDC dc);

/* The drop-down list: filled from the code table (entries from first on),
 * its item count, the item equal to the text selected (1 found). */
struct RZ_CODETABLE;
void rzDdlbFill(RZ_INSTANCE* instance, struct RZ_CODETABLE* code_table, HWND list, int32_t first);
int32_t rzDdlbItemCount(RZ_INSTANCE* instance);
int32_t rzDdlbSelectText(RZ_INSTANCE* instance, const char* text);

/* Keys in a drop-down edit: F4 or Alt with an arrow toggles the drop-down
 * (1 toggled); Up and Down move its selection (0 used, 1 other kinds).
 * Whether Enter stays in the edit as a line break. */
int32_t rzEditDropdownKey(RZ_INSTANCE* instance, UINT key);
int32_t rzEditArrowKey(RZ_INSTANCE* instance, UINT key);
int rzEditEnterAllowed(RZ_INSTANCE* instance);

/* The subclass procedure of every child edit window. */
KVEXPORT LRESULT KVAPI rzWinProcEdit(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

/* The tab list sorted by tab order; its comparison (empty entries last). */
void rzTabOrderSort(RZ_INSTANCE* instance);
KVEXPORT int KVAPI rzTabSortCmp(void* a, void* b);
/* Message 1330: the column's (1 to the column count) tab value set (0
 * takes it out of the tab order), by its display object or the object
 * given, and the tab list sorted again; the current cell stays on a column
 * in the tab order. The old value (0 when it was out of the tab order);
 * -5 no instance, a negative value or a nested child; -2 a crosstab or a
 * column outside the table; -1 unwound. */
int32_t rzSetTabOrder(HWND window, int32_t column, int32_t value, struct RZ_OBJECT* object);

/* The pointer for a point of the print preview: a margin's pointer (the
 * margin's drag mode then in the instance's mouse mode), the control's
 * class pointer elsewhere outside the page area, null inside it. */
HCURSOR rzPreviewMarginCursor(RZ_INSTANCE* instance, int32_t x, int32_t y);

#ifdef __cplusplus
}
#endif

#endif
