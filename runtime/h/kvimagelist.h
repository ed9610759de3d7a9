/* Image lists of the runtime's controls: images of one size side by side
 * in one bitmap of the screen's format, with a monochrome mask (1:
 * transparent) when made with KVILC_MASK. */
#ifndef KV_KVIMAGELIST_H
#define KV_KVIMAGELIST_H

#include <stdint.h>

#include "kvapi.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KVIMAGELIST KVIMAGELIST;

/* Creation flags: a mask, and the colour depth of the images (ignored:
 * the images take the screen's format). */
#define KVILC_MASK 0x0001
#define KVILC_COLOR8 0x0008
#define KVILC_COLOR16 0x0010
#define KVILC_COLOR24 0x0018
#define KVILC_COLOR32 0x0020
/* Drawing styles. */
#define KVILD_NORMAL 0
#define KVILD_TRANSPARENT 1

KVEXPORT KVIMAGELIST* KVAPI KVImageList_Create(int32_t width, int32_t height, uint32_t flags, int32_t initial,
                                               int32_t growth);
KVEXPORT int32_t KVAPI KVImageList_Destroy(KVIMAGELIST* list);
/* index -1 removes every image. */
KVEXPORT int32_t KVAPI KVImageList_Remove(KVIMAGELIST* list, int32_t index);
/* Appends the bitmap's images (its width in image widths), the pixels of
 * the transparent colour masked; the first new index, or -1. */
KVEXPORT int32_t KVAPI KVImageList_AddMasked(KVIMAGELIST* list, HBITMAP bitmap, COLORREF transparent);
/* index -1 appends the icon at the list's size; its index, or -1. */
KVEXPORT int32_t KVAPI KVImageList_ReplaceIcon(KVIMAGELIST* list, int32_t index, HICON icon);
/* Both styles draw through the mask when the list has one (a list has no
 * background colour of its own); 0 for an index it does not hold. */
KVEXPORT int32_t KVAPI KVImageList_Draw(KVIMAGELIST* list, int32_t index, HDC dc, int32_t x, int32_t y,
                                        uint32_t style);
KVEXPORT int32_t KVAPI KVImageList_GetIconSize(KVIMAGELIST* list, int32_t* width, int32_t* height);

/* The drag image: a copy of one image with its hot spot, shown over a
 * window (window coordinates, frame included; null: the screen) with the
 * hot spot at the point given; what it covers comes back when it moves or
 * is hidden. One drag at a time. */
KVEXPORT int32_t KVAPI KVImageList_BeginDrag(KVIMAGELIST* list, int32_t index, int32_t hot_x, int32_t hot_y);
KVEXPORT int32_t KVAPI KVImageList_DragEnter(HWND window, int32_t x, int32_t y);
KVEXPORT int32_t KVAPI KVImageList_DragMove(int32_t x, int32_t y);
KVEXPORT int32_t KVAPI KVImageList_DragLeave(HWND window);
KVEXPORT int32_t KVAPI KVImageList_EndDrag(void);
/* The drag image's list (null without a drag), its point and hot spot. */
KVEXPORT KVIMAGELIST* KVAPI KVImageList_GetDragImage(POINT* at, POINT* hot_spot);
/* Merges image index of list into the drag image, its own hot spot on the
 * drag image's. */
KVEXPORT int32_t KVAPI KVImageList_SetDragCursorImage(KVIMAGELIST* list, int32_t index, int32_t hot_x, int32_t hot_y);

#ifdef __cplusplus
}
#endif

#endif
