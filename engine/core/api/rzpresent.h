/* The presentation's services that the engine core calls: positions of
 * objects for a row, display texts of cells, the row layout and the rows
 * shown, and the hooks of the scroll bars, the in-place edit, the grid,
 * print preview, the split bar and nested reports. Until the control
 * window's presentation is built these are their least forms: design
 * positions without slide caches, row positions without pages, and hooks
 * that find nothing. */
#ifndef KV_RZPRESENT_H
#define KV_RZPRESENT_H

#include <stdint.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzinstance.h"
#include "core/api/rzstatement.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The object's left (x slot) and top (y slot) in pixels for the row,
 * with slide-left and slide-up applied. */
int32_t rzObjectXForRow(RZ_INSTANCE* instance, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, RZ_STATEMENT* slot,
                        int32_t row);
int32_t rzObjectYForRow(RZ_INSTANCE* instance, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, RZ_STATEMENT* slot,
                        int32_t row);

/* With switch 1: prepares the slide caches of the band's objects and
 * tells whether any slides; with switch 0 releases them. */
int rzBandHasSliding(RZ_INSTANCE* instance, RZ_BAND* band, int on);

/* The display text of a column cell (row 0-based): formatted with the
 * column's display format; through its code table; through its drop-down
 * child. A new pool text the caller frees (kvstg_fee), or null for a
 * null item, a blob, a row outside the primary buffer or an object that
 * is no column. */
char* rzItemFormatForDisplay(RZ_INSTANCE* instance, int32_t row, RZ_OBJECT* column);
char* rzCodeTableDisplayText(RZ_INSTANCE* instance, int32_t row, RZ_OBJECT* column);
char* rzDropChildDisplayText(RZ_INSTANCE* instance, int32_t row, RZ_OBJECT* column, int flags);

/* The MM_TEXT mapping mode on the device. */
void rzSetMapModeText(RZ_INSTANCE* instance, HDC dc);

/* Recomputes band and row heights and the rows' positions. */
void rzLayout(RZ_INSTANCE* instance, int flags);
/* Recomputes the first and last rows shown from the scroll position. */
void rzVisibleRowsCompute(RZ_INSTANCE* instance);

/* Scroll bars: re-created after a style change; ranges and positions
 * recomputed (the vertical position may change). */
void rzScrollBarsCreate(RZ_INSTANCE* instance);
void rzScrollBarsUpdate(RZ_INSTANCE* instance);
/* Moves the current cell and the in-place edit (row and column -1: no
 * current cell). */
void rzEditShow(RZ_INSTANCE* instance, int32_t row, int32_t column, int flags);

/* Rebuilds the clipping region of an area (1 headers, 2 footer, 3
 * detail, 4 foreground, 5 background). */
void rzClipRegionCreate(RZ_INSTANCE* instance, int area, RZ_BAND* band);
/* The grid's column-border pointer, print preview's margin pointer:
 * null when the point is on none. */
HCURSOR rzGridHitBorder(RZ_INSTANCE* instance, int32_t x, int32_t y);
HCURSOR rzPreviewMarginCursor(RZ_INSTANCE* instance, int32_t x, int32_t y);
/* Nonzero when the point is on the split bar. */
int rzHSplitHitTest(RZ_INSTANCE* instance, int32_t x, int32_t y);
/* Places the objects of a grid presentation horizontally. */
void rzGridObjectPlace(RZ_INSTANCE* instance, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context);

/* Nested reports: the child instance of a row's report (switching the
 * engine's context to it) and back; the child's record; its layout.
 * Null, null and a negative result while there is none. */
/* The start of a row's child record: the child instance, its state word
 * (RZ_NESTED_ROW_LAYOUT: the child is to be laid out) and its vertical
 * offset in pixels. */
typedef struct RZ_NESTED_ROW {
  RZ_INSTANCE* child;
  uint16_t state;
  uint16_t pad;
  int32_t offset_y;
} RZ_NESTED_ROW;
#define RZ_NESTED_ROW_LAYOUT 0x8000u
RZ_INSTANCE* rzNestedSwitchTo(RZ_INSTANCE* instance, int32_t slot, int32_t row, RZ_BAND* band, RZ_OBJECT* report);
RZ_NESTED_ROW* rzNestedChildGet(RZ_INSTANCE* instance, int32_t slot, int32_t row, RZ_BAND* band, RZ_OBJECT* report);
void rzNestedLeave(RZ_INSTANCE* child, int32_t row);
int32_t rzNestedLayoutHeight(RZ_INSTANCE* instance, RZ_INSTANCE* child, RZ_OBJECT* report, int32_t row, HDC dc);

#ifdef __cplusplus
}
#endif

#endif
