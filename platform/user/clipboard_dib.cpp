// The clipboard's conversions between CF_BITMAP and CF_DIB: a bitmap becomes
// a packed DIB in global memory of its own depth (1 or 32 bits), a packed DIB
// a bitmap of the screen's format.
#include <string.h>

#include "globalmem.h"
#include "wingdi.h"
#include "wm_icons.h"

HGLOBAL wm_dib_of_bitmap(HBITMAP bitmap) {
  BITMAP bm;
  if (GetObjectType(bitmap) != OBJ_BITMAP || !GetObjectA(bitmap, sizeof bm, &bm)) return nullptr;
  const bool mono = bm.bmBitsPixel == 1;
  const WORD bpp = mono ? 1 : 32;
  const DWORD stride = ((DWORD)bm.bmWidth * bpp + 31) / 32 * 4;
  const DWORD header = sizeof(BITMAPINFOHEADER) + (mono ? 2 * sizeof(RGBQUAD) : 0);
  const DWORD image = stride * (DWORD)bm.bmHeight;
  HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, header + image);
  BYTE* p = dib ? (BYTE*)GlobalLock(dib) : nullptr;
  if (!p) {
    if (dib) GlobalFree(dib);
    return nullptr;
  }
  memset(p, 0, header);
  *(BITMAPINFOHEADER*)p = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), bm.bmWidth, bm.bmHeight, 1, bpp, BI_RGB, image,
                                           0, 0, mono ? 2u : 0u, 0};
  HDC screen = GetDC(nullptr);
  int rows = GetDIBits(screen, bitmap, 0, (UINT)bm.bmHeight, p + header, (BITMAPINFO*)p, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  GlobalUnlock(dib);
  if (rows != bm.bmHeight) {
    GlobalFree(dib);
    return nullptr;
  }
  return dib;
}

HBITMAP wm_bitmap_of_global_dib(HGLOBAL dib) {
  const void* p = GlobalLock(dib);
  HBITMAP bitmap = p ? wm_bitmap_of_dib(p, (DWORD)GlobalSize(dib)) : nullptr;
  if (p) GlobalUnlock(dib);
  return bitmap;
}
