/* Pictures of files for the window layer: bitmaps, cursors and icons. The
 * pool, window and library-list arguments are those of the callers'
 * interface; a name is a file's. */
#ifndef KV_OSPICTURE_H
#define KV_OSPICTURE_H

#include <stdint.h>

#include "kvstg.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A loaded picture: its bitmap, its transparent colour when it has one, and
 * two buffers and a palette the caller frees (null when none). */
typedef struct OS_PICTURE_INFO {
  HBITMAP bitmap;
  int32_t has_transparent;
  COLORREF transparent;
  void* buffer1;
  void* buffer2;
  HPALETTE palette;
} OS_PICTURE_INFO;

/* Non-zero when the picture loaded into *info. */
KVEXPORT int32_t KVAPI osLoadPicture(KVSTG_POOL* pool, int32_t unused1, HDC dc, const char* name,
                                     OS_PICTURE_INFO* info, char** library_list, int32_t unused2,
                                     int32_t unused3, int32_t unused4, void* objmgr);
KVEXPORT HCURSOR KVAPI osLoadCursor(KVSTG_POOL* pool, int32_t unused1, HWND window, const char* name,
                                    int32_t unused2, char** library_list);
KVEXPORT HICON KVAPI osLoadIcon(KVSTG_POOL* pool, int32_t unused1, HWND window, const char* name,
                                int32_t unused2, char** library_list);
KVEXPORT HICON KVAPI osLoadIconEx(KVSTG_POOL* pool, int32_t unused1, HWND window, const char* name,
                                  int32_t unused2, char** library_list, int32_t width, int32_t height);

#ifdef __cplusplus
}
#endif

#endif
