/* Menus and accelerators of script windows: menu bars and popup menus built
 * from trees of menu objects, one menu item record per item in the
 * session's active menu list, the accelerator table of a window from the
 * items' shortcuts, items shown, hidden, enabled and grayed in every menu
 * showing them, and the menu messages mapped back to the item objects'
 * events. C is the session. */
#ifndef KV_FNMENU_H
#define KV_FNMENU_H

#include <stdint.h>

#include "shell/api/fnctldata.h"
#include "shell/api/fnwindow.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Bits of a shortcut above its virtual key. */
#define FN_SHORTCUT_CTRL 256
#define FN_SHORTCUT_ALT 512
#define FN_SHORTCUT_SHIFT 1024

/* The data of one level of the recursive builder. */
typedef struct FN_MENUBUILD {
  FN_MENUITEM* record;       /* the cascading item whose items are built */
  HWND owner;
  HMENU command_menu;        /* the top-level menu (bar or popup root) */
  int32_t shift_right;       /* items marked shifttoright go last */
  FN_MENUITEM* parent;       /* the record the built ones link to */
} FN_MENUBUILD;

/* A record filled from its menu object (FN_FieldGetMN) freed with the item
 * objects of its submenu. */
OBEXPORT void OBAPI FN_MenuRecordFree(struct obThis* C, FN_MENUITEM* rec);

/* Building (the window's menu object comes from FN_WndGetMenuInst): a new
 * empty bar, a bar for an owner, a popup level, and a window's bar into its
 * creation packet, with the packet's record array freed again. */
OBEXPORT HMENU OBAPI FN_MenuCreateBar(struct obThis* C);
OBEXPORT HMENU OBAPI FN_MenuBarCreate(struct obThis* C, struct OB_OBJECT* menu, HWND owner);
OBEXPORT HMENU OBAPI FN_MenuBuildPopup(struct obThis* C, const FN_MENUBUILD* build);
OBEXPORT HMENU OBAPI FN_WndMenuCreate(struct obThis* C, FN_WNDCREATE* packet, struct OB_OBJECT* menu);
OBEXPORT void OBAPI FN_WndMenuFree(struct obThis* C, FN_WNDCREATE* packet);

/* The packet's records bound to the window, and the accelerator table of
 * their shortcuts (0 when none has a key). */
OBEXPORT HACCEL OBAPI FN_MenuAccelBuild(struct obThis* C, const FN_WNDCREATE* packet, HWND window);

/* One item in the menus showing it: the id (a popup item's position) to
 * address it by and the window whose bar shows it; enabled or grayed (1,
 * or -1 when the menu refused); shown or hidden; the positions of its
 * level counted again. */
OBEXPORT int32_t OBAPI FN_MenuItemPosition(struct obThis* C, const FN_MENUITEM* rec, HWND* window);
OBEXPORT int32_t OBAPI FN_MenuItemSetEnabled(struct obThis* C, FN_MENUITEM* rec, int32_t grayed);
OBEXPORT void OBAPI FN_MenuItemSetVisible(struct obThis* C, FN_MENUITEM* rec, int32_t visible);
OBEXPORT void OBAPI FN_MenuRenumber(struct obThis* C, FN_MENUITEM* rec);

/* A menu message of a window (command, selection, a popup's opening) run
 * as its item's event: 1 when an item was found, else 0. */
OBEXPORT int32_t OBAPI FN_MenuEvent(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* The micro-help text (microhelp) of the item's object, or null. */
OBEXPORT const char* OBAPI FN_MenuHelpText(struct obThis* C, const FN_MENUITEM* rec);

#ifdef __cplusplus
}
#endif

#endif
