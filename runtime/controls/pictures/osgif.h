/* GIF pictures: the decoder into picture records. */
#ifndef KV_OSGIF_H
#define KV_OSGIF_H

#include <stdint.h>

#include "kvstg.h"
#include "controls/api/ospicture.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Decodes the GIF in data into the record (its flags read and changed):
 * the first image's DIB, palette, device bitmap, size, delay and loop count,
 * and with OS_IMAGE_ANIMATE every further image as a frame. 1 when at least
 * the first image was decoded and the file held no fault between its
 * blocks; else 0, with the record as it was. */
KVEXPORT int32_t KVAPI osGifDecode(KVSTG_POOL* pool, KVSTG_SUBPOOL* subpool, HDC dc, const void* data, uint32_t size,
                                   OS_IMAGE* image);

#ifdef __cplusplus
}
#endif

#endif
