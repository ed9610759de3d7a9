/* Drawing objects: lines, ovals, rectangles and round rectangles placed on a
 * window, user object or tab page. Their control records have no window of
 * their own: the record's window is the container that shows them, which
 * paints them over its background; showing, hiding, moving, resizing and
 * scrolling them invalidate the parts of the container they cover. */
#ifndef KV_FNDRAWOBJ_H
#define KV_FNDRAWOBJ_H

#include <stdint.h>

#include "shell/api/fnctldata.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 1 for a record of the four drawing classes. */
int32_t fn_is_drawobj(const FN_CTLDATA* rec);

/* Painting into the container's device context: one line; one oval,
 * rectangle or round rectangle (both exported); every visible drawing
 * object among the container's child records, in their order. */
OBEXPORT void OBAPI FN_DrawLine(FN_CTLDATA* rec, HDC dc);
OBEXPORT void OBAPI FN_DrawRectangle(FN_CTLDATA* rec, HDC dc);
void OBAPI FN_DrawObjPaintAll(HWND container, HDC dc);

/* The first of the object's position fields (size 0: x, or a line's begin
 * x) or of its size fields (size 1: width, or a line's end x). */
uint32_t fn_drawobj_first_field(const FN_CTLDATA* rec, int32_t size);

/* The object's area in its container (a line's widened by half its
 * thickness), and that area invalidated. */
void fn_drawobj_area(const FN_CTLDATA* rec, RECT* area);
void OBAPI FN_DrawObjInvalidate(FN_CTLDATA* rec, int32_t erase);

/* Showing, hiding, moving and resizing (pixels; a line's size is its end
 * point); with write_back the object's fields follow in layout units. */
void OBAPI FN_DrawObjHide(struct obThis* C, FN_CTLDATA* rec, int32_t write_back);
void OBAPI FN_DrawObjShow(struct obThis* C, FN_CTLDATA* rec, int32_t write_back);
void OBAPI FN_DrawObjMove(struct obThis* C, FN_CTLDATA* rec, int32_t x, int32_t y, int32_t write_back);
void OBAPI FN_DrawObjResize(struct obThis* C, FN_CTLDATA* rec, int32_t width, int32_t height,
                                     int32_t write_back);

/* Every visible drawing object of the container moved by delta pixels
 * along one axis, old and new areas invalidated; the container is not
 * updated here. */
void OBAPI FN_DrawObjScroll(HWND container, int32_t horizontal, int32_t delta);

/* The attribute updates of drawing objects: visible, position and size,
 * and the line and fill attributes (the record re-read from the object). */
void fn_drawobj_update_visible(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void fn_drawobj_update_position(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void fn_drawobj_update_size(struct obThis* C, FN_CTLDATA* rec, uint32_t field);
void fn_drawobj_update_look(struct obThis* C, FN_CTLDATA* rec, uint32_t field);

#ifdef __cplusplus
}
#endif

#endif
