// The attribute steps of menu items and of the session's application
// object, and the toolbar code's part in them.
#include "shell/api/fnactive.h"
#include "fnattr.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/api/fndde.h"
#include "shell/menus/fnmenu.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnshow.h"
#include "core/api/obfield.h"
#include "rd_local.h"
#include "core/api/rtsql.h"
#include "kvsysslots.h"
#include "sysfunc/api/sfpipe.h"

FN_ATTR_TOOLBAR_HOOK fn_attr_toolbar_hook;

namespace {

// The application object's fields the window layer watches.
enum : uint32_t {
  kToolbarText = KV_SYSFIELD_APPLICATION_TOOLBARTEXT,
  kToolbarTips = KV_SYSFIELD_APPLICATION_TOOLBARTIPS,
  kToolbarFrameTitle = KV_SYSFIELD_APPLICATION_TOOLBARFRAMETITLE,
  kToolbarSheetTitle = KV_SYSFIELD_APPLICATION_TOOLBARSHEETTITLE,
  kDdeTimeout = KV_SYSFIELD_APPLICATION_DDETIMEOUT,
};

bool is_popup(const FN_MENUITEM* item) { return (item->flags & MF_POPUP) != 0; }

void toolbar(obThis* C, uint32_t class_id, void* target, uint32_t field) {
  if (fn_attr_toolbar_hook) fn_attr_toolbar_hook(C, class_id, target, field);
}

// The item's new text in the menu that holds it, keeping its kind and
// state; a bar's window draws its bar again.
void show_text(obThis* C, FN_MENUITEM* item) {
  HWND window = nullptr;
  const UINT at = (UINT)FN_MenuItemPosition(C, item, &window);
  const char* text = item->text ? item->text : "";
  OB_OBJECT* o = item->item_object;
  const UINT grayed = item->enabled ? 0 : MF_GRAYED;
  if (is_popup(item)) {
    ModifyMenuA(item->command_menu, at, MF_BYPOSITION | MF_POPUP | grayed, (UINT_PTR)item->submenu, text);
  } else {
    const UINT checked = o && fn_rd_flag(C, o, FNF_MENU_CHECKED) ? MF_CHECKED : 0;
    const UINT is_default = o && fn_rd_flag(C, o, FNF_MENU_DEFAULT) ? MF_DEFAULT : 0;
    ModifyMenuA(item->command_menu, at, MF_BYCOMMAND | checked | is_default | grayed, item->item_id, text);
  }
  if (item->in_menu_bar && window) DrawMenuBar(window);
}

// A default item keeps its look until its window's menu is built again
// from the menu object, so taking the default away rebuilds the menu;
// giving it adds the default state to the item.
void set_default(obThis* C, FN_MENUITEM* item, bool on) {
  if (!on) {
    FN_CTLDATA* window = FN_CtlFromWnd(item->owner);
    OB_OBJECT* menu = window && window->object ? FN_WndGetMenuInst(C, window->object) : nullptr;
    if (menu) FN_WindowChangeMenu(C, window, menu, 0, -1);
    return;
  }
  HWND window = nullptr;
  const UINT id = (UINT)FN_MenuItemPosition(C, item, &window);
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STATE;
  if (!GetMenuItemInfoA(item->command_menu, id, FALSE, &info)) return;
  info.fState |= MFS_DEFAULT;
  SetMenuItemInfoA(item->command_menu, id, FALSE, &info);
}

}  // namespace

void fn_attr_menu(obThis* C, FN_MENUITEM* item, uint32_t field, uint32_t applier) {
  OB_OBJECT* o = item->item_object;
  switch (applier) {
    case FN_ATTR_MENUVISIBLE: FN_MenuItemSetVisible(C, item, fn_rd_flag(C, o, field)); break;
    case FN_ATTR_MENUTEXT:
      item->text = (char*)fn_rd_text(C, o, field);
      if (item->visible) show_text(C, item);
      break;
    case FN_ATTR_MENUENABLED: FN_MenuItemSetEnabled(C, item, !fn_rd_flag(C, o, field)); break;
    case FN_ATTR_MENUCHECKED:
      if (item->visible && !is_popup(item)) {
        HWND window = nullptr;
        const UINT id = (UINT)FN_MenuItemPosition(C, item, &window);
        CheckMenuItem(item->command_menu, id, MF_BYCOMMAND | (fn_rd_flag(C, o, field) ? MF_CHECKED : MF_UNCHECKED));
      }
      toolbar(C, KV_SYSCLASS_MENU, item, field);
      break;
    case FN_ATTR_MENUDEFAULT:
      if (item->visible) set_default(C, item, fn_rd_flag(C, o, field));
      break;
    case FN_ATTR_TOOLBAR: toolbar(C, KV_SYSCLASS_MENU, item, field); break;
    default: break;
  }
}

void fn_attr_window_toolbar(obThis* C, FN_CTLDATA* rec, uint32_t field) { toolbar(C, KV_SYSCLASS_WINDOW, rec, field); }

void fn_attr_object(obThis* C, OB_OBJECT* object, uint32_t class_id, uint32_t field) {
  // A connected transaction's autocommit switch and log-in parameters reach
  // its connection; an unconnected one reports that it is not connected.
  if (class_id == KV_SYSCLASS_TRANSACTION) {
    if (field == RT_TRANS_AUTOCOMMIT) rt_sql_autocommit(C, object, fn_rd_flag(C, object, field) ? 1 : 0);
    if (field == RT_TRANS_DBPARM) rt_sql_dbparm(C, object, fn_rd_text(C, object, field));
    return;
  }
  // A pipeline loads the definition its new data object names.
  if (class_id == KV_SYSCLASS_PIPELINE) {
    if (field == KV_SYSFIELD_PIPELINE_DATAOBJECT) fnpipeLoadSyntax(C, object);
    return;
  }
  // Of the application objects only the session's own is watched.
  FN_RTCONTEXT* rt = fn_rt_context(C);
  if (class_id != KV_SYSCLASS_APPLICATION || !rt || object != rt->application_object) return;
  switch (field) {
    case kToolbarText:
    case kToolbarTips:
    case kToolbarFrameTitle:
    case kToolbarSheetTitle: toolbar(C, class_id, object, field); break;
    case kDdeTimeout:
      fn_dde_set_timeout(rt, fn_rd_word(C, object, field) * 1000);
      break;
    default: break;
  }
}
