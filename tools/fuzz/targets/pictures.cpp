// Pictures in memory: the input as a caller's block made into picture
// records (at its own size, stretched, transparent), drawn, printed and
// destroyed, and loaded into a record of the caller's. A record that is
// made holds a picture; nothing made is left behind.
#include <stdlib.h>

#include <vector>

#include "../fuzz_target.h"
#include "kvstg.h"
#include "controls/api/ospicture.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so that a read past it shows.
  std::vector<uint8_t> copy(data, data + size);
  KVSTG_POOL* pool = kvstg_begin(0);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateBitmap(16, 16, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  for (uint32_t flags : {OS_IMAGE_NATURAL_SIZE, 0u, OS_IMAGE_TRANSPARENT | OS_IMAGE_NO_DIB}) {
    OS_IMAGE_DESC desc{};
    desc.pool = pool;
    desc.dc = dc;
    desc.flags = flags;
    desc.transparent = RGB(255, 0, 255);
    desc.width = 7;
    desc.height = 5;
    OS_IMAGE* image = osImageCreateMemory(&desc, copy.data(), static_cast<uint32_t>(size));
    if (!image) continue;
    if (!image->bitmap && !image->metafile) abort();
    osImageDraw(image, dc, 1, 2);
    osImagePrint(image, dc, 3, 1);
    osImageDestroy(image);
  }
  OS_IMAGE record{};
  if (osLoadPictureMemory(pool, nullptr, dc, copy.data(), &record, static_cast<uint32_t>(size))) {
    if (!record.bitmap || !record.dib_header || !record.dib_bits) abort();
    osPicturePrint(dc, 0, 0, 9, 9, record.dib_bits, record.dib_header);
    DeleteObject(record.bitmap);
    if (record.palette) DeleteObject(record.palette);
    kvstg_fee(pool, record.dib_bits);
    kvstg_fee(pool, record.dib_header);
  }
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  kvstg_end(pool);
  return 0;
}
