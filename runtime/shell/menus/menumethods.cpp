// The menu class's methods that change an item in every menu showing it:
// enable and disable, check and uncheck.
#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "fnmenu.h"
#include "menu_local.h"
#include "core/api/obfield.h"
#include "core/api/otarglist.h"

namespace {

// Flags of a 16-bit value.
constexpr uint16_t kFlags16 = 0x0500;

int32_t set_enabled(obThis* C, bool enable) {
  OB_OBJECT* object = fn_menu_current_object(C);
  if (!object) {
    ot_set_return_null(C, OT_INTEGER);
    return 1;
  }
  const OT_DATA_NODE value{enable ? 1u : 0u, kFlags16, OT_BOOLEAN};
  ob_set_field(C, object, FNF_MENU_ENABLED, &value);
  int32_t answer = -1;
  for (FN_MENUITEM* rec = FN_MenuNextOfObject(C, object, 1); rec; rec = FN_MenuNextOfObject(C, object, 0))
    if (rec->visible) answer = FN_MenuItemSetEnabled(C, rec, enable ? 0 : 1);
  fn_menu_return(C, answer);
  return 1;
}

// The first shown command item of the object is checked or unchecked in
// its command menu; -1 when it has none or the menu refused.
int32_t set_checked(obThis* C, bool check) {
  OB_OBJECT* object = fn_menu_current_object(C);
  if (!object) {
    ot_set_return_null(C, OT_INTEGER);
    return 1;
  }
  FN_MENUITEM* rec = FN_MenuNextOfObject(C, object, 1);
  while (rec && (!rec->visible || (rec->flags & (MF_POPUP | MF_SEPARATOR))))
    rec = FN_MenuNextOfObject(C, object, 0);
  if (!rec || CheckMenuItem(rec->command_menu, rec->item_id, MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED)) ==
                  (DWORD)-1) {
    fn_menu_return(C, -1);
    return 1;
  }
  rec->flags = (uint16_t)(check ? rec->flags | MF_CHECKED : rec->flags & ~MF_CHECKED);
  const OT_DATA_NODE value{check ? 1u : 0u, kFlags16, OT_BOOLEAN};
  ob_set_field(C, object, FNF_MENU_CHECKED, &value);
  fn_menu_return(C, 1);
  return 1;
}

}  // namespace

OB_OBJECT* fn_menu_current_object(obThis* C) {
  OT_DATA_NODE item{};
  ot_get_curr_obinst_expr(C, &item, nullptr);
  return item.flags & OT_FLAG_NULL ? nullptr : (OB_OBJECT*)(uintptr_t)item.value;
}

void fn_menu_return(obThis* C, int32_t answer) {
  const OT_DATA_NODE item{(uint16_t)(int16_t)answer, kFlags16, OT_INTEGER};
  ot_set_return_val(C, &item);
}

KVEXPORT int32_t KVAPI fnEnable(obThis* C, uint32_t) { return set_enabled(C, true); }

KVEXPORT int32_t KVAPI fnDisable(obThis* C, uint32_t) { return set_enabled(C, false); }

KVEXPORT int32_t KVAPI fnCheck(obThis* C, uint32_t) { return set_checked(C, true); }

KVEXPORT int32_t KVAPI fnUnCheck(obThis* C, uint32_t) { return set_checked(C, false); }
