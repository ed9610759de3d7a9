// Images of GIF and JPEG pictures: the records their decoders fill, made
// from bytes or from a file or library entry named for its kind.
#ifndef KV_GIF_IMAGE_H
#define KV_GIF_IMAGE_H

#include "ospicture.h"

#define KV_CODED_GIF 1u
#define KV_CODED_JPEG 2u
// A new image of the picture in data, tried as GIF and then as JPEG as the
// kinds say; null when it is neither.
OS_IMAGE* kv_image_of_coded(const OS_IMAGE_REQUEST* request, const void* data, uint32_t size, uint32_t kinds);
// The same of the library entry or the file the request names, as GIF when
// its extension is "gif", as JPEG for "jpg" and "jpeg" (any case); null for
// other names.
OS_IMAGE* kv_image_of_coded_file(const OS_IMAGE_REQUEST* request);
// Releases what the decoders put into the image: frames, the background
// bitmap, the DIB and the palette (not the bitmap or the record).
void kv_image_free_decoded(OS_IMAGE* image);

#endif
