/* What lies under a point of the control's client window: the band, the
 * row and the object there, the row under a client y, the mouse pointer
 * that goes with the point, and the two pagination answers printing and
 * preview rely on: how many pages across the widest right edge needs and
 * which page record holds the position being drawn. */
#ifndef KV_RZHITTEST_H
#define KV_RZHITTEST_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The mouse modes of the instance (mouse_mode): the grips of a resizeable
 * object, moving an object, resizing a detail row's height, and the
 * preview margins the presentation drags. */
typedef enum RZ_MOUSE_MODE {
  RZ_MOUSE_NONE = 0,
  RZ_MOUSE_TOP = 1,
  RZ_MOUSE_TOP_LEFT = 2,
  RZ_MOUSE_TOP_RIGHT = 3,
  RZ_MOUSE_LEFT = 4,
  RZ_MOUSE_RIGHT = 5,
  RZ_MOUSE_BOTTOM = 6,
  RZ_MOUSE_BOTTOM_LEFT = 7,
  RZ_MOUSE_BOTTOM_RIGHT = 8,
  RZ_MOUSE_MOVE = 9,
  RZ_MOUSE_ROW_HEIGHT = 10,
  RZ_MOUSE_MARGIN_LEFT = 11,
  RZ_MOUSE_MARGIN_RIGHT = 12,
  RZ_MOUSE_MARGIN_TOP = 13,
  RZ_MOUSE_MARGIN_BOTTOM = 14
} RZ_MOUSE_MODE;

/* The engine's cursor resource of the row-height grip. */
#define RZ_CURSOR_ROW_RESIZE 5

/* The band, row (0-based, -1 none) and object under the client point,
 * with the client top of a group or summary band (0 for every other
 * band). 1 when an object was hit; -1 when none was but the point lies on
 * the bottom edge of a detail row that may be resized; 0 otherwise. The
 * instance's evaluation row becomes the row found. Every out pointer may
 * be null. */
int rzHitTest(RZ_INSTANCE* instance, int32_t x, int32_t y, RZ_OBJECT** object, int32_t* row, RZ_BAND** band,
              int16_t* band_top);

/* The object hit among the chain that ends at last (tested from the one
 * drawn last backwards), positioned by the band (its top and scroll) at
 * the document offset, for the row, in the pane; null when none. */
RZ_OBJECT* rzHitTestBand(RZ_INSTANCE* instance, RZ_BAND* band, RZ_OBJECT* last, int32_t x, int32_t y, int pane,
                         int32_t band_offset, int32_t row);

/* The row (0-based) under the client y, -1 when there are no rows. */
int32_t rzRowAtY(RZ_INSTANCE* instance, int32_t y);

/* Sets the mouse pointer for the client point, with the object under it
 * and the mouse mode; the pointer set before. */
HCURSOR rzSetMouseCursor(RZ_INSTANCE* instance, int32_t x, int32_t y);

/* The widest right edge and the page's printable width in pixels, and the
 * pages across that the width needs; each out pointer may be null. */
void rzPagesAcross(RZ_INSTANCE* instance, int32_t* full_width, int32_t* available_width, uint16_t* pages);

/* The page record of the position being drawn (its page value and rows
 * become the instance's), or null without a page table or a record for
 * that page. */
RZ_PAGE_RECORD* rzCurrentPageNumber(RZ_INSTANCE* instance);

/* The vertical scroll position of the preview page shown: a later page of
 * a record whose rows run over several pages shows its own part of them,
 * the layout's pages being a printable page height apart; otherwise the
 * position itself. */
int32_t rzPreviewShownPosition(const RZ_INSTANCE* instance);

#ifdef __cplusplus
}
#endif

#endif
