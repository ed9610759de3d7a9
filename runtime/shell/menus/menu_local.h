// What the menu code's own files share.
#ifndef KV_MENU_LOCAL_H
#define KV_MENU_LOCAL_H

#include "shell/api/fnctldata.h"
#include "core/api/obthis.h"

// Puts the record's item at a position of the menu: its text, type and
// state, the record as item data, and its id or its submenu.
BOOL fn_menu_insert(HMENU menu, UINT position, const FN_MENUITEM* rec);

// The integer result of a menu method.
void fn_menu_return(obThis* C, int32_t answer);

// The item a WM_MENUSELECT of the window names: by command id, or by its
// submenu for a popup; null for a separator and a closed menu.
FN_MENUITEM* fn_menu_selected(obThis* C, HWND window, WPARAM wparam, LPARAM lparam);

// The object a method runs on, or null.
struct OB_OBJECT* fn_menu_current_object(obThis* C);

#endif
