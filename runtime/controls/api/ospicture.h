/* Pictures: the picture records that bitmaps, metafiles, GIF and JPEG files
 * load into, their drawing and printing, window captures, and icons and
 * cursors of files and library entries. A name is a file path or the name
 * of an entry of one of the libraries of a null-terminated list. */
#ifndef KV_OSPICTURE_H
#define KV_OSPICTURE_H

#include <stdint.h>

#include "kvstg.h"
#include "oscheckbox.h"
#include "oscursor.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

struct obThis;

/* Flags of a picture record. */
#define OS_IMAGE_TRANSPARENT 0x80000000u /* drawn with the transparent colour left out */
#define OS_IMAGE_NATURAL_SIZE 0x20000000u /* the drawing size becomes the picture's own */
#define OS_IMAGE_NO_DIB 0x10000000u       /* the DIB is dropped once the device bitmap exists */
#define OS_IMAGE_METAFILE 0x08000000u     /* the picture is a metafile */
#define OS_IMAGE_ANIMATE 0x04000000u      /* every frame of a GIF is decoded */

/* Kinds of a picture record. */
#define OS_IMAGE_KIND_RASTER 0
#define OS_IMAGE_KIND_METAFILE 1

/* One further frame of an animated picture, chained in file order. */
typedef struct OS_IMAGE_FRAME {
  uint32_t delay; /* hundredths of a second */
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
  void* dib_bits;                 /* pool block */
  BITMAPINFOHEADER* dib_header;   /* pool block: header and colour table */
  HBITMAP bitmap;
  HBITMAP mask;                   /* monochrome, or none */
  HPALETTE palette;               /* or none */
  struct OS_IMAGE_FRAME* next;
} OS_IMAGE_FRAME;

/* The 18-byte header of a Windows metafile, field by field. */
typedef struct OS_METAHEADER {
  uint16_t type;
  uint16_t header_words;
  uint16_t version;
  uint32_t size_words;
  uint16_t objects;
  uint32_t max_record;
  uint16_t parameters;
} OS_METAHEADER;

/* The 22-byte header of a placeable metafile file, field by field. */
typedef struct OS_PLACEABLE_HEADER {
  uint32_t key; /* 0x9AC6CDD7 */
  uint16_t handle;
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
  uint16_t units_per_inch;
  uint32_t reserved;
  uint16_t checksum;
} OS_PLACEABLE_HEADER;

/* A metafile picture, owned by a picture record of the metafile kind. */
typedef struct OS_METAFILE {
  HMETAFILE metafile;
  OS_METAHEADER header;
  OS_PLACEABLE_HEADER placeable;
  int32_t is_placeable; /* 1 when the bounding box frames the picture */
  int32_t width;        /* natural size in pixels of the reference device */
  int32_t height;
} OS_METAFILE;

/* One picture, allocated from its pool; it owns everything it points to. */
typedef struct OS_IMAGE {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* subpool;
  uint32_t flags;
  COLORREF transparent;
  int32_t width; /* the size it is drawn and printed in */
  int32_t height;
  uint32_t user[2];
  int32_t natural_width;
  int32_t natural_height;
  void* dib_bits;
  BITMAPINFOHEADER* dib_header; /* 40-byte header, bit fields, colour table */
  HBITMAP bitmap;
  HPALETTE palette;
  OS_METAFILE* metafile;
  int16_t kind;
  uint32_t first_delay;
  uint32_t loop_count;
  uint32_t loops_done;
  HBITMAP background;
  OS_IMAGE_FRAME* frames;
  OS_IMAGE_FRAME* current;
} OS_IMAGE;

/* A caller's object that turns a picture name into a file path: it writes
 * the path into the buffer and answers non-negative, or answers negative. */
typedef struct OS_IMAGE_RESOLVER OS_IMAGE_RESOLVER;
typedef struct OS_IMAGE_RESOLVER_VTBL {
  int32_t(KVAPI* Resolve)(OS_IMAGE_RESOLVER* self, const char* name, char* buffer, int32_t length);
} OS_IMAGE_RESOLVER_VTBL;
struct OS_IMAGE_RESOLVER {
  const OS_IMAGE_RESOLVER_VTBL* vtbl;
};

/* What a caller asks a picture record to be made of; the caller owns it. */
typedef struct OS_IMAGE_DESC {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* subpool;
  HDC dc; /* the palette is realised in it, the device bitmap made for it */
  const char* name;
  char** library_list;
  uint32_t reserved;
  uint32_t flags;
  COLORREF transparent;
  struct obThis* runtime; /* the session whose library cache finds entries, or none */
  int32_t width;
  int32_t height;
  uint32_t user[2];
  OS_IMAGE_RESOLVER* resolver;
} OS_IMAGE_DESC;

/* Records. */
KVEXPORT OS_IMAGE* KVAPI osImageCreate(const OS_IMAGE_DESC* desc);
KVEXPORT OS_IMAGE* KVAPI osImageCreateMemory(const OS_IMAGE_DESC* desc, const void* data, uint32_t size);
KVEXPORT OS_IMAGE* KVAPI osImageCreateWindow(const OS_IMAGE_DESC* desc, HWND window);
KVEXPORT void KVAPI osImageDestroy(OS_IMAGE* image);
KVEXPORT int32_t KVAPI osImageDraw(OS_IMAGE* image, HDC dc, int32_t x, int32_t y);
KVEXPORT HPALETTE KVAPI osImagePalette(OS_IMAGE* image, HDC dc, int32_t unused);
KVEXPORT int32_t KVAPI osImagePrint(OS_IMAGE* image, HDC dc, int32_t x, int32_t y);

/* Loading into a record of the caller's. */
KVEXPORT int32_t KVAPI osLoadPicture(KVSTG_POOL* pool, KVSTG_SUBPOOL* subpool, HDC dc, const char* name,
                                     OS_IMAGE* image, char** library_list, int32_t unused1, int32_t unused2,
                                     int32_t unused3, struct obThis* runtime);
KVEXPORT int32_t KVAPI osLoadPictureMemory(KVSTG_POOL* pool, KVSTG_SUBPOOL* subpool, HDC dc, const void* data,
                                           OS_IMAGE* image, uint32_t size);

/* Bitmaps. */
KVEXPORT int32_t KVAPI osPictureDraw(HDC dc, HBITMAP bitmap, int32_t x, int32_t y, int32_t width, int32_t height);
KVEXPORT int32_t KVAPI osPicturePrint(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height,
                                      const void* bits, const BITMAPINFOHEADER* header);
KVEXPORT HBITMAP KVAPI osPictureSize(HDC dc, HBITMAP bitmap, int32_t width, int32_t height);
/* Inside the library: osPictureSize for the screen. */
HBITMAP KVAPI osStretchedBitmap(HBITMAP bitmap, int32_t width, int32_t height);

/* Check-box cells: cell is the column in the high 16 bits, the row in the low. */
KVEXPORT HBITMAP KVAPI osLoadCheckBoxBitmap(uint32_t cell, COLORREF background, int32_t own_style);

/* Metafile records. */
KVEXPORT int32_t KVAPI osImageMetaEnumProc(HDC dc, HANDLETABLE* table, METARECORD* record, int32_t objects,
                                           LPARAM data);

/* Icons and cursors. */
KVEXPORT HICON KVAPI osLoadIcon(KVSTG_POOL* pool, KVSTG_SUBPOOL* subpool, HWND window, const char* name,
                                int32_t show_errors, char** library_list);
KVEXPORT HICON KVAPI osLoadIconEx(KVSTG_POOL* pool, KVSTG_SUBPOOL* subpool, HWND window, const char* name,
                                  int32_t show_errors, char** library_list, int32_t width, int32_t height);

/* Animation of a record's frames. */
KVEXPORT int32_t KVAPI osAnimatedPictureReset(OS_IMAGE* image);
KVEXPORT int32_t KVAPI osAnimatedPictureTimer(OS_IMAGE* image, int32_t* delay);
KVEXPORT int32_t KVAPI osAnimatedPictureDraw(OS_IMAGE* image, HWND window, int32_t x, int32_t y);

#ifdef __cplusplus
}
#endif

#endif
