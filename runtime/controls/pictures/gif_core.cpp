// GIF87a and GIF89a files block by block: the screen descriptor and its
// colour table, extensions (graphic control, the "NETSCAPE2.0" loop count)
// and images, each image made into a DIB for the sink.
#include "gif_core.h"

#include <string.h>

#include "gif_lzw.h"
#include "picture_dib.h"

namespace {

constexpr uint8_t kExtension = '!', kImage = ',', kTrailer = ';';

struct GifDecoder {
  KvGifInput in{};
  RGBQUAD global[256]{};
  uint32_t global_count = 0;
  int32_t transparent = -1;
  uint32_t delay = 0;
  int32_t disposal = 0;
  int32_t loop_count = -1;
  KVSTG_POOL* pool = nullptr;
  KVSTG_SUBPOOL* subpool = nullptr;

  size_t left() const { return (size_t)(in.end - in.next); }
  bool take(void* out, size_t n) {
    if (left() < n) return false;
    memcpy(out, in.next, n);
    in.next += n;
    return true;
  }
  int byte() { return in.next < in.end ? *in.next++ : -1; }
  // A colour table of n entries as DIB colours.
  bool colours(RGBQUAD* out, uint32_t n) {
    if (left() < 3 * (size_t)n) return false;
    for (uint32_t i = 0; i < n; ++i, in.next += 3) out[i] = RGBQUAD{in.next[2], in.next[1], in.next[0], 0};
    return true;
  }
  // The next sub-block into buf: its length, 0 at the end of the blocks or
  // of the data.
  uint32_t block(uint8_t* buf) {
    const int n = byte();
    if (n <= 0) return 0;
    const uint32_t got = (uint32_t)n < left() ? (uint32_t)n : (uint32_t)left();
    memcpy(buf, in.next, got);
    in.next += got;
    if (got < (uint32_t)n) return 0;
    return got;
  }
  void extension(int label);
  int32_t image(bool first, bool* keep, KV_GIF_IMAGE* out);
};

void GifDecoder::extension(int label) {
  uint8_t buf[256];
  uint32_t n = block(buf);
  if (label == 0xF9 && n >= 4) {
    disposal = (buf[0] >> 2) & 7;
    delay = (uint32_t)buf[1] | (uint32_t)buf[2] << 8;
    if (buf[0] & 1) transparent = buf[3];
  } else if (label == 0xFF && n == 11 && memcmp(buf, "NETSCAPE2.0", 11) == 0) {
    n = block(buf);
    if (n == 3 && buf[0] == 1) loop_count = (int32_t)((uint32_t)buf[1] | (uint32_t)buf[2] << 8);
  }
  if (n) kv_gif_skip_blocks(&in);
}

// One image after its separator: 1 read (into *out when *keep), 0 a fault
// that ends the decode.
int32_t GifDecoder::image(bool first, bool* keep, KV_GIF_IMAGE* out) {
  uint8_t d[9];
  if (!take(d, sizeof d)) return 0;
  const int32_t left_ = d[0] | d[1] << 8, top = d[2] | d[3] << 8, width = d[4] | d[5] << 8,
                height = d[6] | d[7] << 8;
  const uint8_t packed = d[8];
  RGBQUAD local[256];
  const uint32_t local_count = packed & 0x80 ? 1u << ((packed & 7) + 1) : 0;
  if (local_count && !colours(local, local_count)) return 0;
  *keep = width > 0 && height > 0;
  if (!*keep) {
    // Nothing to show: a first image fails, a later one is passed over.
    if (first) return 0;
    kv_gif_lzw_decode(&in, nullptr, 0, 0, 0, false);
    return 1;
  }
  const uint32_t stride = ((uint32_t)width + 3) & ~3u;
  const uint64_t bytes = (uint64_t)stride * (uint64_t)height;
  if (bytes > kKvMaxDibBytes) return 0;
  auto* header = (BITMAPINFOHEADER*)kvstg_alc(pool, KV_GIF_HEADER_SIZE, subpool);
  if (!header) return 0;
  BYTE* bits = (BYTE*)kvstg_alc(pool, (DWORD)bytes, subpool);
  if (!bits) {
    kvstg_fee(pool, header);
    return 0;
  }
  const uint32_t used = local_count ? local_count : global_count;
  memset(header, 0, KV_GIF_HEADER_SIZE);
  *header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 8, BI_RGB, (DWORD)bytes, 0, 0, used, 0};
  memcpy(header + 1, local_count ? local : global, used * sizeof(RGBQUAD));
  // Rows the data leaves out show the transparent index, or index 0.
  memset(bits, transparent >= 0 ? transparent : 0, (size_t)bytes);
  kv_gif_lzw_decode(&in, bits, width, height, stride, (packed & 0x40) != 0);
  *out = KV_GIF_IMAGE{delay, left_, top, width, height, transparent, disposal, loop_count, header, bits};
  return 1;
}

}  // namespace

int32_t kv_gif_read(KVSTG_POOL* pool, KVSTG_SUBPOOL* subpool, const void* data, uint32_t size, int32_t every_image,
                    KV_GIF_SINK sink, void* context) {
  if (!data || size < 13 || !sink) return 0;
  const auto* p = (const uint8_t*)data;
  if (memcmp(p, "GIF", 3) != 0 || (memcmp(p + 3, "87a", 3) != 0 && memcmp(p + 3, "89a", 3) != 0)) return 0;
  GifDecoder g;
  g.in = KvGifInput{p + 13, p + size};
  g.pool = pool;
  g.subpool = subpool;
  const uint8_t packed = p[10];
  g.global_count = 2u << (packed & 7);
  if ((packed & 0x80) && !g.colours(g.global, g.global_count)) return 0;
  int c = g.byte();
  if (c == kTrailer) return 0;
  for (bool first = true;; first = false) {
    if (!first && !every_image) return 1;
    while (c == kExtension) {
      const int label = g.byte();
      if (label == kTrailer) return !first;
      g.extension(label);
      c = g.byte();
    }
    if (c == kTrailer) return !first;
    if (c != kImage) return 0;
    bool keep = false;
    KV_GIF_IMAGE image;
    if (!g.image(first, &keep, &image)) return 0;
    if (keep && !sink(context, &image)) return 0;
    c = g.byte();
    if (c == kTrailer) return 1;
  }
}
