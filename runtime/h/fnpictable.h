/* What the window controls read of the window layer's pictures and toolbar
 * look: the stock picture names, the reference-counted picture cache and
 * the toolbar manager's item size, button faces and image offset. The
 * window layer installs its entries; until it does, each answers none (no
 * names, no pictures, no faces, sizes 0). */
#ifndef KV_FNPICTABLE_H
#define KV_FNPICTABLE_H

#include <stdint.h>

#include "kvapi.h"
#include "windows.h"

KV_BEGIN_C

typedef struct FN_TOOLBAR FN_TOOLBAR;

typedef struct FN_PICTURE_TABLE {
  /* Stock picture n (from 0), or none after the last. */
  const char*(KVAPI* bitmap_name)(int32_t n);
  /* A bitmap of the picture named from the cache, or none. */
  HBITMAP(KVAPI* create_bitmap)(void* cache, HWND window, const char* name);
  /* Releases one reference of a bitmap of the cache. */
  void(KVAPI* destroy_bitmap)(void* cache, HBITMAP bitmap);
  /* The item width in the low 16 bits, the height in the high 16 bits. */
  uint32_t(KVAPI* item_extents)(FN_TOOLBAR* toolbar);
  /* The pressed (1) or normal (0) button face. */
  HBITMAP(KVAPI* button_face)(FN_TOOLBAR* toolbar, int32_t pressed);
  /* An image's offset inside a button: x in the low 16 bits, y in the high. */
  uint32_t(KVAPI* image_offset)(FN_TOOLBAR* toolbar);
} FN_PICTURE_TABLE;

/* The table in force. */
const FN_PICTURE_TABLE* KVAPI FN_PictureTable(void);
/* Installs the window layer's table (kept by pointer); null puts back the
 * table whose entries answer none. */
void KVAPI FN_PictureTableSet(const FN_PICTURE_TABLE* table);

KV_END_C

#endif
