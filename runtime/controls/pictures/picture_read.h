// The picture kinds and the decoders of kinds read from memory blocks.
#ifndef KV_PICTURE_READ_H
#define KV_PICTURE_READ_H

#include "controls/api/ospicture.h"

enum {
  kKvPictureUnknown = -1,
  kKvPictureBitmap = 0,
  kKvPictureMetafile = 1,
  kKvPictureGif = 6,
  kKvPictureJpeg = 7,
};

// A decoder of a whole picture block into a record: 1 when it loaded.
using KvDecoder = int32_t(KVAPI*)(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HDC dc, const void* data, uint32_t size,
                                  OS_IMAGE* image);
// The decoder of a kind, none for kinds without one.
KvDecoder kv_picture_decoder(int kind);

// A new zeroed record of the description's pool with its flags, transparent
// colour, drawing size and caller words; none without a pool or memory.
OS_IMAGE* kv_new_image(const OS_IMAGE_DESC* desc);

#endif
