// A window's menu object: the one its menuid field holds, unless its menu
// name is blank, when the object goes and the name is left empty.
#include <string.h>

#include "shell/objcontrols/fnctlclass.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "shell/attributes/rd_local.h"

OB_OBJECT* OBAPI FN_WndGetMenuInst(obThis* C, OB_OBJECT* window) {
  OB_OBJECT* menu = ob_get_inst_field(C, window, FNF_WINDOW_MENUID);
  if (!menu) return nullptr;
  const char* name = fn_rd_text(C, window, FNF_WINDOW_MENUNAME);
  if (name && strspn(name, " ") < strlen(name)) return menu;
  ob_destroy_obinst(C, menu);
  OT_DATA_NODE empty{(uint32_t)(uintptr_t)ob_dup_string(C, ""), OB_FLD_FLAGS_STRING, OT_STRING};
  ob_set_field_handing_over(C, window, FNF_WINDOW_MENUNAME, &empty);
  ob_set_obinst_field(C, window, FNF_WINDOW_MENUID, nullptr);
  return nullptr;
}
