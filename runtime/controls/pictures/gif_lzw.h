// The raster data of one GIF image: variable-length LZW codes, least
// significant bit first, in data sub-blocks.
#ifndef KV_GIF_LZW_H
#define KV_GIF_LZW_H

#include <stdint.h>

// The input, moved on past what the raster data used.
struct KvGifInput {
  const uint8_t* next;
  const uint8_t* end;
};

// Decodes the raster data at in (the minimum code size byte and its
// sub-blocks) into the bottom-up DIB rows of bits (stride bytes a row) of
// a width x height image, in the four interlace passes when interlaced and
// height >= 9; with bits null the pixels are read and dropped. Rows the
// data does not reach keep what they held. Leaves in behind the zero-length
// sub-block that ends the data, or at the end of the input.
void kv_gif_lzw_decode(KvGifInput* in, uint8_t* bits, int32_t width, int32_t height, uint32_t stride, bool interlaced);

// Moves in past data sub-blocks up to and including the zero-length one.
void kv_gif_skip_blocks(KvGifInput* in);

#endif
