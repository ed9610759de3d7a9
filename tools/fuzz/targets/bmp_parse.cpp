// The bitmap reader alone, over the input as a memory block and as a file's
// bytes (whose short reads it accepts by other rules): what it accepts holds
// together, header, bit fields and colour table in the header block and the
// rows inside the bits.
#include <stdlib.h>

#include <vector>

#include "../fuzz_target.h"
#include "picture_dib.h"

namespace {

// Bytes given out in reads of at most 7 bytes, as a file's buffer might.
struct Trickle final : KvPicSource {
  KvMemorySource inner;
  Trickle(const void* d, size_t n) : inner(d, n) {}
  uint32_t read(void* to, uint32_t count) override {
    uint32_t done = 0;
    while (done < count) {
      const uint32_t got = inner.read((uint8_t*)to + done, count - done < 7 ? count - done : 7);
      if (!got) break;
      done += got;
    }
    return done;
  }
};

void check(KVSTG_POOL* pool, const KvDib& dib) {
  const BITMAPINFOHEADER* h = dib.header;
  if (h->biSize != 40 || h->biWidth <= 0 || h->biHeight == 0) abort();
  const uint32_t header = 40 + (h->biCompression == BI_BITFIELDS ? 12 : 0) + kv_dib_colours(h) * 4;
  if (kvstg_sz(pool, dib.header) < header || kvstg_sz(pool, dib.bits) < dib.bits_size) abort();
  const bool rle = h->biCompression == BI_RLE4 || h->biCompression == BI_RLE8;
  if (rle ? h->biSizeImage > dib.bits_size : kv_dib_image_bytes(h->biWidth, h->biHeight, h->biBitCount) > dib.bits_size)
    abort();
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  KVSTG_POOL* pool = kvstg_begin(0);
  for (bool whole : {true, false}) {
    KvMemorySource memory(copy.data(), size);
    Trickle trickle(copy.data(), size);
    KvDib dib;
    if (kv_bmp_read(pool, nullptr, whole ? (KvPicSource*)&memory : &trickle, whole, &dib)) {
      check(pool, dib);
      if (HPALETTE p = kv_dib_palette(dib.header)) DeleteObject(p);
      kv_dib_free(pool, &dib);
    }
  }
  kvstg_end(pool);
  return 0;
}
