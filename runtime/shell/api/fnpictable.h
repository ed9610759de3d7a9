/* What the window controls reach of the window layer's pictures and
 * toolbars: the stock picture names, the reference-counted picture cache,
 * the toolbar manager's item size, its button painter and the fields and
 * item calls its drop-downs use. The window layer installs its entries;
 * until it does, each answers none (no names, no pictures, no windows,
 * sizes 0, states and colours -1) and draws or changes nothing. */
#ifndef KV_FNPICTABLE_H
#define KV_FNPICTABLE_H

#include <stdint.h>

#include "kvapi.h"
#include "kvstg.h"
#include "windows.h"

KV_BEGIN_C

typedef struct FN_TOOLBAR FN_TOOLBAR;
typedef struct FN_TOOLITEM FN_TOOLITEM;

typedef struct FN_PICTURE_TABLE {
  /* Stock picture n (from 0), or none after the last. */
  const char*(KVAPI* bitmap_name)(int32_t n);
  /* A bitmap of the picture named from the cache, or none. */
  HBITMAP(KVAPI* create_bitmap)(void* cache, HWND window, const char* name);
  /* Releases one reference of a bitmap of the cache. */
  void(KVAPI* destroy_bitmap)(void* cache, HBITMAP bitmap);
  /* The item width in the low 16 bits, the height in the high 16 bits. */
  uint32_t(KVAPI* item_extents)(FN_TOOLBAR* toolbar);
  /* A button drawn at x, y of the device context as the toolbar draws
   * one: its pressed (1) or normal (0) face with the picture (or none) at
   * the image offset inside it, one pixel further right and down when
   * pressed. */
  void(KVAPI* draw_button)(FN_TOOLBAR* toolbar, HDC dc, int32_t x, int32_t y, HBITMAP picture, int32_t pressed);

  /* Toolbar drop-downs. The open drop-down's holder window recorded (none
   * when it closes). */
  void(KVAPI* set_drop_down)(FN_TOOLBAR* toolbar, HWND holder);
  /* Fields: the tooltip window, the pattern brush of checked buttons, the
   * frame window's menu, the command-state window (asked with WM_USER + 53)
   * and the pool with its sub-pool. */
  HWND(KVAPI* tips_control)(FN_TOOLBAR* toolbar);
  HBRUSH(KVAPI* pattern_brush)(FN_TOOLBAR* toolbar);
  HMENU(KVAPI* frame_menu)(FN_TOOLBAR* toolbar);
  HWND(KVAPI* command_state_window)(FN_TOOLBAR* toolbar);
  KVSTG_POOL*(KVAPI* pool)(FN_TOOLBAR* toolbar, KVSTG_SUBPOOL** sub);
  /* The state of the first item of a command in a group of the window, -1
   * when there is none. */
  int32_t(KVAPI* item_get_state)(FN_TOOLBAR* toolbar, HWND group, uint16_t command);
  /* An item's colour value, -1 when there is none; its colour set. */
  int32_t(KVAPI* item_get_color)(FN_TOOLBAR* toolbar, HWND group, uint16_t item);
  void(KVAPI* item_set_color)(FN_TOOLBAR* toolbar, HWND group, uint16_t item, uint32_t colour);
  /* The drop-down item made to show a command: with a text, that command,
   * text and its stock picture; without, those of the group's item of the
   * command. */
  void(KVAPI* item_set_item)(FN_TOOLBAR* toolbar, HWND group, uint16_t item, uint16_t command, const char* text);
  void(KVAPI* item_set_state)(FN_TOOLBAR* toolbar, HWND group, uint16_t item, uint16_t state);
  /* The stock picture of a command loaded into an item record (the caller
   * deletes it), and one item painted at its rectangle (two scratch memory
   * device contexts). */
  void(KVAPI* item_load)(FN_TOOLBAR* toolbar, FN_TOOLITEM* item, uint16_t command);
  void(KVAPI* paint_item)(FN_TOOLBAR* toolbar, FN_TOOLITEM* item, HDC dc, HDC mem1, HDC mem2);
} FN_PICTURE_TABLE;

/* The table in force. */
const FN_PICTURE_TABLE* KVAPI FN_PictureTable(void);
/* Installs the window layer's table (kept by pointer); null puts back the
 * table whose entries answer none. */
void KVAPI FN_PictureTableSet(const FN_PICTURE_TABLE* table);

KV_END_C

#endif
