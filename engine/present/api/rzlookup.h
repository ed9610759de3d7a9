/* Looking values up for the cells of a control: code tables (display text
 * and data value pairs of a column's values list), drop-down children
 * (rows of another control giving a value's display text), and the cells
 * that the control draws itself: check boxes, radio buttons and the
 * drop-down button of list and child columns, with the placing of their
 * drop-down windows. Rows are 0-based unless said otherwise. */
#ifndef KV_RZLOOKUP_H
#define KV_RZLOOKUP_H

#include <stdint.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzinstance.h"
#include "kvapi.h"
#include "shhash.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Code tables ---- */

/* One pair of a code table; either text may be missing while the table is
 * filled. Pool texts of the instance. */
typedef struct RZ_CODE_ENTRY {
  char* display;
  char* value;
} RZ_CODE_ENTRY;

/* A table column's code table, kept in its descriptor (codeTable). The two
 * hashes find an entry by its display text and by its data value; with
 * unique keys the first entry with a key is the one found. */
typedef struct RZ_CODETABLE {
  uint16_t capacity;
  uint16_t count;
  SH_HASH* byDisplay;
  SH_HASH* byValue;
  RZ_CODE_ENTRY entries[];
} RZ_CODETABLE;

/* The text standing for the null value in code tables and edits. */
#define RZ_NULL_TEXT "null!"

/* Stores a copy of text as the display text (isValue 0) or the data value
 * (isValue 1) of entry index, growing the table first (to index + 51
 * entries) when needed; a null table is created. The table, possibly
 * moved; null when no memory is left (the old table is then kept). */
RZ_CODETABLE* rzCodeTableAppend(RZ_INSTANCE* instance, RZ_CODETABLE* table, int32_t index, const char* text,
                                int isValue);
/* Builds the code table of a table column (1 to the column count) from its
 * values list, replacing the one it had, and answers it; none for an edit
 * or edit-mask column without a values list and for a column that no
 * column object shows. A column left without a table remembers that it has
 * none (rzColumnCodeTable does not build it again) until the next build or
 * rzCodeTablesRecheck. */
RZ_CODETABLE* rzCodeTableBuild(RZ_INSTANCE* instance, int16_t column);
/* Forgets that columns have no code table: after a change of what tables
 * are built from (values lists, the columns' display objects and their
 * edit styles), the next rzColumnCodeTable of each such column looks
 * again. */
void rzCodeTablesRecheck(RZ_INSTANCE* instance);
/* Makes both hashes of the table anew over its entries (an entry missing
 * one text takes the other for it): 1, or 0 when no memory is left. */
int rzCodeTableHash(RZ_INSTANCE* instance, RZ_CODETABLE* table);
/* Frees a code table with its texts and hashes. */
void rzCodeTableFree(RZ_INSTANCE* instance, RZ_CODETABLE* table);
/* The hash keys: an entry's display text and its data value. */
void* KVAPI rzCodeEntryDisplayKey(void* entry);
void* KVAPI rzCodeEntryValueKey(void* entry);
/* The data value of a display text for the column (1 to the column count):
 * takes ownership of text (a pool text) and answers it, or a copy of the
 * entry's data value in its place, or null when the value is "null!". */
char* rzCodeTableTextToValue(RZ_INSTANCE* instance, char* text, int16_t column);
/* The display text of an item (row 0-based, column object) into buffer
 * (the row store's text scratch size, largestItem bytes): in query mode
 * the criterion as it stands; else the value in the display format,
 * replaced by the display text of the code table's entry for it. The
 * formatter's result (a colour of the format, else 0). */
int32_t rzCodeTableDisplayText(RZ_INSTANCE* instance, char* buffer, int32_t row, RZ_OBJECT* column);
/* Formats the item of (row 0-based, column 1 to the column count) of the
 * instance with the column object's display format by the type, a null
 * item as null, into buffer of size bytes. Nonzero when a format was
 * applied; without a column object the item's text. */
int rzItemFormatWithObject(RZ_INSTANCE* instance, int32_t row, int16_t column, uint8_t type, RZ_OBJECT* object,
                           char* buffer, int32_t size);
/* Bytes of a buffer for a cell's display text: the row store's text
 * scratch size (its largest item, at least 512) and the terminator. */
int32_t rzTextScratchSize(const RZ_INSTANCE* instance);
/* The code table of a table column (1 to the column count), built when
 * the column has none and is not known to have none; or null. */
RZ_CODETABLE* rzColumnCodeTable(RZ_INSTANCE* instance, int16_t column);

/* ---- Drop-down children ---- */

/* The row (1-based) of the column object's drop-down child whose display
 * column (byDisplay 1) or data column (0) holds the text; 0 for none. */
int32_t rzDropChildFindRow(RZ_INSTANCE* instance, const char* text, RZ_OBJECT* column, int byDisplay);
/* The data value of a typed display text: takes ownership of text (a pool
 * text) and answers it, or the data column's item of the row found in its
 * place, or null for a null item. */
char* rzDropChildDataValue(RZ_INSTANCE* instance, RZ_OBJECT* column, char* text);
/* Writes the display text of a drop-down child column's item (row
 * 0-based) into buffer (the text scratch size), formatted with the
 * column's display format when useFormat is set; 0. */
int32_t rzDropChildDisplayText(RZ_INSTANCE* instance, char* buffer, int32_t row, RZ_OBJECT* column, int useFormat);
/* The first primary row (1-based) of the control whose column (1 to the
 * column count) holds the value given as text; an empty text finds a null
 * item. 0 for none. */
int32_t rzFindRowByValue(HWND window, const char* value, int16_t column);
/* The typed prefix search of a drop-down child window: the next row whose
 * display text begins with the typed text (both upper-cased) is selected,
 * scrolled to and its text given to the owner's edit. 1 when a row was
 * found and taken. */
int rzDropChildIncrementalSearch(HWND child, RZ_INSTANCE* owner, const char* typed);
/* The first row (1-based) of the child whose display text begins with the
 * text, both upper-cased; 0 for none. text is upper-cased in place. */
int32_t rzDropChildMatchRow(HWND child, RZ_INSTANCE* owner, char* text);

/* ---- Check boxes, radio buttons, drop-down cells ---- */

/* Toggles the current check-box cell: (x, y) a client point, (-1, -1) the
 * keyboard. 0. */
int32_t rzCheckboxToggle(RZ_INSTANCE* instance, int32_t x, int32_t y);
/* Selects in the current radio-button cell: a point, (-1, -1) the previous
 * button, (-2, -2) the next, (-3, n) button n. 0. */
int32_t rzRadioClick(RZ_INSTANCE* instance, int32_t x, int32_t y);

/* Painters of the column painter, for the row being painted (the
 * evaluation row) in the cell rectangle. */
void rzCheckboxPaint(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, int32_t row, RZ_OBJECT* column,
                     const RECT* rect);
void rzRadioPaint(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, int32_t row, RZ_OBJECT* column, const RECT* rect);
void rzDropdownCellPaint(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, int32_t row, RZ_OBJECT* column,
                         const RECT* rect);
/* Draws one box (state 0 unchecked, 1 checked, 2 third) of size pixels
 * with its top left at (x, y); one radio button, selected or not. */
void rzCheckboxDraw(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* column, int32_t x, int32_t y,
                    int32_t size, int state);
void rzRadioDraw(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* column, int32_t x, int32_t y,
                 int32_t size, int selected);

/* Focus rectangles of the check box's text and of the selected radio
 * button's text for a row (0-based): 1 with *rect, 0 for none. */
int rzCheckboxTextRect(RZ_INSTANCE* instance, int32_t row, RZ_OBJECT* column, RECT* rect);
int rzRadioFocusRect(RZ_INSTANCE* instance, int32_t row, RZ_OBJECT* column, RECT* rect);
/* Invalidates the boxes (buttons) of a cell rectangle and, with focus, the
 * edges around their text. */
void rzCheckboxInvalidate(RZ_INSTANCE* instance, const RECT* rect, RZ_OBJECT* column, int focus);
void rzRadioInvalidate(RZ_INSTANCE* instance, const RECT* rect, RZ_OBJECT* column, int focus);

/* The drop-down button of a cell height: outer width and height, the edge
 * thickness and the inner width and height. */
typedef struct RZ_DROPDOWN_BUTTON {
  int32_t width, height;
  int32_t edge;
  int32_t inner_width, inner_height;
} RZ_DROPDOWN_BUTTON;
void rzDropdownButtonMetrics(RZ_INSTANCE* instance, int32_t cellHeight, RZ_DROPDOWN_BUTTON* button);
/* Paints the button at the right of the rectangle; answers the left of the
 * button (the right of the cell's text). */
int32_t rzDropdownButtonPaint(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, const RECT* rect, uint32_t style);
/* A click at a client point on a drop-down cell: opens or closes the
 * current cell's drop-down. 0. */
int32_t rzDropdownButtonClick(RZ_INSTANCE* instance, int32_t x, int32_t y);
/* Mode 64 shows the drop-down window below (or above) the edit window, any
 * other mode hides it. The answer of the dropdown notification when it
 * kept the window closed, else 0. */
int32_t rzDropdownShow(RZ_INSTANCE* instance, HWND dropdown, HWND edit, int mode);
/* Places the drop-down of an edit record for the edit's rectangle (client
 * coordinates; an editable drop-down's raised to the minimum height) and
 * the drop-down's height. */
void rzDropdownPlace(RZ_INSTANCE* instance, int32_t record, const RECT* editRect, int32_t height, int32_t minHeight);
/* Places the current drop-down again over the in-place edit's cached
 * rectangle, at its present height. */
void rzDropdownReplace(RZ_INSTANCE* instance, int32_t minHeight);
/* The edit rectangle of a drop-down cell: the cell less its button. */
void rzDropdownEditRect(RZ_INSTANCE* instance, int32_t row, RZ_OBJECT* column, RECT* rect, int32_t minHeight);
/* rzInvalidate with erasing. */
void rzInvalidateErase(RZ_INSTANCE* instance, const RECT* rect);

/* Custom-control entry points: stubs without effect. */
KVEXPORT int32_t KVAPI rzControlFlags(int32_t a, int32_t b, int32_t c);
KVEXPORT int32_t KVAPI rzControlInfo(void);
KVEXPORT int32_t KVAPI rzControlStyle(int32_t a, int32_t b, int32_t c, int32_t d);
KVEXPORT BOOL KVAPI rzControlStyleDlgProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

#ifdef __cplusplus
}
#endif

#endif
