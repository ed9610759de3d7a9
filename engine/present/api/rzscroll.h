/* Scrolling the control's view, hit testing its cells and moving its
 * current cell: the scroll handlers and the scroll bars they keep, the
 * split view, the moving of pixels, the cell under a point, the cell
 * moves of the keys and the private messages, and print preview's page
 * moves. */
#ifndef KV_RZSCROLL_H
#define KV_RZSCROLL_H

#include <stdint.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzinstance.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Creation style bit: the view follows a dragged thumb. */
#define RZ_WS_LIVE_SCROLL 0x00000002u
/* Creation style bit: a cell move never scrolls across. */
#define RZ_WS_NO_HSCROLL_ON_MOVE 0x00000200u

/* The scroll code of an absolute position (in pixels) given by the engine
 * itself. */
#define RZ_SB_ABSOLUTE 1000

/* The fixed range of every scroll bar. */
#define RZ_SB_RANGE 10000

/* The thumb's page for a visible length and a maximum; the thumb value of
 * a scroll position; the scroll position of a thumb value. A maximum of 0
 * gives thumb 0 and position 0. */
int32_t rzScrollPage(int32_t visible, int32_t maximum);
int32_t rzScrollThumb(int32_t page, int32_t position, int32_t maximum);
int32_t rzScrollFromThumb(int32_t page, int32_t thumb, int32_t maximum);

/* WM_HSCROLL and WM_VSCROLL: the bar the message came from (null for the
 * window's own), the thumb or absolute position and the code. 0. */
int32_t rzOnHScroll(RZ_INSTANCE* instance, HWND bar, int32_t position, int32_t code);
int32_t rzOnVScroll(RZ_INSTANCE* instance, HWND bar, int32_t position, int32_t code);

/* Recomputes the scroll modes, maxima, pages and thumbs after a layout
 * change and places the control's own bars. */
void rzScrollBarsUpdate(RZ_INSTANCE* instance);

/* The split view: sets the split at client x (1 or less, or beyond the
 * usable width, removes it); nonzero when the point is on the split box;
 * the inverted bar while it is dragged (end nonzero: only erased); the bar
 * painted. */
void rzHSplitSet(RZ_INSTANCE* instance, int32_t x);
int rzHSplitHitTest(RZ_INSTANCE* instance, int32_t x, int32_t y);
void rzSplitBarTrack(RZ_INSTANCE* instance, int32_t x, int end);
void rzSplitBarPaint(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context);
/* The width of the split bar and box. */
int32_t rzSplitBoxWidth(void);

/* The vertical scroll position in the object's units. */
int32_t rzVScrollPosInUnits(RZ_INSTANCE* instance);

/* Moves the pixels of the view by dx, dy (minus the scroll deltas) after
 * the positions changed, repaints what was uncovered and notifies the
 * host; the visible rows from before the move are given. */
void rzScrollContent(RZ_INSTANCE* instance, int32_t hposition, int32_t vposition, int32_t dx, int32_t dy,
                     int right_pane, int32_t previous_first, int32_t previous_last);

/* The first page record of the print-preview sheet that holds the row
 * (0-based), the last sheet's when none does; null for an empty table. */
RZ_PAGE_RECORD* rzPageListFind(RZ_INSTANCE* instance, int32_t row);
/* The position of print preview in its column of pages: the sheets,
 * sub-pages and pages across above the page shown, and the offset inside
 * it. */
int32_t rzPreviewPosition(RZ_INSTANCE* instance);
/* The sheet number of a page count: the count itself with fewer than two
 * newspaper columns, else the count divided by them rounded up; at least
 * 1. */
int32_t rzPhysicalPageOf(RZ_INSTANCE* instance, int32_t count);

/* The scroll attributes of Modify and Describe ("horizontalscrollposition",
 * "horizontalscrollposition2", "horizontalscrollsplit" and
 * "verticalscrollposition", lower case): Modify sets the value given in the
 * object's units (1), 0 for any other attribute; Describe writes the value
 * in the object's units into the buffer and answers it, null for any
 * other attribute. */
int rzScrollAttrModify(RZ_INSTANCE* instance, const char* attribute, int32_t value);
const char* rzScrollAttrDescribe(RZ_INSTANCE* instance, const char* attribute, char* buffer, uint32_t size);

/* Hit testing. The row and object under a client point, kept as the
 * instance's drag row (0-based, -1 none) and drag object; only column and
 * tableblob objects are hit. */
void rzRowColFromPoint(RZ_INSTANCE* instance, int32_t x, int32_t y);
/* 1 when the point is on a cell that can take the in-place edit, with
 * its visible row (0-based) and tab-order index. */
int rzPointInEditCell(RZ_INSTANCE* instance, int32_t x, int32_t y, int32_t* row, int32_t* column);
/* Records the OLE object of the foreground or background band under the
 * point (or none). */
void rzOleObjectAtPoint(RZ_INSTANCE* instance, int32_t x, int32_t y);
/* The client rectangle of a band object. */
void rzBandObjectRect(RZ_INSTANCE* instance, RZ_OBJECT* object, RECT* rect);
/* What rzHitColumnObject tests: a row (0-based), a client point and the
 * pane. */
typedef struct RZ_HIT_CONTEXT {
  int32_t row;
  int32_t x;
  int32_t y;
  int32_t pane;
} RZ_HIT_CONTEXT;
/* 1 when the object is a visible column or tableblob whose cell in the
 * context's row and pane holds its point. The argument is an
 * RZ_HIT_CONTEXT (the shape of an object walk's callback). */
int rzHitColumnObject(RZ_INSTANCE* instance, RZ_OBJECT* object, void* context);

/* Moves of the current cell. */
typedef enum RZ_MOVE_CODE {
  RZ_MOVE_PRIOR_ROW = 1,
  RZ_MOVE_NEXT_ROW = 2,
  RZ_MOVE_PRIOR_COLUMN = 3,
  RZ_MOVE_NEXT_COLUMN = 4,
  RZ_MOVE_FIRST_COLUMN = 5,
  RZ_MOVE_FIRST = 6,
  RZ_MOVE_LAST_COLUMN = 7,
  RZ_MOVE_LAST = 8,
  RZ_MOVE_PRIOR_PAGE = 9,
  RZ_MOVE_NEXT_PAGE = 10,
  RZ_MOVE_ROW = 11,
  RZ_MOVE_COLUMN = 12,
  RZ_MOVE_STAY_FIRST = 13,
  RZ_MOVE_STAY_LAST = 18
} RZ_MOVE_CODE;
/* 0 when the move was made or the pending text refused it, 1 when it
 * could not be made (an edge of the data, no rows). */
int32_t rzScrollToCell(RZ_INSTANCE* instance, int32_t code, int32_t argument);
/* The navigation keys (Tab to Down): 1 when Tab or Shift+Tab could not
 * move. */
int32_t rzKeyNavigate(RZ_INSTANCE* instance, UINT key, LPARAM key_data, int shift, int ctrl, int alt);
/* The private messages 1315 to 1348 that move the current cell: the
 * current row + 1 afterwards, 0 without one. */
LRESULT rzScrollMessage(RZ_INSTANCE* instance, UINT message, LPARAM argument);
/* The moves in print preview, as rzScrollToCell; the page record one
 * sheet forward or back, or null when there is none. */
int32_t rzPreviewNavigate(RZ_INSTANCE* instance, int32_t code, int32_t argument);
RZ_PAGE_RECORD* rzPreviewNextSheet(RZ_INSTANCE* instance);
RZ_PAGE_RECORD* rzPreviewPriorSheet(RZ_INSTANCE* instance);

#ifdef __cplusplus
}
#endif

#endif
