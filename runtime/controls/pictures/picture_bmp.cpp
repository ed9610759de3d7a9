// The Windows bitmap reader: a 14-byte file header ("BM", file size, the
// bits offset), the header block up to the bits (info header, bit fields,
// colour table), then the pixel data. Every count and size is checked
// against the bytes there before a block is made of it.
#include <string.h>

#include "picture_dib.h"

namespace {

uint32_t u32(const uint8_t* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t u16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

// Pool blocks freed on every way out unless released.
struct Block {
  KVSTG_POOL* pool;
  void* p = nullptr;
  explicit Block(KVSTG_POOL* pl) : pool(pl) {}
  ~Block() { kvstg_fee(pool, p); }
  void* release() {
    void* r = p;
    p = nullptr;
    return r;
  }
};

bool alloc(Block& b, KVSTG_SUBPOOL* sub, uint64_t size) {
  if (!size || size > kKvMaxDibBytes + 4096) return false;
  b.p = kvstg_alc(b.pool, (DWORD)size, sub);
  return b.p != nullptr;
}

bool bit_count_ok(uint32_t bpp, uint32_t compression) {
  switch (compression) {
    case BI_RGB: return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    case BI_RLE8: return bpp == 8;
    case BI_RLE4: return bpp == 4;
    case BI_BITFIELDS: return bpp == 16 || bpp == 32;
  }
  return false;
}

}  // namespace

uint32_t KvMemorySource::read(void* to, uint32_t count) {
  const size_t n = count < size - at ? count : size - at;
  if (n) memcpy(to, data + at, n);
  at += n;
  return (uint32_t)n;
}

uint64_t kv_dib_row_bytes(int64_t width, int64_t bpp) { return (uint64_t)((width * bpp + 31) / 32) * 4; }

uint64_t kv_dib_image_bytes(int64_t width, int64_t height, int64_t bpp) {
  return kv_dib_row_bytes(width, bpp) * (uint64_t)(height < 0 ? -height : height);
}

uint32_t kv_dib_colours(const BITMAPINFOHEADER* h) {
  if (h->biClrUsed) return h->biClrUsed;
  return h->biBitCount == 1 ? 2 : h->biBitCount == 4 ? 16 : h->biBitCount == 8 ? 256 : 0;
}

void kv_dib_free(KVSTG_POOL* pool, KvDib* dib) {
  kvstg_fee(pool, dib->header);
  kvstg_fee(pool, dib->bits);
  *dib = KvDib{};
}

bool kv_bmp_read(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, KvPicSource* source, bool whole, KvDib* out) {
  *out = KvDib{};
  uint8_t file[14];
  if (!pool || source->read(file, 14) != 14 || u16(file) != 19778) return false;
  const uint32_t file_size = u32(file + 2), offset = u32(file + 10);
  // The bits follow the header block directly.
  if (offset > 0xFFFF || offset < 14 + 12) return false;
  const uint32_t block_size = offset - 14;
  Block block(pool);
  if (!alloc(block, sub, block_size) || source->read(block.p, block_size) != block_size) return false;
  const uint8_t* b = (const uint8_t*)block.p;
  const uint32_t info_size = u32(b);
  if (info_size > block_size) return false;
  BITMAPINFOHEADER h{};
  uint32_t masks = 0, colours = 0;
  const uint8_t* table = nullptr;
  uint32_t entry = 4;
  if (info_size == 40) {
    memcpy(&h, b, 40);
    if (!bit_count_ok(h.biBitCount, h.biCompression) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1)
      return false;
    if (h.biHeight < 0 && (h.biCompression == BI_RLE4 || h.biCompression == BI_RLE8)) return false;
    masks = h.biCompression == BI_BITFIELDS ? 12 : 0;
    colours = kv_dib_colours(&h);
    if (colours > 256 || (h.biBitCount <= 8 && colours > 1u << h.biBitCount)) return false;
  } else if (info_size == 12) {
    const uint32_t bpp = u16(b + 10);
    if (u16(b + 4) == 0 || u16(b + 6) == 0 || u16(b + 8) != 1 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24))
      return false;
    h = BITMAPINFOHEADER{40, u16(b + 4), u16(b + 6), 1, (WORD)bpp, BI_RGB, 0, 0, 0, 0, 0};
    colours = bpp <= 8 ? 1u << bpp : 0;
    entry = 3;
  } else {
    return false;
  }
  if ((uint64_t)info_size + masks + (uint64_t)colours * entry > block_size) return false;
  table = b + info_size + masks;
  const uint64_t computed = kv_dib_image_bytes(h.biWidth, h.biHeight, h.biBitCount);
  if (computed > kKvMaxDibBytes) return false;

  // The header kept: 40 bytes, the bit fields, the colour table of 4-byte entries.
  const uint32_t header_size = 40 + masks + colours * 4;
  Block header(pool);
  if (!alloc(header, sub, header_size)) return false;
  uint8_t* hp = (uint8_t*)header.p;
  if (info_size == 40) {
    memcpy(hp, b, 40 + masks);
    memcpy(hp + 40 + masks, table, colours * 4);
  } else {
    memcpy(hp, &h, 40);
    for (uint32_t i = 0; i < colours; ++i) {
      memcpy(hp + 40 + i * 4, table + i * 3, 3);
      hp[40 + i * 4 + 3] = 0;
    }
  }
  auto* kept = (BITMAPINFOHEADER*)hp;
  const bool rle = h.biCompression == BI_RLE4 || h.biCompression == BI_RLE8;
  const bool has_stored = file_size >= offset;
  const uint64_t stored = has_stored ? file_size - offset : 0;

  // How many bytes to read, and how many may do for it.
  uint64_t size = computed, enough = computed;
  if (info_size == 40) {
    if (whole) {
      size = enough = has_stored ? stored : computed;
    } else if (has_stored) {
      size = stored > computed ? stored : computed;
      enough = stored;
    }
    if (!whole && h.biCompression == BI_RGB) kept->biSizeImage = (DWORD)computed;
  }
  if (size > kKvMaxDibBytes || enough == 0) return false;
  // Uncompressed rows are kept whole however few the data gives: the tail
  // stays zero, so that nothing draws from beyond the block.
  const uint64_t room = rle ? size : (size > computed ? size : computed);
  Block bits(pool);
  if (!alloc(bits, sub, room)) return false;
  const uint32_t got = source->read(bits.p, (uint32_t)size);
  if (got != size && got != enough) return false;
  if (got < room) memset((uint8_t*)bits.p + got, 0, (size_t)(room - got));
  uint32_t kept_bits = (uint32_t)room;
  if (rle) {
    // Compressed data ends where the bytes end; the decoder reads no further.
    kept->biSizeImage = got;
    kept_bits = got;
    if (!got) return false;
  }
  out->header = (BITMAPINFOHEADER*)header.release();
  out->bits = bits.release();
  out->bits_size = kept_bits;
  return true;
}
