// The icon and cursor reader alone, over the input as an icon and as a
// cursor file at the system's and a small size: an image it accepts lies
// inside the input and its planes are of the size it names.
#include <stdlib.h>

#include <vector>

#include "../fuzz_target.h"
#include "picture_dib.h"
#include "picture_icon.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  for (bool cursor : {false, true})
    for (int cx : {32, 16, 0}) {
      KvIconImage image;
      if (kv_icon_read(copy.data(), size, cursor, cx, cx, &image) != kKvIconOk) continue;
      const auto* h = (const BITMAPINFOHEADER*)image.dib_header.data();
      const uint64_t bits = kv_dib_image_bytes(image.width, image.height, h->biBitCount);
      if (image.xor_bits < copy.data() || image.xor_bits + bits > copy.data() + size) abort();
      const size_t plane = (size_t)((image.width + 15) / 16 * 2) * (size_t)image.height;
      if (image.and_plane.size() != plane || (image.mono && image.xor_plane.size() != plane)) abort();
    }
  return 0;
}
