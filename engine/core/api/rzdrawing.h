/* The drawing record the presentation hands to everything that draws,
 * measures or hit-tests, and the low-level drawing operations the
 * painting, printing, HTML and graph code share: stored colours as RGB,
 * logical fonts from an object's font attributes and the font cache of an
 * instance, text extents, grid, split and focus lines, invalidation. */
#ifndef KV_RZDRAWING_H
#define KV_RZDRAWING_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

struct RZ_FONT;

/* The drawing record: the device being drawn on, the screen device used
 * for measuring while the screen-measure bit is set, the pane (0, or 1 for
 * the right pane of a split view), the band being drawn with its document
 * offset, and the region to update (null: everything). */
typedef struct RZ_DRAW_CONTEXT {
  HDC dc;
  HDC screen_dc;
  int32_t pane;
  RZ_BAND* band;
  int32_t band_offset; /* pixels */
  HRGN update_region;
} RZ_DRAW_CONTEXT;

/* A stored colour as RGB (red in the low byte): the system colours its
 * high bits name, else its low 24 bits. */
COLORREF rzResolveColor(uint32_t color);

/* Fills the logical font from the font record's twelve attributes for the
 * instance's evaluation row, heights with the device's resolution and the
 * zooms. Nonzero when any attribute other than the character set is an
 * expression (the font can change from row to row). */
int rzCreateObjectFont(RZ_INSTANCE* instance, struct RZ_FONT* font, LOGFONTA* logical, HDC dc);

/* Selects the font of the record into the context's device (the screen
 * device while the screen-measure bit is set), made once per distinct
 * logical font and kept in the instance's font cache. The font that was
 * selected before, or null when nothing could be selected. */
HFONT rzFontSelect(RZ_INSTANCE* instance, struct RZ_FONT* font, RZ_DRAW_CONTEXT* context, int flags);

/* Deletes the fonts of the instance's cache. */
void rzFontCacheRelease(RZ_INSTANCE* instance);

/* The height of one text line in the device's current font: its height
 * plus its external leading. */
int32_t rzTextLineHeight(RZ_INSTANCE* instance, HDC dc);

/* The extent of a text in the device's current font: lines between
 * carriage returns measured apart (the widest, times the tallest line
 * height); with the prefix switch, "&" as an accelerator prefix ("&&" is
 * one "&"). (0, 0) for a null text. */
void rzMeasureText(RZ_INSTANCE* instance, HDC dc, const char* text, SIZE* extent, int prefix);

/* One grid line in the colour; printing sends it to the printer as a
 * pattern rectangle. */
void rzDrawGridLine(RZ_INSTANCE* instance, HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF color,
                    int printing);

/* The dotted line of a split view (solid on a printer). */
void rzDrawSplitLine(RZ_INSTANCE* instance, HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

/* The focus rectangle, unless printing, previewing, suppressed or
 * measuring on the screen device. */
void rzDrawFocusRect(RZ_INSTANCE* instance, HDC dc, const RECT* rect);

/* Invalidates the rectangle (null: all) of the control's window, or of
 * the outer control's window for a nested instance. */
void rzInvalidate(RZ_INSTANCE* instance, const RECT* rect, int erase);

/* A device context for the current printer, which the caller deletes;
 * null when there is no printer. */
HDC rzPrinterInfo(RZ_INSTANCE* instance, int flags);

#ifdef __cplusplus
}
#endif

#endif
