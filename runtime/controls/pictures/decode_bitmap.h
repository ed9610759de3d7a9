// The device bitmap of a decoded picture's DIB, made with its palette.
#ifndef KV_DECODE_BITMAP_H
#define KV_DECODE_BITMAP_H

#include <windows.h>

// The device bitmap of the DIB for dc, made with the palette (none: without
// one) selected and realised in dc.
HBITMAP kv_dib_bitmap(HDC dc, const BITMAPINFOHEADER* header, const void* bits, HPALETTE palette);

#endif
