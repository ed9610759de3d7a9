// Picture library entries: the input stored as an entry of a library, then
// loaded as a picture through a library list and, when it loads, drawn
// plain and with a transparent colour; and loaded as a cursor and an icon.
#include <stdlib.h>

#include <string>

#include "../fuzz_target.h"
#include "kvstg.h"
#include "lmi.h"
#include "controls/api/ospicture.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  static const FuzzScratchFile file("pictures.kvl");
  static const std::string path = [] {
    KVSTG_POOL* pool = kvstg_begin(0);
    if (LMI_CreateLibrary(pool, file.path(), "pictures") != 0) abort();
    kvstg_end(pool);
    return std::string(file.path());
  }();
  KVSTG_POOL* pool = kvstg_begin(0);
  if (LMI_LIBRARY* lib = LMI_OpenLibrary(pool, path.c_str(), LM_MODE_UPDATE, 0)) {
    if (LMI_OpenEntry(lib, "p.bmp", LM_ENTRY_WRITE, nullptr) == 0) {
      LMI_WriteEntry(lib, data, static_cast<DWORD>(size));
      LMI_CloseEntry(lib);
    }
    LMI_CloseLibrary(lib);
  }
  char* list[] = {const_cast<char*>(path.c_str()), nullptr};
  HDC dc = CreateCompatibleDC(nullptr);
  OS_IMAGE_DESC desc{};
  desc.pool = pool;
  desc.dc = dc;
  desc.name = "p.bmp";
  desc.library_list = list;
  desc.flags = OS_IMAGE_NATURAL_SIZE | OS_IMAGE_TRANSPARENT;
  desc.transparent = RGB(255, 0, 255);
  if (OS_IMAGE* image = osImageCreate(&desc)) {
    osDrawTransparentBitmap(dc, image->bitmap, 0, 0, RGB(255, 0, 255));
    osImageDraw(image, dc, 0, 0);
    osImagePrint(image, dc, 0, 0);
    osImageDestroy(image);
  }
  if (HCURSOR c = osLoadCursor(pool, nullptr, nullptr, "p.bmp", 0, list)) DestroyCursor(c);
  if (HICON i = osLoadIconEx(pool, nullptr, nullptr, "p.bmp", 0, list, 16, 16)) {
    DrawIconEx(dc, 0, 0, i, 0, 0, 0, nullptr, DI_NORMAL);
    DestroyIcon(i);
  }
  DeleteDC(dc);
  kvstg_end(pool);
  return 0;
}
