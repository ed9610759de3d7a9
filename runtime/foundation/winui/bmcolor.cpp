// Recolouring 16-colour bitmaps: the bitmap is read as a 4-bit DIB, palette
// entries change, and the bits go back.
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

// Reads the bitmap as a 4-bit DIB, lets change alter its palette, and
// writes the bits back; 0 when the bitmap cannot be read or written.
template <class Change>
int recolour(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HBITMAP bitmap, Change change) {
  BITMAP bm{};
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return 0;
  auto* info = (Dib4*)kvstg_alc(pool, sizeof(Dib4), sub);
  const DWORD stride = ((DWORD)bm.bmWidth * 4 + 31) / 32 * 4;
  void* bits = kvstg_alc(pool, stride * (DWORD)bm.bmHeight, sub);
  int result = 0;
  if (info && bits) {
    memset(info, 0, sizeof *info);
    info->header.biSize = sizeof(BITMAPINFOHEADER);
    info->header.biWidth = bm.bmWidth;
    info->header.biHeight = bm.bmHeight;
    info->header.biPlanes = 1;
    info->header.biBitCount = 4;
    info->header.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    if (GetDIBits(screen, bitmap, 0, (UINT)bm.bmHeight, bits, (BITMAPINFO*)info, DIB_RGB_COLORS)) {
      change(info->colours);
      result = SetDIBits(screen, bitmap, 0, (UINT)bm.bmHeight, bits, (BITMAPINFO*)info, DIB_RGB_COLORS) ? 1 : 0;
    }
    ReleaseDC(nullptr, screen);
  }
  kvstg_fee(pool, bits);
  kvstg_fee(pool, info);
  return result;
}

}  // namespace

int KVAPI shBitmapColorSet(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HBITMAP bitmap, int index, COLORREF colour) {
  if (index < 0 || index >= kEntries) return 0;
  return recolour(pool, sub, bitmap, [&](RGBQUAD* q) { set_entry(q[index], colour); });
}

int KVAPI shBitmapColor(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HBITMAP bitmap, int index, int system_colour) {
  return shBitmapColorSet(pool, sub, bitmap, index, GetSysColor(system_colour));
}

int KVAPI shBitmapColorMap(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HBITMAP bitmap, const COLORREF* from,
                           const COLORREF* to, int count) {
  if (!from || !to || count < 0) return 0;
  return recolour(pool, sub, bitmap, [&](RGBQUAD* q) {
    for (int e = 0; e < kEntries; ++e)
      for (int k = 0; k < count; ++k)
        if (colour_of(q[e]) == (from[k] & 0xFFFFFF)) set_entry(q[e], to[k]);
  });
}

int KVAPI shBitmapColorMap3D(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HBITMAP bitmap) {
  const COLORREF from[] = {RGB(0x80, 0x80, 0x80), RGB(0xC0, 0xC0, 0xC0), RGB(0xDF, 0xDF, 0xDF)};
  const COLORREF to[] = {GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNHIGHLIGHT)};
  return shBitmapColorMap(pool, sub, bitmap, from, to, 3);
}
