// The choices of a drop-down item made from a cascading menu item: the
// buttons its submenu's items made in the same group.
#include "shell/api/fnactive.h"
#include "shell/api/fnctldata.h"
#include "shell/api/fntoolbar.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "toolbar_local.h"

namespace {

// The first button of the group made for the menu item object.
FN_TOOLITEM* button_of(FN_TOOLGROUP* g, const OB_OBJECT* o) {
  for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items))
    if (item->kind == FN_TI_BUTTON && item->menu_item == o) return item;
  return nullptr;
}

// Depth first: the submenu of each child before the child.
void link_submenu(obThis* C, FN_TOOLGROUP* g, FN_TOOLITEM* dd, OB_OBJECT* o) {
  const FN_MENUITEM* rec = FN_MenuFromHandle(C, o);
  if (!rec || !rec->items) return;
  for (OB_OBJECT** child = rec->items; *child; ++child) {
    link_submenu(C, g, dd, *child);
    FN_TOOLITEM* choice = button_of(g, *child);
    if (!choice || choice == dd) continue;
    choice->dropdown_parent = dd;
    if (!dd->current_choice) fn_tb_make_current(C, dd, choice);
  }
}

}  // namespace

void fn_tb_make_current(obThis* C, FN_TOOLITEM* dd, FN_TOOLITEM* choice) {
  dd->current_choice = choice;
  dd->current_command = choice ? choice->command : 0;
  if (C && dd->menu_item) ob_set_obinst_field(C, dd->menu_item, FNF_MENUCASCADE_CURRENTITEM, choice ? choice->menu_item : nullptr);
}

void OBAPI FN_ToolItemLinkDropDown(obThis* C, FN_TOOLGROUP* g, FN_TOOLITEM* item, OB_OBJECT* object) {
  if (!g || !item || !object) return;
  link_submenu(C, g, item, object);
}

void OBAPI FN_ToolItemUnlinkDropDown(obThis*, FN_TOOLGROUP* g, FN_TOOLITEM* item) {
  if (!g || !item) return;
  for (FN_TOOLITEM* choice : ListItems<FN_TOOLITEM>(g->items))
    if (choice->dropdown_parent == item) choice->dropdown_parent = nullptr;
  item->current_choice = nullptr;
  item->current_command = 0;
}
