// Picture files: the input written as a bitmap and a metafile file and
// loaded into picture records by name, and as an icon, cursor and animated
// cursor file loaded at the system's and at a small size; what loads is
// drawn and freed.
#include <stdlib.h>

#include "../fuzz_target.h"
#include "kvstg.h"
#include "controls/api/ospicture.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  static const FuzzScratchFile bmp("p.bmp"), wmf("p.wmf"), ico("p.ico"), cur("p.cur"), ani("p.ani");
  KVSTG_POOL* pool = kvstg_begin(0);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateBitmap(16, 16, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  for (const FuzzScratchFile* file : {&bmp, &wmf}) {
    OS_IMAGE_DESC desc{};
    desc.pool = pool;
    desc.dc = dc;
    desc.name = file->write(data, size);
    desc.flags = OS_IMAGE_NATURAL_SIZE;
    if (OS_IMAGE* image = osImageCreate(&desc)) {
      if (!image->bitmap && !image->metafile) abort();
      osImageDraw(image, dc, 0, 0);
      osImagePrint(image, dc, 0, 0);
      osImageDestroy(image);
    }
  }
  for (int cx : {32, 16})
    if (HICON i = osLoadIconEx(pool, nullptr, nullptr, ico.write(data, size), 0, nullptr, cx, cx)) {
      DrawIconEx(dc, 0, 0, i, 0, 0, 0, nullptr, DI_NORMAL);
      DestroyIcon(i);
    }
  for (const FuzzScratchFile* file : {&cur, &ani})
    if (HCURSOR c = osLoadCursor(pool, nullptr, nullptr, file->write(data, size), 0, nullptr)) {
      DrawIconEx(dc, 0, 0, c, 0, 0, 0, nullptr, DI_NORMAL);
      DestroyCursor(c);
    }
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  kvstg_end(pool);
  return 0;
}
