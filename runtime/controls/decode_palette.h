// The device side of decoded pictures: the palette a DIB's colours give and
// the device bitmap made from the DIB with it.
#ifndef KV_DECODE_PALETTE_H
#define KV_DECODE_PALETTE_H

#include <windows.h>

// The palette of a 40-byte-header DIB: its colours (the colours-used field,
// else 2, 16 or 256 for 1, 4 or 8 bits a pixel), for 24 bits without colours
// a fixed 256-colour cube, else none.
HPALETTE kv_dib_palette(const BITMAPINFOHEADER* header);
// The device bitmap of the DIB for dc, made with the palette (none: without
// one) selected and realised in dc.
HBITMAP kv_dib_bitmap(HDC dc, const BITMAPINFOHEADER* header, const void* bits, HPALETTE palette);

#endif
