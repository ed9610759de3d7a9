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

struct RZ_FONT_CACHE;
struct RZ_BRUSH_CACHE;
struct RZ_PEN_CACHE;

/* The drawing record, which is also the paint context of the painting
 * frame and the painters: the device being drawn on, the screen device used
 * for measuring while the screen-measure bit is set, the pane (0, or 1 for
 * the right pane of a split view), the band being drawn with its document
 * offset (the band top), and the region to update (null: everything).
 * Painting adds the GDI state last set on the device, so that a colour,
 * mode, font, brush or pen is set only when it changes; the bits of
 * "known" say which of the remembered colours and the mode are valid (a
 * zeroed record knows nothing). */
typedef struct RZ_DRAW_CONTEXT {
  HDC dc;
  HDC screen_dc;
  int32_t pane; /* second pane: non-zero while painting the right pane */
  RZ_BAND* band;
  int32_t band_offset; /* pixels: the band top */
  HRGN update_region;
  COLORREF back_color;           /* last SetBkColor */
  struct RZ_BRUSH_CACHE* brush;  /* the brush entry last selected */
  struct RZ_FONT_CACHE* font;    /* the font entry last selected */
  struct RZ_PEN_CACHE* pen;      /* the pen entry last selected */
  COLORREF text_color;           /* last SetTextColor */
  HRGN clip_region;              /* the region selected as clip */
  const RECT* paint_rect;        /* the rectangle to paint, and its copy */
  RECT paint_extent;
  char* scratch; /* a text buffer for one paint */
  uint32_t scratch_size;
  int32_t back_mode; /* 1 transparent, 0 opaque */
  HDC reference_dc;  /* the printer information context in print preview */
  uint32_t known;    /* RZ_PC_* */
  int32_t pattern_rects; /* the printer draws pattern rectangles (grid lines) */
} RZ_DRAW_CONTEXT;
typedef RZ_DRAW_CONTEXT RZ_PAINT_CONTEXT;

#define RZ_PC_TEXT_COLOR 0x1u
#define RZ_PC_BACK_COLOR 0x2u
#define RZ_PC_BACK_MODE 0x4u

/* The drawing objects of an instance, shared by every object whose
 * description is the same, in singly linked lists that never shrink
 * while the instance lives. A font entry is keyed by its whole logical
 * font and holds one font for the screen, one for the printer and one for
 * measuring; its line height is that of the last font made. */
typedef struct RZ_FONT_CACHE {
  struct RZ_FONT_CACHE* next;
  int32_t references;
  HFONT screen;
  HFONT printer;
  HFONT measuring;
  LOGFONTA logical;
  uint16_t line_height; /* tmHeight + tmExternalLeading */
  int32_t char_extra;   /* pixels added between characters */
} RZ_FONT_CACHE;

typedef struct RZ_BRUSH_CACHE {
  struct RZ_BRUSH_CACHE* next;
  int32_t references;
  COLORREF color;
  uint16_t pattern;
  HBRUSH brush; /* made on first use */
} RZ_BRUSH_CACHE;

typedef struct RZ_PEN_CACHE {
  struct RZ_PEN_CACHE* next;
  int32_t references;
  int16_t style;
  uint16_t width;
  COLORREF color;
  HPEN pen; /* made on first use */
} RZ_PEN_CACHE;

typedef struct RZ_CURSOR_CACHE {
  struct RZ_CURSOR_CACHE* next;
  uint32_t unused[2];
  HCURSOR cursor;
  uint16_t shared; /* shared cursors are never destroyed */
} RZ_CURSOR_CACHE;

/* The colour bit of a stored colour that makes it transparent. */
#define RZ_COLOR_TRANSPARENT 0x20000000u

/* A stored colour as RGB (red in the low byte): the system colours its
 * high bits name, else its low 24 bits. */
COLORREF rzResolveColor(uint32_t color);

/* Fills the logical font from the font record's twelve attributes for the
 * instance's evaluation row, heights with the device's resolution and the
 * zooms. Nonzero when any attribute other than the character set is an
 * expression (the font can change from row to row). */
int rzCreateObjectFont(RZ_INSTANCE* instance, struct RZ_FONT* font, LOGFONTA* logical, HDC dc);
/* The pixel height of the font record's height slot for the device: a
 * height in points (negative) with the device's resolution and the zooms,
 * one in the object's units (0 or more) by the vertical unit conversion. */
LONG rzObjectFontHeight(RZ_INSTANCE* instance, struct RZ_FONT* font, HDC dc);

/* Finds or makes the object's font in the instance's font cache and, for
 * a drawing call (measure 0), selects it into the context's device (the
 * screen device while the screen-measure bit is set) and makes it the
 * context's current font; a measuring call (measure 1) only makes sure the
 * entry and its metrics exist. A device whose technology is a raster
 * printer or a plotter gets the entry's printer font. Answers the font
 * selected before, or null when nothing was selected. */
HFONT rzFontSelect(RZ_INSTANCE* instance, struct RZ_FONT* font, RZ_DRAW_CONTEXT* context, int measure);

/* The font of a logical font from the instance's font cache (made on
 * first use) for the device, not selected; null when it cannot be made. */
HFONT rzFontFromLogical(RZ_INSTANCE* instance, const LOGFONTA* logical, HDC dc);

/* The brush and pen of an object's brush or pen record, found or made in
 * the instance's caches and selected into the context's device. */
struct RZ_BRUSH;
struct RZ_PEN;
void rzBrushSelect(RZ_INSTANCE* instance, struct RZ_BRUSH* brush, RZ_DRAW_CONTEXT* context);
void rzPenSelect(RZ_INSTANCE* instance, struct RZ_PEN* pen, RZ_DRAW_CONTEXT* context);

/* Deletes the drawing objects the caches hold: printer fonts always,
 * screen and measuring fonts unless screen fonts are kept, every brush
 * and pen, every cursor that is not shared. The entries stay. */
void rzGdiCacheFree(RZ_INSTANCE* instance, int keep_screen_fonts);

/* The height of one text line in the device's current font: its height
 * plus its external leading. */
int32_t rzTextLineHeight(RZ_INSTANCE* instance, HDC dc);

/* The extent of a text in the device's current font: lines between
 * carriage returns measured apart (the widest, times the tallest line
 * height); with the prefix switch, "&" as an accelerator prefix ("&&" is
 * one "&"). (0, 0) for a null text. */
void rzMeasureText(RZ_INSTANCE* instance, HDC dc, const char* text, SIZE* extent, int prefix);

/* One grid line in the colour; with pattern_rects set it goes to the
 * printer as a pattern rectangle, else it is drawn with a pen. */
void rzDrawGridLine(RZ_INSTANCE* instance, HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF color,
                    int pattern_rects);

/* The dotted line of a split view (solid on a printer). */
void rzDrawSplitLine(RZ_INSTANCE* instance, HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

/* The focus rectangle, unless printing, previewing, suppressed or
 * measuring on the screen device. */
void rzDrawFocusRect(RZ_INSTANCE* instance, HDC dc, const RECT* rect);

/* Invalidates the rectangle (null: all) of the control's window, or of
 * the outer control's window for a nested instance. */
void rzInvalidate(RZ_INSTANCE* instance, const RECT* rect, int erase);

/* A device context of the runtime's current printer with the control's
 * print settings (the print file replacing the port), which the caller
 * deletes; null when there is no printer. prompt nonzero lets the driver's
 * dialog ask. Keeps copies of driver, device and port in the instance. */
HDC rzPrinterInfo(RZ_INSTANCE* instance, int prompt);
/* Frees the driver, device and port copies rzPrinterInfo kept. */
void rzPrinterNamesFree(RZ_INSTANCE* instance);
/* The device mode the print settings ask for over the printer's defaults
 * (malloc'd, the caller frees it), or null when none is needed or the
 * printer or its driver refuses. */
struct _devicemodeA* rzPrinterDevMode(RZ_INSTANCE* instance, const char* device, int prompt);

#ifdef __cplusplus
}
#endif

#endif
