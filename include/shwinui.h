/* Owner-drawn pickers of colours, fills and lines; recolouring of 16-colour
 * bitmaps; one pointer carried by a window; centring a window; and text
 * drawers with their own word wrapping, justification and rotation.
 *
 * Colour values: the low 24 bits are an RGB colour; SH_COLOR_* flags mark
 * system colours, custom colours and transparency. */
#ifndef KV_SHWINUI_H
#define KV_SHWINUI_H

#include "kvapi.h"
#include "kvstg.h"
#include "windef.h"
#include "wingdi.h"
#include "winuser.h"

#define SH_COLOR_WINDOW 0x40000000     /* the window background */
#define SH_COLOR_TRANSPARENT_BIT 0x20000000
#define SH_COLOR_APPWORKSPACE 0x10000000
#define SH_COLOR_3DFACE 0x04000000     /* button face, "3D objects" */
#define SH_COLOR_WINDOWTEXT 0x02000000
#define SH_COLOR_CUSTOM 0x01000000
#define SH_COLOR_TRANSPARENT 0x20FFFFFF
#define SH_COLOR_CUSTOM_DEFAULT 0x01FFFFFF

/* Colour picker: the 20 standard colours, four system colours, the four
 * custom colours of the profile (when profile is not null and the system
 * library that reads it is there) and, when asked, transparency; then
 * selects colour. Answers the selected index or -1. */
KVEXPORT int KVAPI shInitColorCombo(void* profile, HWND combo, DWORD colour, int with_transparent);
/* Selects the item of colour (system colours by their flag); the index or -1. */
KVEXPORT int KVAPI shSelectColorCombo(void* profile, HWND combo, DWORD colour);
/* The item height: the text height of the control's device context. */
KVEXPORT int KVAPI shMeasureColorCombo(HWND dialog, MEASUREITEMSTRUCT* item);
KVEXPORT int KVAPI shDrawColorCombo(const DRAWITEMSTRUCT* item);

/* Fill picker: values 0-5 the hatch styles, 6 plain. */
KVEXPORT int KVAPI shInitFillCombo(HWND combo, int value);
/* Fill and line pickers' item height: text height plus external leading. */
KVEXPORT int KVAPI shMeasureFillCombo(HWND dialog, MEASUREITEMSTRUCT* item);
KVEXPORT int KVAPI shDrawFillCombo(const DRAWITEMSTRUCT* item);

/* Line picker: 0 none (when asked), 1-5 pen styles, 6-14 bars 2-10 pixels
 * thick (when asked). */
KVEXPORT int KVAPI shInitLineCombo(HWND combo, int value, int with_none, int with_widths);
KVEXPORT int KVAPI shMeasureLineCombo(HWND dialog, MEASUREITEMSTRUCT* item);
KVEXPORT int KVAPI shDrawLineCombo(const DRAWITEMSTRUCT* item);

/* Recolouring bitmaps in place; buffers come from the pool. 0 when the
 * bitmap cannot be read or written or the index is outside 0-15. By colour
 * index: the bitmap is read as a 4-bit DIB, the palette entry changes and
 * the bits are written back. */
KVEXPORT int KVAPI shBitmapColor(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HBITMAP bitmap, int index, int system_colour);
KVEXPORT int KVAPI shBitmapColorSet(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HBITMAP bitmap, int index, COLORREF colour);
/* By colour map: each pixel equal to from[k] takes to[k], the pairs in
 * order (a later pair may change a pixel again); every other colour stays,
 * so a picture of more than the 16 standard colours keeps them. */
KVEXPORT int KVAPI shBitmapColorMap(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HBITMAP bitmap, const COLORREF* from,
                                    const COLORREF* to, int count);
/* Grey, silver and light grey become the button shadow, face and highlight. */
KVEXPORT int KVAPI shBitmapColorMap3D(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HBITMAP bitmap);

/* The window property "shPROP": one pointer in a local memory block. */
KVEXPORT void* KVAPI shPropSet(HWND window, void* pointer);
/* Locks the block and answers the pointer; null without the property. */
KVEXPORT void* KVAPI shPropGet(HWND window);
/* Unlocks the block; at WM_NCDESTROY also removes and frees it. */
KVEXPORT int KVAPI shPropRelease(HWND window, UINT message);

/* Moves the window to the middle of the work area (a tall window), or a
 * third of the way down (any other). */
KVEXPORT int KVAPI shCenterWindow(HWND window);

/* Format flags of shWinDrawText. */
#define SH_WDT_CENTER 0x0001
#define SH_WDT_RIGHT 0x0002
#define SH_WDT_NOCLIP 0x0100
#define SH_WDT_MEASURE 0x0400
#define SH_WDT_JUSTIFY 0x1000

/* Draws the zero-terminated text word-wrapped into the rectangle (length is
 * not used); answers the height of the lines. */
KVEXPORT int KVAPI shWinDrawText(HDC dc, const char* text, int length, const RECT* rect, UINT format, HRGN clip);

/* Layout flags of shDrawText. */
#define SH_DT_LEFT 0x0002
#define SH_DT_CENTER 0x0004
#define SH_DT_RIGHT 0x0008
#define SH_DT_ANCHOR_CENTER 0x0040
#define SH_DT_ANCHOR_LEFT 0x0080
#define SH_DT_ANCHOR_RIGHT 0x0100
#define SH_DT_ANCHOR_BOTTOM 0x0200
#define SH_DT_ANCHOR_VCENTER 0x0400
#define SH_DT_ANCHOR_TOP 0x0800
#define SH_DT_SHRINK 0x1000
/* Draws the text wrapped at spaces and line breaks into the rectangle,
 * rotated about the anchor by the font's escapement, shrinking the font
 * (SH_DT_SHRINK) until it fits; the lines the layout allowed, 1 for an empty
 * text, 0 when the line tables cannot be allocated. */
KVEXPORT int KVAPI shDrawText(HDC dc, const char* text, const RECT* rect, LOGFONTA* font, UINT flags, HDC ref);

#endif
