/* The pictures of check-box and radio-button cells: the size of the check
 * bitmap, and a bitmap drawn with one colour left transparent. */
#ifndef KV_OSCHECKBOX_H
#define KV_OSCHECKBOX_H

#include <stdint.h>

#include "kvapi.h"
#include "windef.h"

/* Draws the bitmap at (x, y) leaving the pixels of the colour as they
 * were; 0 for a missing bitmap. */
KVEXPORT int32_t KVAPI osDrawTransparentBitmap(HDC dc, HBITMAP bitmap, int32_t x, int32_t y, COLORREF colour);
/* The height and width of the check bitmap; either may be null. */
KVEXPORT void KVAPI osLoadCheckBoxBitmapSize(int16_t* height, int16_t* width);

#endif
