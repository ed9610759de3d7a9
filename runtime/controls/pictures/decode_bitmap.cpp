// Device bitmaps of decoded DIBs.
#include "decode_bitmap.h"

HBITMAP kv_dib_bitmap(HDC dc, const BITMAPINFOHEADER* header, const void* bits, HPALETTE palette) {
  HPALETTE old = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
  // The palette is realised before the bitmap is made, because CreateDIBitmap matches the DIB's
  // colours to what dc then holds.
  if (palette) RealizePalette(dc);
  HBITMAP b = CreateDIBitmap(dc, header, CBM_INIT, bits, (const BITMAPINFO*)header, DIB_RGB_COLORS);
  if (palette) SelectPalette(dc, old, FALSE);
  return b;
}
