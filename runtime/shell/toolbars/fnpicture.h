/* The session's picture cache: bitmaps, cursors, icons and small icons
 * named by text (a stock name ending in "!", or a file), brushes of brush
 * values and fonts of font descriptions, each loaded once per session and
 * counted by its holders; the stock name tables; script colours as RGB.
 * C is the session; "window" the window whose device context loads. */
#ifndef KV_FNPICTURE_H
#define KV_FNPICTURE_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The kinds of cache entries. */
enum {
  FN_RES_BITMAP = 1,
  FN_RES_BRUSH = 2,
  FN_RES_CURSOR = 3,
  FN_RES_FONT = 4,
  FN_RES_ICON = 5,
  FN_RES_SMALLICON = 6,
  FN_RES_BITMAP3D = 7 /* grey shades mapped to the 3-D colours; also bitmaps made of icons */
};

/* Bit 29 of a colour: transparent, for the callers that know it. */
#define FN_COLOR_TRANSPARENT 0x20000000u

/* One entry of the cache, in the session's pool. */
typedef struct FN_RESCACHE_ENTRY {
  int32_t kind;
  int32_t shared;        /* 1: the handle is not the cache's to destroy */
  void* handle;
  int32_t references;
  uint32_t transparent;  /* bitmaps: the transparent colour with bit 29, or 0 */
  void* key;             /* owned name or font description; a brush's value */
} FN_RESCACHE_ENTRY;

/* One entry of a stock name table. */
typedef struct FN_RESTABLE_ENTRY {
  const char* name;
  int32_t id;
} FN_RESTABLE_ENTRY;

OBEXPORT HBITMAP OBAPI FN_ResCreateBitmap(struct obThis* C, HWND window, const char* name);
OBEXPORT HBITMAP OBAPI FN_ResCreateBitmap3D(struct obThis* C, HWND window, const char* name);
OBEXPORT HBRUSH OBAPI FN_ResCacheBrush(struct obThis* C, uint32_t brush);
OBEXPORT HCURSOR OBAPI FN_ResCacheCursor(struct obThis* C, HWND window, const char* name);
OBEXPORT HICON OBAPI FN_ResCacheIcon(struct obThis* C, HWND window, const char* name);
OBEXPORT HICON OBAPI FN_ResCacheSmallIcon(struct obThis* C, HWND window, const char* name);
/* The small icon of the name (else its icon) on the button face, as a new
 * 3-D bitmap entry under the name; 0 when neither loads. */
OBEXPORT HBITMAP OBAPI FN_ResCreateBitmapFromIcon(struct obThis* C, HWND window, const char* name, int32_t unused);
/* Adds the named picture to the image list (a new one, made at the size
 * asked or the picture's own and stored through out_list, when list is
 * null); width, height and mask (a script colour; bit 29: the bitmap's own
 * transparent colour) are read and written back; an object's fields from
 * first_field (width, height, mask) give them instead, and take a new
 * list's size. The new index plus one, or -1. */
OBEXPORT int32_t OBAPI FN_ImageListAddPicture(struct obThis* C, void* object, int32_t first_field, HWND window,
                                              const char* name, int32_t* width, int32_t* height, uint32_t* mask,
                                              void* list, void** out_list, void* unused);
/* The face name's suffix " CE", " CYR", " Greek" or " TUR" sets the
 * character set in *font itself; a negative height is in points. */
OBEXPORT HFONT OBAPI FN_ResCacheFont(struct obThis* C, LOGFONTA* font);
/* 1 when the handle was in the cache (one holder less), else 0. */
OBEXPORT int32_t OBAPI FN_ResRelease(struct obThis* C, void* handle);
OBEXPORT int32_t OBAPI FN_ResDestroy(struct obThis* C, void* handle);
/* The button shadow, face and highlight colours, to which 3-D pictures'
 * grey shades are mapped. */
void OBAPI FN_ResColors3D(COLORREF colours[3]);
/* A 3-D bitmap of the cache brought from the colours it is mapped to
 * (those of its loading or of the last call) to the present ones, once for
 * all its holders. 1 when the bitmap is the cache's (other kinds are left
 * as they are), 0 when it is not: the caller's own picture. */
int32_t OBAPI FN_ResRecolor3D(struct obThis* C, HBITMAP bitmap);
/* Every entry's handle destroyed, whatever its holders, and the cache
 * emptied: the end of the session's window layer. */
void OBAPI FN_ResCacheFree(struct obThis* C);
/* The cached transparent colour of a named bitmap (3-D kind when flag),
 * 0 when none is cached. */
OBEXPORT uint32_t OBAPI FN_ResBitmapTransparent(struct obThis* C, HWND window, const char* name, int32_t three_d);
OBEXPORT HICON OBAPI FN_ResCopyIcon(struct obThis* C, HWND window, HICON icon);
/* The entry of a kind and key, or null. */
OBEXPORT FN_RESCACHE_ENTRY* OBAPI FN_ResCacheFind(struct obThis* C, int32_t kind, const void* key);

/* The stock tables; names compared without regard to case. */
OBEXPORT int32_t OBAPI FN_ResGetBitmapID(const char* name);
OBEXPORT const char* OBAPI FN_ResGetBitmapName(int32_t index);
OBEXPORT int32_t OBAPI FN_ResGetIconID(const char* name);
OBEXPORT int32_t OBAPI FN_ResGetCursorID(const char* name);
OBEXPORT const FN_RESTABLE_ENTRY* OBAPI FN_ResGetBitmapTable(int32_t* count);
OBEXPORT const FN_RESTABLE_ENTRY* OBAPI FN_ResGetIconTable(int32_t* count);
OBEXPORT const FN_RESTABLE_ENTRY* OBAPI FN_ResGetCursorTable(int32_t* count);

/* A script colour value as RGB. */
OBEXPORT COLORREF OBAPI FN_ResolveColor(uint32_t color);

#ifdef __cplusplus
}
#endif

#endif
