// JPEG pictures over the bytes: the JPEG library decodes them into a
// bottom-up DIB suited to a device of the given colours. No GDI.
#ifndef KV_JPEG_GLUE_H
#define KV_JPEG_GLUE_H

#include <stdint.h>

#include "kvstg.h"
#include "windows.h"

// Told the library's message when it gives up on the data (and when it
// emits a trace message of level 0); the caller shows it.
typedef void (*KV_JPEG_REPORT)(void* context, const char* text);

// The device a decode is for: its colour count (-1: more than 256; 2 counts
// as more) and whether it has a palette. 256-colour palette devices get 8
// bits a pixel with the 200 colours best for the picture, 16-colour devices
// 4 bits with the 16 standard colours, the others 24 bits.
typedef struct KV_JPEG_DEVICE {
  int32_t colours;
  int32_t palette;
} KV_JPEG_DEVICE;

// The DIB of the JPEG in data: *header (the 40-byte header and 256
// colours) and *bits, pool blocks, and 1; or 0 with nothing allocated.
// Data without the start-of-image marker, a picture of four components
// (CMYK, YCCK) and one too big to show fail without a report.
int32_t kv_jpeg_read(KVSTG_POOL* pool, KVSTG_SUBPOOL* subpool, const void* data, uint32_t size,
                     KV_JPEG_DEVICE device, KV_JPEG_REPORT report, void* context, BITMAPINFOHEADER** header,
                     BYTE** bits);

#endif
