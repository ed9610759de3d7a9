// What the painting frame's files share: where a band keeps its clipping
// regions, the client rectangle of a fixed band, the process-wide
// print-cancel flag, and the state tests painting makes.
#ifndef KV_PAINT_LOCAL_H
#define KV_PAINT_LOCAL_H

#include <stdint.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzinstance.h"
#include "windows.h"

// The band's clipping region of the pane (0 first, 1 second).
inline HRGN rz_paint_band_region(RZ_BAND* band, int pane) {
  return band ? band->clip[pane ? 1 : 0] : nullptr;
}

// Selects the region as the clip of the context's device and remembers it.
void rz_paint_clip(RZ_PAINT_CONTEXT* context, HRGN region);

// Fills the context's clip region (the paint extent when it has none)
// with the colour.
void rz_paint_fill_clip(RZ_PAINT_CONTEXT* context, COLORREF color);

// The stored colour of a band (null slot: none), resolved to RGB; false
// when it has none or it is transparent.
bool rz_paint_band_color(RZ_INSTANCE* instance, RZ_BAND* band, COLORREF* color);

// Drawing for the screen: neither printing nor previewing.
inline bool rz_paint_on_screen(const RZ_INSTANCE* in) {
  return !(in->state1 & (RZ_SF1_PRINT_PREVIEW | RZ_SF1_PRINTER_DC));
}
inline bool rz_paint_printing(const RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_PRINTER_DC) != 0; }
inline bool rz_paint_top_level(const RZ_INSTANCE* in) { return !(in->state2 & RZ_SF2_NESTED); }

// Whether the running print job of the instance was cancelled (its own
// flag or the process's); never outside a print job.
bool rz_paint_print_cancelled(const RZ_INSTANCE* in);

#endif
