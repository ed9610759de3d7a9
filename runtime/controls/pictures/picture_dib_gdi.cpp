// A DIB made into a record's device bitmap: its palette realised in the
// reference context (the screen's for a metafile context), the bitmap made
// compatible with it.
#include <vector>

#include "picture_dib.h"

// Makes a DIB drawable: its colours become a logical palette, which is realised in the context
// before the bitmap is created, so that the pixels are matched to it. On success bitmap, palette
// and DIB blocks pass to the record; on failure they are freed. A colour count above 256 is
// treated as no table.
HPALETTE kv_dib_palette(const BITMAPINFOHEADER* h) {
  if (!h || h->biSize != 40) return nullptr;
  const uint32_t count = kv_dib_colours(h) > 256 ? 0 : kv_dib_colours(h);
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
  auto* pal = (LOGPALETTE*)block.data();
  pal->palVersion = 0x300;
  if (count) {
    const uint8_t* table = (const uint8_t*)h + 40 + (h->biCompression == BI_BITFIELDS ? 12 : 0);
    pal->palNumEntries = (WORD)count;
    for (uint32_t i = 0; i < count; ++i)
      pal->palPalEntry[i] = PALETTEENTRY{table[4 * i + 2], table[4 * i + 1], table[4 * i], 0};
  } else if (h->biBitCount == 24) {
    pal->palNumEntries = 256;
    // Eight levels of red and green and four of blue: entry 77 is red 5 * 32 = 160, green 1 * 32 =
    // 32, blue 1 * 64 = 64.
    for (int i = 0; i < 256; ++i)
      pal->palPalEntry[i] = PALETTEENTRY{(BYTE)(i % 8 * 32), (BYTE)(i / 8 % 8 * 32), (BYTE)(i / 64 * 64), 0};
  } else {
    return nullptr;
  }
  return CreatePalette(pal);
}

bool kv_dib_to_image(HDC dc, KvDib* dib, OS_IMAGE* image) {
  HDC screen = nullptr;
  if (!dc || GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE) dc = screen = GetDC(nullptr);
  HPALETTE palette = kv_dib_palette(dib->header);
  HPALETTE old = nullptr;
  if (palette) {
    old = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  HBITMAP bitmap = CreateDIBitmap(dc, dib->header, CBM_INIT, dib->bits, (const BITMAPINFO*)dib->header, DIB_RGB_COLORS);
  // Deselected here because a selected palette must not be deleted, as the failure path does.
  if (palette) SelectPalette(dc, old, FALSE);
  if (screen) ReleaseDC(nullptr, screen);
  if (!bitmap) {
    if (palette) DeleteObject(palette);
    kv_dib_free(image->pool, dib);
    return false;
  }
  image->bitmap = bitmap;
  image->palette = palette;
  image->natural_width = dib->header->biWidth;
  image->natural_height = dib->header->biHeight < 0 ? -dib->header->biHeight : dib->header->biHeight;
  // Natural size is taken above, before the header may be freed.
  if (image->flags & OS_IMAGE_NO_DIB) {
    kv_dib_free(image->pool, dib);
  } else {
    image->dib_header = dib->header;
    image->dib_bits = dib->bits;
    *dib = KvDib{};
  }
  return true;
}
