// The GIF reader over the bytes of a file: each image becomes a bottom-up
// 8-bit DIB in pool blocks, with its place, delay and transparency. No GDI.
#ifndef KV_GIF_CORE_H
#define KV_GIF_CORE_H

#include <stdint.h>

#include "kvstg.h"
#include "windows.h"

// The DIB header block of an image: the 40-byte header and 256 colours.
#define KV_GIF_HEADER_SIZE (sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD))

typedef struct KV_GIF_IMAGE {
  uint32_t delay;  // hundredths of a second, of the graphic control in force
  int32_t left, top, width, height;
  int32_t transparent;  // transparent index in force, -1 none
  int32_t disposal;
  int32_t loop_count;  // the application extension's count seen so far, -1 none
  BITMAPINFOHEADER* header;  // pool block of KV_GIF_HEADER_SIZE bytes
  BYTE* bits;                // pool block, rows of (width + 3) & ~3 bytes
} KV_GIF_IMAGE;

// Takes an image's blocks (the sink frees them); 0 ends the decode with failure.
typedef int32_t (*KV_GIF_SINK)(void* context, KV_GIF_IMAGE* image);

// Reads the GIF in data; hands the first image, and with every_image each
// further one with a size, to the sink in file order. 1 when the first
// image was handed over and the data held no fault between blocks, else 0
// (the sink may then already have taken images).
int32_t kv_gif_read(KVSTG_POOL* pool, KVSTG_SUBPOOL* subpool, const void* data, uint32_t size, int32_t every_image,
                    KV_GIF_SINK sink, void* context);

#endif
