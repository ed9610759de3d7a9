// GIF pictures: the input read image by image over the bytes, then decoded
// into an animated picture record for the screen, whose frames are played
// (scaled) and freed.
#include <vector>

#include "../fuzz_target.h"
#include "gif_core.h"
#include "kvstg.h"
#include "osgif.h"

namespace {

int32_t drop(void* context, KV_GIF_IMAGE* image) {
  kvstg_fee((KVSTG_POOL*)context, image->bits);
  kvstg_fee((KVSTG_POOL*)context, image->header);
  return 1;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so that a read past it shows.
  std::vector<BYTE> copy(data, data + size);
  KVSTG_POOL* pool = kvstg_begin(0);
  kv_gif_read(pool, nullptr, copy.data(), (uint32_t)size, 1, drop, pool);
  auto* image = (OS_IMAGE*)kvstg_alc(pool, sizeof(OS_IMAGE), nullptr);
  *image = OS_IMAGE{};
  image->pool = pool;
  image->flags = OS_IMAGE_ANIMATE;
  image->width = 7, image->height = 5;
  HDC screen = GetDC(nullptr);
  if (osGifDecode(pool, nullptr, screen, copy.data(), (uint32_t)size, image))
    for (int i = 0; i < 8 && osAnimatedPictureReset(image); ++i) {
      int32_t delay = 0;
      osAnimatedPictureTimer(image, &delay);
      osAnimatedPictureDraw(image, nullptr, 0, 0);
    }
  ReleaseDC(nullptr, screen);
  osImageDestroy(image);
  kvstg_end(pool);
  return 0;
}
