// Device-dependent bitmaps of 1 or 32 bits a pixel, their bits, and bitmaps
// made from DIBs. Every bitmap keeps 32-bit pixels; a monochrome one only
// black and white.
#include <malloc.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include <mutex>
#include <new>

#include "dc.h"
#include "errhandlingapi.h"
#include "winerror.h"

namespace kvgdi {
namespace {

constexpr int kMaxSide = 1 << 15;
constexpr long long kMaxPixels = 1 << 26;

int row_bytes(int w, int bpp, int align_bits) {
  return (int)(((long long)w * bpp + align_bits - 1) / align_bits * (align_bits / 8));
}

// The layout of a bitmap's bits as GetBitmapBits gives them: a section's
// own, else top-down rows padded to 16 bits.
DibFormat memory_format(const Bitmap* b) {
  if (b->format) return *b->format;
  DibFormat f;
  f.width = b->surface.width;
  f.height = b->surface.height;
  f.top_down = true;
  f.bpp = b->bpp;
  f.stride = (size_t)row_bytes(f.width, f.bpp, 16);
  f.image_size = f.stride * f.height;
  f.colours = b->bpp == 1 ? 2 : 0;
  default_table(1, f.table);
  f.masks[0] = 0xFF0000, f.masks[1] = 0xFF00, f.masks[2] = 0xFF;
  return f;
}

// Freed blocks of large bitmaps, kept for the next bitmap of about their
// size: a window painted through a memory bitmap of its size at every
// WM_PAINT would otherwise map fresh pages and fault each one in every time.
struct KeptBlocks {
  std::mutex lock;
  struct Block {
    void* p;
    size_t bytes;
  } blocks[4];
  int count = 0;
};
KeptBlocks& kept() {
  static KeptBlocks* k = new KeptBlocks;
  return *k;
}
constexpr size_t kKeptFrom = 256u << 10;

// A kept block that holds the bytes without wasting an eighth of itself.
void* take_kept(size_t bytes) {
  KeptBlocks& k = kept();
  std::lock_guard<std::mutex> hold(k.lock);
  for (int i = 0; i < k.count; ++i) {
    if (k.blocks[i].bytes < bytes || k.blocks[i].bytes - bytes > k.blocks[i].bytes / 8) continue;
    void* p = k.blocks[i].p;
    k.blocks[i] = k.blocks[--k.count];
    return p;
  }
  return nullptr;
}

// The pixels of a bitmap. Large ones lie on huge pages where the system
// gives them: a fresh picture then takes a page fault every 2 MB instead of
// every 4 KB.
uint32_t* take_pixels(size_t n, bool cleared) {
  constexpr size_t kHugePage = 2u << 20;
  const size_t bytes = n * sizeof(uint32_t);
  void* p = bytes >= kKeptFrom ? take_kept(bytes) : nullptr;
  if (!p && bytes >= kHugePage) {
    if (posix_memalign(&p, kHugePage, bytes)) return nullptr;
    madvise(p, bytes & ~(kHugePage - 1), MADV_HUGEPAGE);
  } else if (!p && !(p = malloc(bytes))) {
    return nullptr;
  }
  if (cleared) memset(p, 0, bytes);
  return (uint32_t*)p;
}

}  // namespace

void release_pixels(uint32_t* p) {
  if (!p) return;
  const size_t bytes = malloc_usable_size(p);
  if (bytes >= kKeptFrom) {
    KeptBlocks& k = kept();
    std::lock_guard<std::mutex> hold(k.lock);
    if (k.count < 4) {
      k.blocks[k.count++] = {p, bytes};
      return;
    }
  }
  free(p);
}

namespace {

HBITMAP fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

}  // namespace

Bitmap* make_bitmap(int w, int h, int bpp, bool cleared) {
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return fail(ERROR_INVALID_PARAMETER), nullptr;
  if ((long long)w * h > kMaxPixels) return fail(ERROR_NOT_ENOUGH_MEMORY), nullptr;
  Bitmap* b = new Bitmap;
  b->store.reset(take_pixels((size_t)w * h, cleared));
  if (!b->store) {
    delete b;
    return fail(ERROR_NOT_ENOUGH_MEMORY), nullptr;
  }
  b->bpp = bpp;
  b->surface = Surface{b->store.get(), w, h, w, bpp == 1};
  return b;
}

int Bitmap::describe(int c, void* pv) const {
  DibFormat f = memory_format(this);
  void* at = nullptr;
  if (dib) at = bits ? (void*)bits.get() : (void*)(surface.stride < 0 ? surface.row(surface.height - 1) : surface.px);
  BITMAP bm{0, surface.width, surface.height, (LONG)f.stride, 1, (WORD)bpp, at};
  if (!dib || (pv && c < (int)sizeof(DIBSECTION))) return copy_record(&bm, sizeof bm, c, pv);
  DIBSECTION ds{};
  ds.dsBm = bm;
  ds.dsBmih = bih;
  if (f.compression == BI_BITFIELDS) memcpy(ds.dsBitfields, f.masks, sizeof ds.dsBitfields);
  return copy_record(&ds, sizeof ds, c, pv);
}

void put_picture(Bitmap* b, const Surface& pic) {
  int w = std::min(pic.width, b->surface.width), h = std::min(pic.height, b->surface.height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t v = pic.row(y)[x];
      if (v >> 24) continue;
      b->surface.row(y)[x] = b->surface.mono ? to_mono(v) : v;
    }
}

bool put_dib(Bitmap* b, const DibFormat& f, const uint8_t* bits, size_t size, int scan0, int scans) {
  if (!b->surface.mono) return decode_dib(f, bits, size, scan0, scans, b->surface);
  Picture pic;
  if (!pic.make(f.width, f.height)) return false;
  std::fill(pic.px.get(), pic.px.get() + (size_t)f.width * f.height, 0xFF000000u);
  if (!decode_dib(f, bits, size, scan0, scans, pic.s)) return false;
  put_picture(b, pic.s);
  return true;
}

}  // namespace kvgdi

using namespace kvgdi;

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  if (nPlanes != 1 || (nBitCount != 1 && nBitCount != 32)) return fail(ERROR_INVALID_PARAMETER);
  Lock lock(gdi_mutex());
  Bitmap* b = make_bitmap(nWidth, nHeight, (int)nBitCount, !lpBits);
  if (!b) return nullptr;
  if (lpBits) {
    DibFormat f = memory_format(b);
    decode_dib(f, (const uint8_t*)lpBits, f.image_size, 0, f.height, b->surface);
  }
  return (HBITMAP)open_handle(b);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc) return nullptr;
  int bpp = dc->type == OBJ_MEMDC && dc->st.bitmap && dc->st.bitmap->surface.mono ? 1 : 32;
  Bitmap* b = make_bitmap(cx, cy, bpp);
  return b ? (HBITMAP)open_handle(b) : nullptr;
}

LONG WINAPI GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits) {
  Lock lock(gdi_mutex());
  Bitmap* b = find_as<Bitmap>(hbit);
  if (!b) return 0;
  DibFormat f = memory_format(b);
  if (!lpvBits) return (LONG)f.image_size;
  if (cb <= 0) return 0;
  size_t n = std::min((size_t)cb, f.image_size);
  if (b->bits) {
    memcpy(lpvBits, b->bits.get(), n);
    return (LONG)n;
  }
  std::unique_ptr<uint8_t[]> all(new (std::nothrow) uint8_t[f.image_size]);
  if (!all) return fail(ERROR_NOT_ENOUGH_MEMORY), 0;
  if (b->dib) {  // a section of plain pixels: its bits as they lie
    memcpy(all.get(), b->store.get(), f.image_size);
  } else {
    encode_dib(f, b->surface, 0, f.height, all.get());
  }
  memcpy(lpvBits, all.get(), n);
  return (LONG)n;
}

LONG WINAPI SetBitmapBits(HBITMAP hbm, DWORD cb, const void* pvBits) {
  Lock lock(gdi_mutex());
  Bitmap* b = find_as<Bitmap>(hbm);
  if (!b || !pvBits) return 0;
  DibFormat f = memory_format(b);
  size_t n = std::min((size_t)cb, f.image_size);
  if (b->bits) {  // the lock writes the pixels from them
    memcpy(b->bits.get(), pvBits, n);
    return (LONG)n;
  }
  if (b->dib) {
    memcpy(b->store.get(), pvBits, n);
    return (LONG)n;
  }
  std::unique_ptr<uint8_t[]> all(new (std::nothrow) uint8_t[f.image_size]);
  if (!all) return fail(ERROR_NOT_ENOUGH_MEMORY), 0;
  encode_dib(f, b->surface, 0, f.height, all.get());
  memcpy(all.get(), pvBits, n);
  decode_dib(f, all.get(), f.image_size, 0, f.height, b->surface);
  return (LONG)n;
}

HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                              const BITMAPINFO* pbmi, UINT iUsage) {
  DibFormat head, f;
  if (!read_dib_format(pbmih, SIZE_MAX, DIB_RGB_COLORS, head, false)) return fail(ERROR_INVALID_PARAMETER);
  bool init = flInit & CBM_INIT;
  if (init && (!pjBits || !read_dib_format(pbmi, SIZE_MAX, iUsage, f))) return fail(ERROR_INVALID_PARAMETER);
  Lock lock(gdi_mutex());
  Dc* dc = hdc ? find_dc(hdc) : nullptr;
  if (hdc && !dc) return nullptr;
  // Of the DC's kind; without one, monochrome only for a 1-bit header.
  bool mono = dc ? dc->type == OBJ_MEMDC && dc->st.bitmap && dc->st.bitmap->surface.mono : head.bpp == 1;
  // An uncompressed DIB of the bitmap's size sets every pixel: decoded
  // straight into a colour bitmap, whose pixels need no clearing first.
  const bool whole = init && !mono && f.compression != BI_RLE8 && f.compression != BI_RLE4 &&
                     f.width == head.width && f.height == head.height;
  Bitmap* b = make_bitmap(head.width, head.height, mono ? 1 : 32, !whole);
  if (!b) return nullptr;
  if (init && !put_dib(b, f, (const uint8_t*)pjBits, f.image_size, 0, f.height)) {
    delete b;
    return fail(ERROR_INVALID_PARAMETER);
  }
  return (HBITMAP)open_handle(b);
}
