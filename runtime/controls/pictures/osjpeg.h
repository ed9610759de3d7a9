/* JPEG pictures: the decoder into picture records. */
#ifndef KV_OSJPEG_H
#define KV_OSJPEG_H

#include <stdint.h>

#include "kvstg.h"
#include "controls/api/ospicture.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Decodes the JPEG in data into the record for the device context: 24 bits
 * a pixel on true-colour and monochrome devices, 8 bits with 200 colours on
 * palette devices, 4 bits with the 16 standard colours on 16-colour ones.
 * Fills the record's own size, DIB, palette and device bitmap; 1, or 0 when
 * the picture does not decode (a message box says why when the JPEG library
 * gave up on the data). */
KVEXPORT int32_t KVAPI osJpegDecode(KVSTG_POOL* pool, KVSTG_SUBPOOL* subpool, HDC dc, const void* data,
                                    uint32_t size, OS_IMAGE* image);

#ifdef __cplusplus
}
#endif

#endif
