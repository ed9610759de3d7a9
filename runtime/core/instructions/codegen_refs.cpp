// Object references and class resolution for machine-compiled routines.
#include "core/api/obref.h"
#include "core/api/obtypedef.h"
#include "core/api/otcodegen.h"
#include "core/api/otvalue.h"

namespace {

// An object reference or a structure: a class-typed item held by pointer
// that is neither an array nor a reference packet, with an instance.
bool holds_instance(const OT_DATA_NODE& item) {
  return OB_CLASS_KIND(item.type) != OB_KIND_TYPE && OT_STYLE(item.flags) == OT_STYLE_HEAP &&
         !(item.flags & OT_FLAG_ARRAY) && (item.flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK && item.value != 0;
}

}  // namespace

OBEXPORT void OBAPI otcg_add_object_argument_reference(obThis* ctx, OT_DATA_NODE* item) {
  if (!item || !holds_instance(*item)) return;
  ob_insert_inst_ref_dbg(ctx, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item->value)), &item->value,
                         "otcgen", 0);
}

OBEXPORT OB_GROUP* OBAPI otcg_embedded_group(obThis* ctx, OB_GROUP** group, uint16_t* class_id) {
  ob_class_indirect(ctx, group, class_id);
  return *group;
}
