/* Image lists of the runtime's controls: images of one size side by side
 * in one bitmap of the screen's format, with a monochrome mask (1:
 * transparent) when made with KVILC_MASK. A list is known by its handle
 * while it lives; a null or unknown handle makes every operation answer its
 * failure value. */
#ifndef KV_KVIMAGELIST_H
#define KV_KVIMAGELIST_H

#include <stdint.h>

#include "kvapi.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KVIMAGELIST KVIMAGELIST;
typedef KVIMAGELIST* KV_IMAGELIST;

/* Creation flags: a mask, and the colour depth of the images (ignored:
 * the images take the screen's format). */
#define KVILC_MASK 0x0001
#define KVILC_COLOR8 0x0008
#define KVILC_COLOR16 0x0010
#define KVILC_COLOR24 0x0018
#define KVILC_COLOR32 0x0020
/* Drawing styles; bits 8 to 11 name an overlay (1 to 4). */
#define KVILD_NORMAL 0
#define KVILD_TRANSPARENT 0x0001
#define KVILD_BLEND25 0x0002
#define KVILD_FOCUS 0x0002
#define KVILD_BLEND50 0x0004
#define KVILD_SELECTED 0x0004
#define KVILD_MASK 0x0010
#define KVILD_IMAGE 0x0020
#define KVILD_OVERLAYMASK 0x0F00
#define KVINDEXTOOVERLAYMASK(i) ((i) << 8)
/* Colours: none, and the list's (or the highlight) colour. */
#define KVCLR_NONE 0xFFFFFFFFu
#define KVCLR_DEFAULT 0xFF000000u
/* Resource types of KVImageList_LoadImage. */
#define KVIMAGE_BITMAP 0
#define KVIMAGE_ICON 1
#define KVIMAGE_CURSOR 2

typedef struct KVIMAGEINFO {
  HBITMAP hbmImage;
  HBITMAP hbmMask;
  int32_t Unused1;
  int32_t Unused2;
  RECT rcImage;
} KVIMAGEINFO;

/* A list of images width x height (none below 1), room for initial images,
 * growing by growth (at least 1) when full. */
KVEXPORT KV_IMAGELIST KVAPI KVImageList_Create(int32_t width, int32_t height, uint32_t flags, int32_t initial,
                                               int32_t growth);
/* 1, also for a null list. */
KVEXPORT int32_t KVAPI KVImageList_Destroy(KV_IMAGELIST list);
KVEXPORT int32_t KVAPI KVImageList_GetImageCount(KV_IMAGELIST list);
/* Appends the bitmap's images (its width in image widths), with the mask
 * bitmap's transparency (none: opaque); the first new index, or -1. */
KVEXPORT int32_t KVAPI KVImageList_Add(KV_IMAGELIST list, HBITMAP bitmap, HBITMAP mask);
/* The same, the pixels of the mask colour transparent. */
KVEXPORT int32_t KVAPI KVImageList_AddMasked(KV_IMAGELIST list, HBITMAP bitmap, COLORREF mask_colour);
/* Copies the bitmap (and mask) over image index and those after it. */
KVEXPORT int32_t KVAPI KVImageList_Replace(KV_IMAGELIST list, int32_t index, HBITMAP bitmap, HBITMAP mask);
/* index -1 appends the icon at the list's size, another index replaces
 * that image; the index, or -1. */
KVEXPORT int32_t KVAPI KVImageList_ReplaceIcon(KV_IMAGELIST list, int32_t index, HICON icon);
/* The transparent pixels of masked images take the colour (KVCLR_NONE:
 * black); the previous colour. */
KVEXPORT COLORREF KVAPI KVImageList_SetBkColor(KV_IMAGELIST list, COLORREF colour);
KVEXPORT COLORREF KVAPI KVImageList_GetBkColor(KV_IMAGELIST list);
/* Image index becomes overlay 1 to 4; 0 for another number or index. */
KVEXPORT int32_t KVAPI KVImageList_SetOverlayImage(KV_IMAGELIST list, int32_t index, int32_t overlay);
/* Draws image index (0 for one the list does not hold). */
KVEXPORT int32_t KVAPI KVImageList_Draw(KV_IMAGELIST list, int32_t index, HDC dc, int32_t x, int32_t y,
                                        uint32_t style);
/* width and height below 1 or above the image's mean the whole image;
 * colours KVCLR_DEFAULT take the list's background and the highlight. */
KVEXPORT int32_t KVAPI KVImageList_DrawEx(KV_IMAGELIST list, int32_t index, HDC dc, int32_t x, int32_t y,
                                          int32_t width, int32_t height, COLORREF background, COLORREF foreground,
                                          uint32_t style);
/* index -1 removes every image; 0 for an index the list does not hold. */
KVEXPORT int32_t KVAPI KVImageList_Remove(KV_IMAGELIST list, int32_t index);
/* A new icon of the system icon size (at most the image's) of the image. */
KVEXPORT HICON KVAPI KVImageList_GetIcon(KV_IMAGELIST list, int32_t index, uint32_t style);
KVEXPORT int32_t KVAPI KVImageList_GetIconSize(KV_IMAGELIST list, int32_t* width, int32_t* height);
/* Empties the list and gives it images of the new size (none below 1). */
KVEXPORT int32_t KVAPI KVImageList_SetIconSize(KV_IMAGELIST list, int32_t width, int32_t height);
/* A new list from a bitmap (type KVIMAGE_BITMAP: images width wide, the
 * mask colour transparent unless KVCLR_NONE), an icon or a cursor resource;
 * the load flags are not used. */
KVEXPORT KV_IMAGELIST KVAPI KVImageList_LoadImage(HINSTANCE module, LPCSTR name, int32_t width, int32_t growth,
                                                  COLORREF mask_colour, uint32_t type, uint32_t flags);
KVEXPORT int32_t KVAPI KVImageList_GetImageInfo(KV_IMAGELIST list, int32_t index, KVIMAGEINFO* info);
/* A new masked list of one image: image 1 with image 2 drawn over it at
 * (dx, dy) from its corner (a negative offset moves image 1 instead). */
KVEXPORT KV_IMAGELIST KVAPI KVImageList_Merge(KV_IMAGELIST list1, int32_t index1, KV_IMAGELIST list2,
                                              int32_t index2, int32_t dx, int32_t dy);

/* The drag image: a copy of one image with its hot spot, shown over a
 * window (window coordinates, frame included; null: the screen) with the
 * hot spot at the point given; what it covers comes back when it moves or
 * is hidden. One drag at a time. */
KVEXPORT int32_t KVAPI KVImageList_BeginDrag(KV_IMAGELIST list, int32_t index, int32_t hot_x, int32_t hot_y);
/* 1 when a drag ran. */
KVEXPORT int32_t KVAPI KVImageList_EndDrag(void);
KVEXPORT int32_t KVAPI KVImageList_DragEnter(HWND window, int32_t x, int32_t y);
KVEXPORT int32_t KVAPI KVImageList_DragLeave(HWND window);
/* Moves a shown drag image; answers 0. */
KVEXPORT int32_t KVAPI KVImageList_DragMove(int32_t x, int32_t y);
KVEXPORT int32_t KVAPI KVImageList_DragShowNolock(int32_t show);
/* Merges image index of list into the drag image at (dx, dy) from the first
 * drag image's corner; answers 0. */
KVEXPORT int32_t KVAPI KVImageList_SetDragCursorImage(KV_IMAGELIST list, int32_t index, int32_t dx, int32_t dy);
/* The drag image's list (null without a drag), its corner and hot spot. */
KVEXPORT KV_IMAGELIST KVAPI KVImageList_GetDragImage(POINT* at, POINT* hot_spot);

#ifdef __cplusplus
}
#endif

#endif
