// Bitmaps: device-dependent ones of 1 or 32 bits a pixel and 32-bpp DIB
// sections. Every bitmap keeps 32-bit pixels; a monochrome one only black
// and white.
#include <string.h>

#include <new>

#include "dc.h"
#include "errhandlingapi.h"
#include "winerror.h"

namespace kvgdi {
namespace {

constexpr int kMaxSide = 1 << 15;
constexpr long long kMaxPixels = 1 << 26;

int row_bytes(int w, int bpp, int align_bits) {
  return (w * bpp + align_bits - 1) / align_bits * (align_bits / 8);
}

// A bitmap of w x h whose pixels live in store (a DIB section's in its bits).
Bitmap* new_bitmap(int w, int h, int bpp) {
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if ((long long)w * h > kMaxPixels) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Bitmap* b = new Bitmap;
  b->store.reset(new (std::nothrow) uint32_t[(size_t)w * h]());
  if (!b->store) {
    delete b;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  b->bpp = bpp;
  b->surface = Surface{b->store.get(), w, h, w, bpp == 1};
  return b;
}

}  // namespace

Bitmap* make_bitmap(int w, int h, int bpp) { return new_bitmap(w, h, bpp); }

int Bitmap::describe(int c, void* pv) const {
  BITMAP bm{0, surface.width, surface.height, row_bytes(surface.width, bpp, dib ? 32 : 16), 1, (WORD)bpp,
            dib ? (void*)(surface.stride < 0 ? surface.row(surface.height - 1) : surface.px) : nullptr};
  if (!dib || (pv && c < (int)sizeof(DIBSECTION))) return copy_record(&bm, sizeof bm, c, pv);
  DIBSECTION ds{};
  ds.dsBm = bm;
  ds.dsBmih = bih;
  return copy_record(&ds, sizeof ds, c, pv);
}

}  // namespace kvgdi

using namespace kvgdi;

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  if (nPlanes != 1 || (nBitCount != 1 && nBitCount != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(gdi_mutex());
  Bitmap* b = new_bitmap(nWidth, nHeight, (int)nBitCount);
  if (!b) return nullptr;
  if (lpBits) {
    const uint8_t* src = (const uint8_t*)lpBits;
    int stride = row_bytes(nWidth, (int)nBitCount, 16);
    for (int y = 0; y < nHeight; ++y) {
      uint32_t* row = b->surface.row(y);
      const uint8_t* s = src + (size_t)y * stride;
      for (int x = 0; x < nWidth; ++x) {
        if (nBitCount == 1) {
          row[x] = (s[x >> 3] >> (7 - (x & 7)) & 1) ? kWhite : 0;
        } else {
          uint32_t v;
          memcpy(&v, s + 4 * x, 4);
          row[x] = v & 0xFFFFFF;
        }
      }
    }
  }
  return (HBITMAP)open_handle(b);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc) return nullptr;
  int bpp = dc->type == OBJ_MEMDC && dc->st.bitmap ? dc->st.bitmap->bpp : 32;
  Bitmap* b = new_bitmap(cx, cy, bpp);
  return b ? (HBITMAP)open_handle(b) : nullptr;
}

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                                DWORD offset) {
  if (ppvBits) *ppvBits = nullptr;
  if (!pbmi || pbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || pbmi->bmiHeader.biPlanes != 1 ||
      pbmi->bmiHeader.biBitCount != 32 || pbmi->bmiHeader.biCompression != BI_RGB || hSection ||
      pbmi->bmiHeader.biHeight == INT32_MIN) {
    // UNFINISHED: DIB sections of 1, 4, 8, 16 and 24 bits a pixel, bit fields, file mappings.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(gdi_mutex());
  const BITMAPINFOHEADER& h = pbmi->bmiHeader;
  int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  Bitmap* b = new_bitmap(h.biWidth, height, 32);
  if (!b) return nullptr;
  b->dib = true;
  b->bih = h;
  b->bih.biSize = sizeof(BITMAPINFOHEADER);
  b->bih.biSizeImage = (DWORD)h.biWidth * height * 4;
  if (h.biHeight > 0) {  // bottom-up: the first row in memory is the bottom one
    b->surface.px = b->store.get() + (size_t)(height - 1) * h.biWidth;
    b->surface.stride = -h.biWidth;
  }
  if (ppvBits) *ppvBits = b->store.get();
  return (HBITMAP)open_handle(b);
}
