// Images of GIF and JPEG pictures: the records their decoders fill, made
// from bytes or from a file or library entry named for its kind.
#ifndef KV_GIF_IMAGE_H
#define KV_GIF_IMAGE_H

#include "ospicture.h"

// A new image of the GIF or JPEG picture in data, or null.
OS_IMAGE* kv_image_of_coded(const OS_IMAGE_REQUEST* request, const void* data, uint32_t size);
// The same of the library entry or the file the request names when its
// extension is "gif", "jpg" or "jpeg" (any case); null for other names.
OS_IMAGE* kv_image_of_coded_file(const OS_IMAGE_REQUEST* request);
// Releases what the decoders put into the image: frames, the background
// bitmap, the DIB and the palette (not the bitmap or the record).
void kv_image_free_decoded(OS_IMAGE* image);

#endif
