// Pictures of library entries and files: BMP pictures as bitmaps, .cur
// and .ico pictures as cursors and icons, each from the first library of
// the list that holds the name, else from the file.
// UNFINISHED: picture formats other than BMP load nothing yet.
#include "ospicture.h"

#include <string.h>

#include <vector>

#include "kvplat_picture.h"
#include "picture_entry.h"

int32_t KVAPI osLoadPicture(KVSTG_POOL* pool, int32_t unused1, HDC dc, const char* name, OS_PICTURE_INFO* info,
                            char** library_list, int32_t unused2, int32_t unused3, int32_t unused4, void* objmgr) {
  if (!info || !name || !*name) return 0;
  memset(info, 0, sizeof *info);
  std::vector<BYTE> entry;
  if (kv_read_library_entry(pool, library_list, name, &entry))
    info->bitmap = kvplat_bitmap_of_bmp(entry.data(), (DWORD)entry.size());
  if (!info->bitmap) info->bitmap = (HBITMAP)LoadImageA(nullptr, name, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  return info->bitmap != nullptr;
}

namespace {

// An icon or cursor at width x height (0: the system's size).
HICON load_icon(KVSTG_POOL* pool, const char* name, char** library_list, bool icon, int width, int height) {
  if (!name || !*name || width < 0 || height < 0) return nullptr;
  std::vector<BYTE> entry;
  if (kv_read_library_entry(pool, library_list, name, &entry))
    if (HICON h = kvplat_icon_of_ico(entry.data(), (DWORD)entry.size(), icon, width, height)) return h;
  return (HICON)LoadImageA(nullptr, name, icon ? IMAGE_ICON : IMAGE_CURSOR, width, height,
                           LR_LOADFROMFILE | LR_DEFAULTSIZE);
}

}  // namespace

HCURSOR KVAPI osLoadCursor(KVSTG_POOL* pool, int32_t unused1, HWND window, const char* name, int32_t unused2,
                           char** library_list) {
  return load_icon(pool, name, library_list, false, 0, 0);
}

HICON KVAPI osLoadIconEx(KVSTG_POOL* pool, int32_t unused1, HWND window, const char* name, int32_t unused2,
                         char** library_list, int32_t width, int32_t height) {
  return load_icon(pool, name, library_list, true, width, height);
}

HICON KVAPI osLoadIcon(KVSTG_POOL* pool, int32_t unused1, HWND window, const char* name, int32_t unused2,
                       char** library_list) {
  return osLoadIconEx(pool, unused1, window, name, unused2, library_list, 0, 0);
}
