/* Lengths between the object's units and device pixels, horizontally and
 * vertically, with the printer's resolution and the display and preview
 * zooms, and document positions as client positions. Pure functions of
 * the instance's fields. */
#ifndef KV_RZUNITS_H
#define KV_RZUNITS_H

#include <stdint.h>

#include "core/api/rzinstance.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The units of an instance. Any other value counts as base units. */
typedef enum RZ_UNITS {
  RZ_UNITS_BASE = 0,    /* 1/384 inch across, 3/1024 inch down, at the screen's resolution */
  RZ_UNITS_PIXELS = 1,  /* screen pixels */
  RZ_UNITS_INCH = 2,    /* thousandths of an inch */
  RZ_UNITS_CM = 3       /* thousandths of a centimetre */
} RZ_UNITS;

/* The screen's metrics an instance measures with: the system font's height
 * and average width and the resolution into both the device and the screen
 * fields; 10, 16 and 96 without a screen device context. */
void rzScreenMetrics(RZ_INSTANCE* instance);

int32_t rzUnitsToPixelsX(const RZ_INSTANCE* instance, int32_t units);
int32_t rzUnitsToPixelsY(const RZ_INSTANCE* instance, int32_t units);
int32_t rzPixelsToUnitsX(const RZ_INSTANCE* instance, int32_t pixels);
int32_t rzPixelsToUnitsY(const RZ_INSTANCE* instance, int32_t pixels);

/* A document x in pixels as an x of the control's client window: the
 * nested instance's offset, the pane's scroll position (a nonzero pane is
 * the right pane of a split view, placed after the split bar) and the
 * preview page. With the clamp flag the result is kept within -32767 ...
 * 32767; without it the whole value is answered. */
int32_t rzToClientX(const RZ_INSTANCE* instance, int pane, int32_t x, int clamp);
/* A y relative to the band as a y of the client window: the band's top
 * (a nested instance's detail band: its offset in the outer control), the
 * vertical scroll positions for a scrolling band, the preview page; the
 * clamp as for rzToClientX. */
int32_t rzToClientY(const RZ_INSTANCE* instance, const RZ_BAND* band, int32_t y, int clamp);

#ifdef __cplusplus
}
#endif

#endif
