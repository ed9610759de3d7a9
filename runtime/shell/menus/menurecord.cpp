// A menu item record's end: its submenu's item objects and the record.
#include "fnmenu.h"
#include "kvstg.h"
#include "core/api/obmgr.h"

void OBAPI FN_MenuRecordFree(obThis* C, FN_MENUITEM* rec) {
  if (!rec) return;
  kvstg_fee(ob_pool(C), rec->items);
  kvstg_fee(ob_pool(C), rec);
}
