/* What lies under a point of a drawn graph: the element kind, series and
 * data point of the topmost painter hit, else the axis whose tick texts
 * hold the point; and the outline of an element inverted on the screen. */
#ifndef KV_BGRHIT_H
#define KV_BGRHIT_H

#include <stdint.h>

#include "kvrzentries.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 0 always: series and item become 0, then on a hit the figure's kind (51:
 * its owner's), the series number (0 when the series is gone) and the
 * figure's item; without a hit the axis fallback writes the kind of an axis
 * whose tick texts hold the point (nothing in a pie). */
KVEXPORT int32_t KVAPI BGR_GetClickedObject(struct BgrGraph* graph, POINT point, int32_t* kind, int32_t* series,
                                            int32_t* item);
/* 0 always: the kind a hit figure reports to callers that ask for painter
 * objects (its second kind), else the axis fallback. */
KVEXPORT int32_t KVAPI BGR_GetPainterObject(struct BgrGraph* graph, POINT point, int32_t* kind);
/* The outline of the element kind's frame rectangle moved by (x, y)
 * inverted in the window: 0 (kind 12: nothing to do); -1 for another kind
 * or when the rectangle has no outline. */
KVEXPORT int32_t KVAPI BGR_InvertPainterObject(struct BgrGraph* graph, HWND window, int32_t x, int32_t y,
                                               int32_t kind);

#ifdef __cplusplus
}

/* The five device points of frame rectangle index moved by (dx, dy), the
 * fifth the first again: 0, or -1 when the rectangle has no outline. */
int32_t BgrFrameOutline(struct BgrGraph* graph, int32_t index, int32_t dx, int32_t dy, POINT* points);
#endif

#endif
