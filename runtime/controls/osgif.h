/* GIF pictures: the decoder into picture records and the frames of an
 * animated one. */
#ifndef KV_OSGIF_H
#define KV_OSGIF_H

#include <stdint.h>

#include "kvstg.h"
#include "ospicture.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One image of an animated GIF after the first, chained in file order. */
typedef struct OS_IMAGE_FRAME {
  uint32_t delay; /* hundredths of a second */
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
  void* dib_bits;               /* pool blocks */
  BITMAPINFOHEADER* dib_header;
  HBITMAP bitmap;
  HBITMAP mask;      /* monochrome, 1 where the frame is transparent; or none */
  HPALETTE palette;  /* or none: the record's */
  struct OS_IMAGE_FRAME* next;
} OS_IMAGE_FRAME;

/* Decodes the GIF in data into the zeroed fields of the record (its
 * flags read and changed); every frame with OS_IMAGE_ANIMATE. 1 when at
 * least the first image was decoded and the file held no fault between its
 * blocks, else 0; the record then may hold what was decoded. */
KVEXPORT int32_t KVAPI osGifDecode(KVSTG_POOL* pool, KVSTG_SUBPOOL* subpool, HDC dc, const void* data, uint32_t size,
                                   OS_IMAGE* image);

#ifdef __cplusplus
}
#endif

#endif
