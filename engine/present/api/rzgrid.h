/* Grid operations of the grid and crosstab presentations: resizing and
 * moving columns with the mouse in the header area, the cell selection
 * (made with the mouse or set and read as text), and the grid lines
 * between the cells. */
#ifndef KV_RZGRID_H
#define KV_RZGRID_H

#include <stdint.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "kvapi.h"
#include "present/api/rzlayout.h"
#include "shlist.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Column resizing and moving. */

/* The pointer for a client point in the header area: the resize cursor
 * over a column's border, 0 elsewhere (a header under the point is
 * recorded for a move when columns may be moved). */
HCURSOR rzGridHitBorder(RZ_INSTANCE* instance, int32_t x, int32_t y);
/* The defining object of the grid column whose cell in the 0-based row
 * lies under the client point, or null. */
RZ_OBJECT* rzGridColumnAt(RZ_INSTANCE* instance, int32_t row, int32_t x, int32_t y);
/* Draws (or with erase set only removes) the drag's feedback at client x;
 * the first call of a move selects the column pressed. */
void rzGridDragFeedback(RZ_INSTANCE* instance, int32_t x, int erase);
/* Applies the move or resize the drag made. */
void rzGridDragEnd(RZ_INSTANCE* instance);
/* The insertion boundary (0 ... visible count) at client x; records the
 * pane of x. */
int16_t rzGridMoveTarget(RZ_INSTANCE* instance, int32_t x);
/* The client x of a boundary in the recorded pane. */
int16_t rzGridBoundaryX(RZ_INSTANCE* instance, int16_t boundary);
/* Moves the hit column before the move target; 1 when it moved. */
int rzGridColumnMoveApply(RZ_INSTANCE* instance);
/* Moves the x of every object of the entries first ... end - 1 by delta
 * pixels. */
void rzGridColsShiftX(RZ_INSTANCE* instance, int32_t delta, int16_t first, int16_t end);

/* The cell selection: blocks of rows crossed with sets of columns. */
#pragma pack(push, 2)
typedef struct RZ_SELECTION {
  int32_t x1, y1;   /* anchor corner of a rubber band, document pixels */
  int32_t x2, y2;   /* moving corner */
  int32_t from_row; /* 0-based, the anchor row */
  int32_t to_row;   /* 0-based; may be smaller than from_row */
  SH_LIST* objects; /* column and computed-field objects, not owned */
  uint16_t pane;    /* 1 when started in the right pane of a split */
} RZ_SELECTION;
#pragma pack(pop)

/* Sets the selection from its text: 1 when taken (an empty text clears
 * it), 0 when refused (the selection is kept). */
int rzGridSelectionSet(RZ_INSTANCE* instance, const char* text);
void rzGridSelectionClear(RZ_INSTANCE* instance);
/* The selection as text, and the selected cells' values (tab-separated,
 * rows joined by CR LF): pool texts the caller frees, "" for none. */
char* rzGridSelectionDescribe(RZ_INSTANCE* instance);
char* rzGridSelectionDataDescribe(RZ_INSTANCE* instance);
/* The rubber band: start (1), each move, the release. */
int rzGridSelectStart(RZ_INSTANCE* instance, int32_t x, int32_t y);
void rzGridSelectExtend(RZ_INSTANCE* instance, int32_t x, int32_t y);
void rzGridSelectEnd(RZ_INSTANCE* instance);
/* Drops empty records, merges records of equal rows, removes repeated
 * objects and orders each record's objects by x. */
void rzGridSelectionNormalize(RZ_INSTANCE* instance);
/* White on black for a selected cell of the evaluation row. */
void rzGridSelectionColors(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* object);
/* The order of two column or computed-field objects by x (0 when either is
 * of another kind). */
KVEXPORT int32_t KVAPI rzSelectNormalizeComp(RZ_INSTANCE* instance, RZ_OBJECT* a, RZ_OBJECT* b);
/* The objects under a rubber band's document rectangle: by grid column
 * cells, or by each object's rectangle. */
void rzGridSelectHitColumns(RZ_INSTANCE* instance, const RECT* rect, SH_LIST** objects, int32_t from_row,
                            int32_t to_row, int pane);
void rzGridSelectHitObject(RZ_INSTANCE* instance, RZ_OBJECT* object, RZ_SELECTION* record, const RECT* rect);

/* Grid lines. */

/* Draws the lines between the cells after the bands and rows. */
void rzGridLinesPaint(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context);
/* The bottom line of a row drawn column by column, leaving out the columns
 * whose value is suppressed. */
void rzGridRowLinePerColumn(RZ_INSTANCE* instance, int32_t row, const RECT* rect, RZ_PAINT_CONTEXT* context,
                            int32_t min_x);
/* How far left of a column its horizontal lines start: 2 on screen, 1 in
 * preview, 5 when printing. */
int32_t rzGridLineLead(RZ_INSTANCE* instance);

/* The control attributes of the grid: Modify's value of "grid.columnmove",
 * "grid.lines", "selected.mouse" and "selected" read from the tokens (1
 * taken, 0 refused, -1 for another path); Describe's answer of
 * "grid.columnmove", "grid.lines", "selected.mouse", "selected" and
 * "selected.data" (a pool text the caller frees, null for another path). */
struct SH_TOKEN_STATE;
int rzGridModifyAttribute(RZ_INSTANCE* instance, const char* path, struct SH_TOKEN_STATE* tokens);
char* rzGridDescribeAttribute(RZ_INSTANCE* instance, const char* path);

#ifdef __cplusplus
}
#endif

#endif
