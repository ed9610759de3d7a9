// The control records of an object read without windows, and the names of
// the files and report objects a record carries.
#include "shell/api/fnctlfiles.h"

#include <string.h>

#include "fnctlclass.h"
#include "shell/api/fnwindow.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "shell/attributes/wndfields_local.h"

FN_CTLDATA* OBAPI FN_CtlReadTree(obThis* C, OB_OBJECT* object) {
  if (!object) return nullptr;
  auto* rec = (FN_CTLDATA*)kvstg_alc(ob_pool(C), sizeof(FN_CTLDATA), nullptr);
  if (!rec) return nullptr;
  const uint32_t own_class = ob_get_obinst_system_class(C, object) & 0xFFFF;
  if (!FN_CtlDataInit(C, object, own_class, rec)) {
    FN_CtlFreeAll(C, rec);
    return nullptr;
  }
  if (own_class == KV_SYSCLASS_WINDOW || own_class == KV_SYSCLASS_USEROBJECT) {
    FN_CTLDATA* children = FN_CtlCreateAll(C, object, nullptr);
    rec->first_child = children == (FN_CTLDATA*)-1 ? nullptr : children;
  }
  return rec;
}

uint32_t OBAPI FN_CtlFiles(const FN_CTLDATA* rec, FN_CTLFILE out[FN_CTLFILES_MAX]) {
  uint32_t count = 0;
  auto add = [&](const char* name, uint32_t kind) {
    if (name && *name && count < FN_CTLFILES_MAX) out[count++] = {name, kind};
  };
  if (!rec) return 0;
  const void* data = rec->class_data;
  switch (data ? rec->class_id : 0) {
    case KV_SYSCLASS_ROWSCRIBER:
    case KV_SYSCLASS_DATASTORE:
      add(((const FN_RZDATA*)data)->data_object, FN_CTLFILE_REPORT);
      add(((const FN_RZDATA*)data)->icon_name, FN_CTLFILE_STOCK);
      break;
    case KV_SYSCLASS_WINDOW:
      add(((const FN_WNDCLASSDATA*)data)->icon_name, FN_CTLFILE_STOCK);
      break;
    case KV_SYSCLASS_PICTURE:
      add(((const FN_PICTUREDATA*)data)->picture_name, FN_CTLFILE_FILE);
      break;
    case KV_SYSCLASS_PICTUREBUTTON:
      add(((const FN_BUTTONDATA*)data)->picture_name, FN_CTLFILE_FILE);
      add(((const FN_BUTTONDATA*)data)->disabled_name, FN_CTLFILE_FILE);
      break;
    default:
      break;
  }
  add(rec->pointer, FN_CTLFILE_STOCK);
  add(rec->drag_icon, FN_CTLFILE_STOCK);
  return count;
}
