// Palettes of decoded DIBs and their device bitmaps.
#include "decode_palette.h"

#include <stdlib.h>

// Returns null for a header of another size, for more than 256 colours, and for 16 or 32 bits
// without a colour count. The caller owns the palette and deletes it.
HPALETTE kv_dib_palette(const BITMAPINFOHEADER* h) {
  if (!h || h->biSize != sizeof(BITMAPINFOHEADER)) return nullptr;
  DWORD n = h->biClrUsed;
  if (!n) n = h->biBitCount == 1 ? 2 : h->biBitCount == 4 ? 16 : h->biBitCount == 8 ? 256 : 0;
  if (!n && h->biBitCount != 24) return nullptr;
  const DWORD entries = n ? n : 256;
  if (entries > 256) return nullptr;
  auto* lp = (LOGPALETTE*)malloc(sizeof(LOGPALETTE) + entries * sizeof(PALETTEENTRY));
  if (!lp) return nullptr;
  lp->palVersion = 0x300;
  lp->palNumEntries = (WORD)entries;
  const auto* colours = (const RGBQUAD*)(h + 1);
  // In the cube, entry 100 gives red 100 % 8 * 32 = 128, green 12 % 8 * 32 = 128 and blue 1 * 64 =
  // 64.
  for (DWORD i = 0; i < entries; ++i)
    lp->palPalEntry[i] = n ? PALETTEENTRY{colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue, 0}
                           : PALETTEENTRY{(BYTE)(i % 8 * 32), (BYTE)(i / 8 % 8 * 32), (BYTE)(i / 64 * 64), 0};
  HPALETTE p = CreatePalette(lp);
  free(lp);
  return p;
}

HBITMAP kv_dib_bitmap(HDC dc, const BITMAPINFOHEADER* header, const void* bits, HPALETTE palette) {
  // The old palette is selected back afterwards, so the caller can delete its own.
  HPALETTE old = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
  if (palette) RealizePalette(dc);
  HBITMAP b = CreateDIBitmap(dc, header, CBM_INIT, bits, (const BITMAPINFO*)header, DIB_RGB_COLORS);
  if (palette) SelectPalette(dc, old, FALSE);
  return b;
}
