/* The row layout and its pages, the geometry the painters and the editor
 * share (scales, border extents, clamped rectangles), object placement for
 * a row (slide-left, slide-up), the grid column table and invalidation. */
#ifndef KV_RZLAYOUT_H
#define KV_RZLAYOUT_H

#include <stdint.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzinstance.h"
#include "core/api/rzstatement.h"
#include "kvapi.h"
#include "shlist.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Pixel mode (state flags 1): the vertical scroll bar moves by pixels
 * inside a row; the scrolling code sets and clears it. */
#define RZ_SF1_PIXEL_MODE 0x80000000u
/* Mode flags (state flags 2): the page cannot hold one row with its
 * headers, footer and summary. */
#define RZ_SF2_PAGE_TOO_SMALL 0x00000004u

/* Lays the rows of the primary buffer out: their tops, heights and page
 * numbers, the group bands' positions and, while drawing for a printer or
 * previewing, the page table. dc may be null (one is taken when the detail
 * band autosizes). Answers the total document height; 0 without work when
 * the layout is deferred or there are no rows. */
int32_t rzLayout(RZ_INSTANCE* instance, HDC dc);

/* The list of column objects in tab order alone: made again from the
 * bands, every column object outside tabbing (not in the detail band, a
 * tab value of 0, a control that does not tab) marked RZ_TAB_NONE, the
 * tab stops counted and sorted; the current column follows its object
 * (-1 when it is no tab stop any more). */
void rzTabListBuild(RZ_INSTANCE* instance);
/* The object index after the description is made or changed: the tab list
 * of every column object (the tab stops first, in tab order), each
 * column's in-place edit controls, no current cell, and the grid columns. */
void rzObjectIndexBuild(RZ_INSTANCE* instance);

/* The page table being built: its records, their size in bytes and the
 * index of the last record (-1 while empty). */
typedef struct RZ_PAGE_TABLE {
  RZ_PAGE_RECORD* records;
  uint32_t bytes;
  int32_t last;
} RZ_PAGE_TABLE;

/* Opens a page record at the row, the current page index and the document
 * y, closing the record before it; null when neither printing nor print
 * preview is under way (no table is built on screen). */
RZ_PAGE_RECORD* rzPageAdd(RZ_INSTANCE* instance, RZ_PAGE_TABLE* table, int32_t first_row, int32_t page_index,
                          int32_t y);

/* Pixel sum of the header (headers != 0) or trailer bands of the group and
 * of every group after it. */
int32_t rzGroupBandsHeight(RZ_INSTANCE* instance, RZ_GROUP* first, int headers);
/* Sets RZ_SF2_PAGE_TOO_SMALL when the page cannot hold one row. */
void rzPageFitCheck(RZ_INSTANCE* instance, int32_t page_height, int32_t row_height);

/* Printer dots per inch over screen dots per inch while drawing for a
 * printer, else 1; the smaller of the two; zoom / 100 (times preview zoom
 * / 100 in preview); a length times a factor, at least 1. */
double rzPrintScaleX(const RZ_INSTANCE* instance);
double rzPrintScaleY(const RZ_INSTANCE* instance);
double rzPrintScaleMin(const RZ_INSTANCE* instance);
double rzZoomFactor(const RZ_INSTANCE* instance);
int32_t rzScaleAtLeastOne(int32_t length, double factor);

/* How far a border style reaches outside the object's rectangle (left,
 * top, right, bottom in extents); a point given is scaled as the border. */
void rzBorderExtents(RZ_INSTANCE* instance, int32_t border, RECT* extents, POINT* point);
/* The rectangle enlarged by the border's extents and clamped to 16 bits. */
void rzObjectRectClamp(RZ_INSTANCE* instance, int32_t border, const RECT* in, RECT* out);

/* The client rectangle of a row (1), or 0 outside the rows shown. */
int rzRowRect(RZ_INSTANCE* instance, RECT* rect, int32_t row);
/* The client rectangle of a column or tableblob object in a row (1);
 * with a null object the row's. */
int rzItemRect(RZ_INSTANCE* instance, RECT* rect, int32_t row, RZ_OBJECT* object, int pane);
/* The rectangle of in-place editing of the column at the tab-list index in
 * the row (0-based, the column's row-in-detail added), cut to the active
 * pane of a split (1); 0 without rows or such a column, for a row not
 * shown or an empty rectangle. */
int rzCellEditRect(RZ_INSTANCE* instance, RECT* rect, int32_t row, int32_t column);

/* Object placement for a row: the per-object slide cache, the memo pass
 * of a band (prepare 1 starts it and tells whether it started, 0 ends
 * it), the lists of objects an object slides against, and the slid
 * positions in pixels. */
RZ_LAYOUT_CACHE* rzObjSlideCacheEnsure(RZ_INSTANCE* instance, RZ_OBJECT* object);
int rzBandHasSliding(RZ_INSTANCE* instance, RZ_BAND* band, int prepare);
int rzSlideLeftListBuild(RZ_INSTANCE* instance, RZ_OBJECT* object, int32_t design_x);
int rzSlideUpListBuild(RZ_INSTANCE* instance, RZ_OBJECT* object, int32_t y);
int32_t rzObjectXForRow(RZ_INSTANCE* instance, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, RZ_STATEMENT* slot,
                        int32_t row);
int32_t rzObjectYForRow(RZ_INSTANCE* instance, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, RZ_STATEMENT* slot,
                        int32_t row);
/* The slid-up top of a report object in a composite presentation for the
 * row: 0 when it does not slide up, its y when nothing above can shrink,
 * the bottom of the lowest report object above it. */
int32_t rzNestedSlideTop(RZ_INSTANCE* instance, RZ_OBJECT* report, RZ_DRAW_CONTEXT* context, int32_t row);

/* The grid column table of the grid and crosstab presentations: the
 * columns in grid order (left to right), each with the objects placed over
 * it. */
typedef struct RZ_GRID_COLUMN {
  RZ_OBJECT* object; /* the defining column or computed field */
  SH_LIST* objects; /* every object over the column, not owned */
  uint32_t visible;        /* 0 when the defining object's visible attribute is a constant 0 */
} RZ_GRID_COLUMN;

typedef struct RZ_GRID_COLUMNS {
  int16_t hit_column;    /* under the pointer, -1 none */
  int16_t move_target;   /* insertion boundary of a column move */
  int16_t feedback_x;    /* client x of the drag feedback, -1 none */
  int16_t dragging;      /* 1 from the press that starts a resize or move */
  int16_t move_mode;     /* 1 over a movable column header */
  int16_t feedback_pane; /* 0 left, 1 right of a split */
  int16_t visible_count; /* leading entries shown */
  int16_t column_count;
  int32_t capacity; /* entries allocated */
  RZ_GRID_COLUMN* entries;
} RZ_GRID_COLUMNS;

void rzGridColsBuild(RZ_INSTANCE* instance);
void rzGridColsRebuild(RZ_INSTANCE* instance);
void rzGridColsResort(RZ_INSTANCE* instance);
/* Lays the columns out left to right with gap pixels before each and
 * writes the x and width attributes of the objects over them (pixels,
 * units and text), flowing columns over pages when printing or
 * previewing. */
void rzGridColsStorePositions(RZ_INSTANCE* instance, int16_t gap);
/* The same for a nested child's grid on its parent's pages, page_width
 * pixels wide (both margins added at each break when printing), the
 * first of them begun rem pixels left of the child; the gap is 2 and the
 * content width counts every written object but the defining ones. The
 * pixels the whole child moves right when its first column does not fit
 * on what is left of the first page, else 0. */
int32_t rzGridColsStoreNested(RZ_INSTANCE* child, int32_t page_width, int32_t margins, int printing, int32_t rem);
void rzGridColsAlloc(RZ_INSTANCE* instance, int16_t count);
void rzGridColAdd(RZ_INSTANCE* instance, RZ_OBJECT* object);
void rzGridColAddObject(RZ_INSTANCE* instance, int16_t column, RZ_OBJECT* object);
/* The horizontal scroll delta of a scroll code in a pane, aligned to a
 * column's left edge. */
int32_t rzGridHScrollSnap(RZ_INSTANCE* instance, int16_t code, int pane, int32_t delta);
/* 1 when a table exists and the grid lines are drawn in this output. */
int rzGridLinesShown(RZ_INSTANCE* instance);
/* The orders of the two sorts: objects, and pointers to entries by their
 * defining objects; hidden after visible, then by x. */
KVEXPORT int32_t KVAPI rzSpreadSheetInitSort(RZ_INSTANCE* instance, RZ_OBJECT* a, RZ_OBJECT* b);
KVEXPORT int32_t KVAPI rzSpreadSheetModifyXSort(RZ_INSTANCE* instance, RZ_GRID_COLUMN** a, RZ_GRID_COLUMN** b);
/* A private constant copy of an integer slot shared with other objects. */
void rzAttrUnshare(RZ_INSTANCE* instance, RZ_STATEMENT** slot);
/* An object's x and width slots as the grid places it (a line's x1 and
 * x2; null for a crosstab or an object without positions); a slot's value
 * in pixels (evaluated when it needs it) and in the object's units; a
 * constant integer slot given new pixel and unit values, its text "%ld"
 * of the units. */
RZ_STATEMENT** rzGridObjXSlot(RZ_OBJECT* object);
RZ_STATEMENT** rzGridObjWidthSlot(RZ_OBJECT* object);
int32_t rzGridSlotPixels(RZ_INSTANCE* instance, RZ_STATEMENT* slot);
int32_t rzGridSlotUnits(RZ_INSTANCE* instance, RZ_STATEMENT* slot);
void rzGridSlotSet(RZ_INSTANCE* instance, RZ_STATEMENT* slot, int32_t pixels, int32_t units);

/* Invalidation (rzInvalidateObject is declared with the attributes): the
 * objects of a dependents list for a row (-1 every row shown); one
 * rectangle of a band and pane grown by a border style (a negative style
 * is a shape's pen width); the box around a line; the area under the last
 * row where the summary is drawn. */
struct RZ_EXPR_LIST_NODE;
void rzInvalidateObjectList(RZ_INSTANCE* instance, struct RZ_EXPR_LIST_NODE* list, int32_t row);
void rzInvalidateRect(RZ_INSTANCE* instance, RZ_STATEMENT* x, RZ_STATEMENT* y, RZ_STATEMENT* width,
                      RZ_STATEMENT* height, RZ_BAND* band, int32_t band_top, int32_t border, int pane);
void rzInvalidateLine(RZ_INSTANCE* instance, RZ_STATEMENT* x1, RZ_STATEMENT* y1, RZ_STATEMENT* x2,
                      RZ_STATEMENT* y2, RZ_BAND* band, int32_t band_top, int pane, RZ_STATEMENT* pen_width);
void rzInvalidateAfterInsert(RZ_INSTANCE* instance);

#ifdef __cplusplus
}
#endif

#endif
