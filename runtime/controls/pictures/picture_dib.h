// Pictures as device-independent bitmaps: the byte sources the readers take
// them from, the Windows bitmap reader over those bytes, and the step that
// makes a DIB into a record's device bitmap and palette.
#ifndef KV_PICTURE_DIB_H
#define KV_PICTURE_DIB_H

#include <stddef.h>
#include <stdint.h>

#include "controls/api/ospicture.h"

// Bytes read in order from a file, a library entry or a memory block.
struct KvPicSource {
  virtual ~KvPicSource() = default;
  // Copies up to count bytes into to and answers how many it copied.
  virtual uint32_t read(void* to, uint32_t count) = 0;
};

// A memory block read from its start.
struct KvMemorySource final : KvPicSource {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  KvMemorySource(const void* d, size_t n) : data((const uint8_t*)d), size(n) {}
  uint32_t read(void* to, uint32_t count) override;
};

// A DIB in two pool blocks: header (40-byte info header, bit fields and
// colour table) and bits.
struct KvDib {
  BITMAPINFOHEADER* header = nullptr;
  void* bits = nullptr;
  uint32_t bits_size = 0;
};

// No picture's DIB may be larger.
constexpr uint64_t kKvMaxDibBytes = 256ull << 20;

// The bytes of the rows of a width x height picture of bpp bits a pixel, in
// 64 bits; the height counts without its sign.
uint64_t kv_dib_row_bytes(int64_t width, int64_t bpp);
uint64_t kv_dib_image_bytes(int64_t width, int64_t height, int64_t bpp);

// Entries of the colour table of a 40-byte header: its colour-used field,
// else 2, 16 or 256 for 1, 4 or 8 bits a pixel, else 0.
uint32_t kv_dib_colours(const BITMAPINFOHEADER* h);

// Reads a Windows bitmap file image from the source into pool blocks.
// whole: the source is a caller's memory block, which must hold the pixel
// data its file-size field names; otherwise (a file or library entry) a
// shorter stored size is accepted as its rules allow. False (nothing left
// allocated) when the bytes are no bitmap this system draws.
bool kv_bmp_read(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, KvPicSource* source, bool whole, KvDib* out);

// Frees both blocks of the DIB (either may be none).
void kv_dib_free(KVSTG_POOL* pool, KvDib* dib);

// The palette of a DIB: its colour table, the fixed 256-colour palette of a
// 24-bit DIB without one, else none.
HPALETTE kv_dib_palette(const BITMAPINFOHEADER* h);

// Makes the device bitmap and palette of the DIB for dc (the screen when dc
// is a metafile context) and fills the record: bitmap, palette, natural
// size, and the DIB blocks unless OS_IMAGE_NO_DIB drops them. False (the DIB
// freed) when no bitmap could be made.
bool kv_dib_to_image(HDC dc, KvDib* dib, OS_IMAGE* image);

#endif
