// JPEG pictures: the input decoded by the JPEG library's glue for a
// true-colour, a 256-colour palette and a 16-colour device, each DIB made
// into a device bitmap and freed.
#include <vector>

#include "../fuzz_target.h"
#include "decode_bitmap.h"
#include "picture_dib.h"
#include "jpeg_glue.h"
#include "kvstg.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so that a read past it shows.
  std::vector<BYTE> copy(data, data + size);
  KVSTG_POOL* pool = kvstg_begin(0);
  HDC screen = GetDC(nullptr);
  for (KV_JPEG_DEVICE device : {KV_JPEG_DEVICE{-1, 0}, KV_JPEG_DEVICE{256, 1}, KV_JPEG_DEVICE{16, 0}}) {
    BITMAPINFOHEADER* header = nullptr;
    BYTE* bits = nullptr;
    if (!kv_jpeg_read(pool, nullptr, copy.data(), (uint32_t)size, device, nullptr, nullptr, &header, &bits)) continue;
    HPALETTE palette = kv_dib_palette(header);
    if (HBITMAP b = kv_dib_bitmap(screen, header, bits, palette)) DeleteObject(b);
    if (palette) DeleteObject(palette);
    kvstg_fee(pool, bits);
    kvstg_fee(pool, header);
  }
  ReleaseDC(nullptr, screen);
  kvstg_end(pool);
  return 0;
}
