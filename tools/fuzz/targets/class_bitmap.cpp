// The class-bitmap check over the input as a cached packed bitmap: a size it
// accepts lies inside the input and covers the header, the colours (at most
// 256) and the pixels the header describes.
#include "../fuzz_target.h"
#include "ole/api/kvroiclasslist.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  if (size > 0x100000) return 0;
  const uint32_t length = KvPackedBitmapSize(data, (uint32_t)size);
  if (length == 0) return 0;
  BITMAPINFOHEADER h;
  memcpy(&h, data, sizeof h);
  const uint64_t colours = h.biClrUsed != 0 ? h.biClrUsed : (h.biBitCount <= 8 ? 1u << h.biBitCount : 0);
  const uint64_t rows = h.biHeight < 0 ? -(int64_t)h.biHeight : h.biHeight;
  const uint64_t pixels = (((uint64_t)h.biWidth * h.biBitCount + 31) / 32) * 4 * rows;
  if (length > size || colours > 256 || h.biSize + colours * 4 + pixels > length) abort();
  return 0;
}
