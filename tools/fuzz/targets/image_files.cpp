// Image files: the input as a BMP file, as an .ico file and as a .cur file,
// each at its first size and at a size that makes it scaled; what loads is
// drawn and freed.
#include <vector>

#include "../fuzz_target.h"
#include "wingdi.h"
#include "wm_icons.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so that a read past it shows.
  std::vector<BYTE> copy(data, data + size);
  const DWORD n = static_cast<DWORD>(size);
  if (HBITMAP b = wm_bitmap_of_bmp(copy.data(), n)) DeleteObject(b);
  HDC dc = CreateCompatibleDC(nullptr);
  for (bool cursor : {false, true})
    for (int cx : {0, 16}) {
      if (IconRecord* r = wm_icon_of_ico(copy.data(), n, cursor, cx, cx)) {
        HICON h = wm_icon_add(r);
        DrawIconEx(dc, 0, 0, h, 0, 0, 0, nullptr, DI_NORMAL);
        DestroyIcon(h);
      }
    }
  DeleteDC(dc);
  return 0;
}
