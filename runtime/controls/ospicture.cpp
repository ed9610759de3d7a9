// Pictures of files and library entries: BMP pictures as bitmaps (from
// the first library of the list that holds the name, else from the file),
// .cur and .ico files as cursors and icons.
// UNFINISHED: picture formats other than BMP, and cursors and icons kept as
// library entries, load nothing yet.
#include "ospicture.h"

#include <string.h>

#include <vector>

#include "picture_entry.h"

int32_t KVAPI osLoadPicture(KVSTG_POOL* pool, int32_t unused1, HDC dc, const char* name, OS_PICTURE_INFO* info,
                            char** library_list, int32_t unused2, int32_t unused3, int32_t unused4, void* objmgr) {
  if (!info || !name || !*name) return 0;
  memset(info, 0, sizeof *info);
  std::vector<BYTE> entry;
  if (kv_read_library_entry(pool, library_list, name, &entry))
    info->bitmap = kv_bitmap_of_bmp(entry.data(), (DWORD)entry.size());
  if (!info->bitmap) info->bitmap = (HBITMAP)LoadImageA(nullptr, name, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  return info->bitmap != nullptr;
}

HCURSOR KVAPI osLoadCursor(KVSTG_POOL* pool, int32_t unused1, HWND window, const char* name, int32_t unused2,
                           char** library_list) {
  if (!name || !*name) return nullptr;
  return (HCURSOR)LoadImageA(nullptr, name, IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE);
}

HICON KVAPI osLoadIconEx(KVSTG_POOL* pool, int32_t unused1, HWND window, const char* name, int32_t unused2,
                         char** library_list, int32_t width, int32_t height) {
  if (!name || !*name || width < 0 || height < 0) return nullptr;
  return (HICON)LoadImageA(nullptr, name, IMAGE_ICON, width, height, LR_LOADFROMFILE | LR_DEFAULTSIZE);
}

HICON KVAPI osLoadIcon(KVSTG_POOL* pool, int32_t unused1, HWND window, const char* name, int32_t unused2,
                       char** library_list) {
  return osLoadIconEx(pool, unused1, window, name, unused2, library_list, 0, 0);
}
