// Recolouring bitmaps: for a colour index the bitmap is read as a 4-bit
// DIB, a palette entry changes and the bits go back; a colour map changes
// the pixels of its colours, and the bitmap keeps every other colour.
#include <string.h>

#include "shwinui.h"

namespace {

constexpr int kEntries = 16;

struct Dib4 {
  BITMAPINFOHEADER header;
  RGBQUAD colours[kEntries];
};

COLORREF colour_of(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }

void set_entry(RGBQUAD& q, COLORREF c) {
  q.rgbRed = GetRValue(c);
  q.rgbGreen = GetGValue(c);
  q.rgbBlue = GetBValue(c);
}

// Reads the bitmap as a DIB of the bit count, lets change(header and
// palette, bits, pixel count) alter it and writes the bits back; 0 when the
// bitmap cannot be read or written.
template <class Change>
int with_dib(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HBITMAP bitmap, WORD bit_count, Change change) {
  BITMAP bm{};
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return 0;
  auto* info = (Dib4*)kvstg_alc(pool, sizeof(Dib4), sub);
  const DWORD stride = ((DWORD)bm.bmWidth * bit_count + 31) / 32 * 4;
  void* bits = kvstg_alc(pool, stride * (DWORD)bm.bmHeight, sub);
  int result = 0;
  if (info && bits) {
    memset(info, 0, sizeof *info);
    info->header.biSize = sizeof(BITMAPINFOHEADER);
    info->header.biWidth = bm.bmWidth;
    info->header.biHeight = bm.bmHeight;
    info->header.biPlanes = 1;
    info->header.biBitCount = bit_count;
    info->header.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    if (GetDIBits(screen, bitmap, 0, (UINT)bm.bmHeight, bits, (BITMAPINFO*)info, DIB_RGB_COLORS)) {
      change(info, bits, (DWORD)bm.bmWidth * (DWORD)bm.bmHeight);
      result = SetDIBits(screen, bitmap, 0, (UINT)bm.bmHeight, bits, (BITMAPINFO*)info, DIB_RGB_COLORS) ? 1 : 0;
    }
    ReleaseDC(nullptr, screen);
  }
  kvstg_fee(pool, bits);
  kvstg_fee(pool, info);
  return result;
}

// Sets the palette entry of the bitmap read as a 4-bit DIB.
int set_palette_entry(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HBITMAP bitmap, int index, COLORREF colour) {
  return with_dib(pool, sub, bitmap, 4, [&](Dib4* info, void*, DWORD) { set_entry(info->colours[index], colour); });
}

// The colour after the pairs in order: one equal to a "from" colour takes
// the matching "to" colour, and a later pair may replace it again.
void map_colour(RGBQUAD& q, const COLORREF* from, const COLORREF* to, int count) {
  for (int k = 0; k < count; ++k)
    if (colour_of(q) == (from[k] & 0xFFFFFF)) set_entry(q, to[k]);
}

// Maps each pixel of the bitmap read as a 32-bit DIB (one RGBQUAD a pixel).
int map_pixels(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HBITMAP bitmap, const COLORREF* from, const COLORREF* to,
               int count) {
  return with_dib(pool, sub, bitmap, 32, [&](Dib4*, void* bits, DWORD n) {
    auto* pixels = (RGBQUAD*)bits;
    for (DWORD i = 0; i < n; ++i) map_colour(pixels[i], from, to, count);
  });
}

}  // namespace

int KVAPI shBitmapColorSet(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HBITMAP bitmap, int index, COLORREF colour) {
  if (index < 0 || index >= kEntries) return 0;
  return set_palette_entry(pool, sub, bitmap, index, colour);
}

int KVAPI shBitmapColor(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HBITMAP bitmap, int index, int system_colour) {
  return shBitmapColorSet(pool, sub, bitmap, index, GetSysColor(system_colour));
}

int KVAPI shBitmapColorMap(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HBITMAP bitmap, const COLORREF* from,
                           const COLORREF* to, int count) {
  if (!from || !to || count < 0) return 0;
  return map_pixels(pool, sub, bitmap, from, to, count);
}

int KVAPI shBitmapColorMap3D(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HBITMAP bitmap) {
  const COLORREF from[] = {RGB(0x80, 0x80, 0x80), RGB(0xC0, 0xC0, 0xC0), RGB(0xDF, 0xDF, 0xDF)};
  const COLORREF to[] = {GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNHIGHLIGHT)};
  return shBitmapColorMap(pool, sub, bitmap, from, to, 3);
}
