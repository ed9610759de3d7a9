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

/* Inside the library: a new bitmap of the screen's format, the bitmap stretched colour on
 * colour to width x height; null when bitmap is none. */
HBITMAP KVAPI osStretchedBitmap(HBITMAP bitmap, int32_t width, int32_t height);
/* Draws the bitmap at (x, y) with the pixels of colour left out. */
KVEXPORT int32_t KVAPI osDrawTransparentBitmap(HDC dc, HBITMAP bitmap, int32_t x, int32_t y, COLORREF colour);

/* A picture to draw: what osImageCreate is asked for and makes. */
#define OS_IMAGE_ORIGINAL_SIZE 0x20000000u /* keep the picture's own size */
#define OS_IMAGE_WINDOW_LAYER 0x04000000u  /* set by every request of the window layer */
typedef struct OS_IMAGE_REQUEST {
  KVSTG_POOL* pool;
  HDC dc;
  const char* name;
  char** library_list;
  void* objmgr;
  uint32_t flags;
  int32_t width; /* the size to draw at unless OS_IMAGE_ORIGINAL_SIZE */
  int32_t height;
} OS_IMAGE_REQUEST;
#define OS_IMAGE_TRANSPARENT 0x80000000u /* draw with the transparent colour left out */
#define OS_IMAGE_ANIMATE 0x04000000u     /* decode every frame of a GIF */
struct OS_IMAGE_FRAME;
typedef struct OS_IMAGE {
  HBITMAP bitmap;
  int32_t width;
  int32_t height;
  int32_t has_transparent;
  COLORREF transparent;
  /* What the GIF and JPEG decoders fill: the pool of the DIB blocks, the
   * flags above, the picture's own size, its DIB and palette, and the
   * animation: the first image's delay (hundredths of a second), the loop
   * count (0 endless), the loops done, a copy of the first image, the
   * frames after the first and the one showing (none: the first image). */
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* subpool;
  uint32_t flags;
  int32_t natural_width;
  int32_t natural_height;
  void* dib_bits;
  BITMAPINFOHEADER* dib_header;
  HPALETTE palette;
  uint32_t first_delay;
  uint32_t loop_count;
  uint32_t loops_done;
  HBITMAP background;
  struct OS_IMAGE_FRAME* first_frame;
  struct OS_IMAGE_FRAME* current_frame;
} OS_IMAGE;

/* A new image, or null when the picture does not load. */
KVEXPORT OS_IMAGE* KVAPI osImageCreate(const OS_IMAGE_REQUEST* request);
/* The same from a picture file's bytes held in memory (the request's name,
 * library list and runtime context are not read). */
KVEXPORT OS_IMAGE* KVAPI osImageCreateMemory(const OS_IMAGE_REQUEST* request, const void* data, uint32_t size);
KVEXPORT void KVAPI osImageDestroy(OS_IMAGE* image);
KVEXPORT int32_t KVAPI osImageDraw(OS_IMAGE* image, HDC dc, int32_t x, int32_t y);
/* Where a captured image goes: the pool and sub-pool of its record, and
 * the size it is drawn at, in the target's device units. */
typedef struct OS_IMAGE_OUTPUT {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* subpool;
  int32_t width;
  int32_t height;
} OS_IMAGE_OUTPUT;
/* A new image of what the screen shows of the window (its whole rectangle,
 * after an update when it is visible), or of the whole screen for none, to
 * be drawn at the output's size; null when there is nothing to capture. */
KVEXPORT OS_IMAGE* KVAPI osImageCreateWindow(const OS_IMAGE_OUTPUT* output, HWND window);
/* Draws the image's bitmap stretched to the image's size at the device
 * position of a printer device context; 1 when drawn, else 0. */
KVEXPORT int32_t KVAPI osImagePrint(OS_IMAGE* image, HDC dc, int32_t x, int32_t y);
/* An animated picture (a GIF decoded with OS_IMAGE_ANIMATE) on a timer:
 * Reset answers 1 when it has frames to play; Timer answers 1 with the
 * milliseconds the showing image stays; Draw shows the next image in the
 * window at (x, y), 1 when it drew. Each answers 0 for a still picture or
 * one whose loops are done. */
KVEXPORT int32_t KVAPI osAnimatedPictureReset(OS_IMAGE* image);
KVEXPORT int32_t KVAPI osAnimatedPictureTimer(OS_IMAGE* image, int32_t* delay);
KVEXPORT int32_t KVAPI osAnimatedPictureDraw(OS_IMAGE* image, HWND window, int32_t x, int32_t y);

#ifdef __cplusplus
}
#endif

#endif
