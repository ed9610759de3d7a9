/* The toolbar drop-downs: a grid of command buttons ("ButtonDD32_70"), a
 * colour well of 28 swatches ("Well32_70") and a command palette read from
 * the registry ("CPalette32_70"). Each is a holder window, created with one
 * of the records below as its creation parameter, that makes a popup of
 * its own beside the toolbar item; a choice changes the item, tells the
 * item's group window and closes the drop-down. */
#ifndef KV_KVDROPDOWN_H
#define KV_KVDROPDOWN_H

#include <stdint.h>
#include <windows.h>

#include "kvapi.h"
#include "kvcontext.h"

KV_BEGIN_C

#define KV_BUTTONDD_CLASS "ButtonDD32_70"
#define KV_BUTTONDD_POPUP_CLASS "KVButtonDDChild70"
#define KV_WELL_CLASS "Well32_70"
#define KV_WELL_POPUP_CLASS "KVWellChild70"
#define KV_CPALETTE_CLASS "CPalette32_70"
#define KV_CPALETTE_POPUP_CLASS "KVCPaletteChild70"

typedef struct FN_TOOLBAR FN_TOOLBAR;
typedef struct FN_TOOLITEM FN_TOOLITEM;

/* Where the popup opens against the item. */
enum { KV_DD_LEFT = 1, KV_DD_ABOVE = 2, KV_DD_RIGHT = 3 /* any other value: below */ };

/* The well's notifications to the group window (WM_NOTIFY codes): the
 * query whose nonzero answer withdraws the none swatch, and the choice,
 * which carries the chosen colour value after the header. */
#define KV_WELLN_NONEQUERY ((UINT)-1000)
#define KV_WELLN_CHOSEN ((UINT)-1001)
typedef struct KV_NMWELL {
  NMHDR hdr;
  uint32_t colour;
} KV_NMWELL;

/* The command state the group window's toolbar manager is asked with:
 * wParam the command id, lParam a DWORD* preset to 0. */
#define KV_DD_COMMANDSTATE (WM_USER + 53)

#pragma pack(push, 1)
typedef struct DropDownCreateInfo {
  uint32_t count;
  uint32_t columns;   /* 0 counts as 1 */
  uint16_t* commands; /* used when items is null */
  FN_TOOLBAR* toolbar;
  HWND group;
  uint16_t item_id;
  HINSTANCE strings;     /* texts of command ids outside 600 to 1256 */
  HINSTANCE own_strings; /* texts of command ids 600 to 1256 */
  RECT item;             /* screen coordinates */
  uint16_t direction;
  FN_TOOLITEM** items; /* entries taken from toolbar items, or null */
} DropDownCreateInfo;

typedef struct WellCreateInfo {
  uint32_t colour; /* written by the well: the item's colour */
  FN_TOOLBAR* toolbar;
  HWND group;
  uint16_t item_id;
  RECT item;
  uint16_t direction;
} WellCreateInfo;

typedef struct PaletteCreateInfo {
  char text[10];
  FN_TOOLBAR* toolbar;
  HWND group;
  uint16_t item_id;
  RECT item;
  uint16_t direction;
  KvContext* context; /* hands out the registry service */
} PaletteCreateInfo;
#pragma pack(pop)

/* The classes' window procedures: holders and popups. */
KVEXPORT LRESULT KVAPI KVButtonDDProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT LRESULT KVAPI KVButtonDDChildProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT LRESULT KVAPI KVWellProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT LRESULT KVAPI KVWellChildProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

/* Registration of each pair under the runtime library's instance: 1 when
 * both classes were registered, else 0; unregistration answers 1. */
int KVAPI KVDropDown_Register(void);
int KVAPI KVDropDown_Unregister(void);
int KVAPI KVWell_Register(void);
int KVAPI KVWell_Unregister(void);
int KVAPI KVCPalette_Register(void);
int KVAPI KVCPalette_Unregister(void);

KV_END_C

#endif
