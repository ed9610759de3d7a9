// Instances created straight into the target of a reference packet, and an
// instance stored into a global variable by name.
#include <string.h>

#include "fjstr.h"
#include "core/api/obclassref.h"
#include "core/api/obgroup.h"
#include "core/api/obtypedef.h"
#include "core/api/obinst.h"
#include "core/api/obroutine.h"
#include "refpak_local.h"
#include "core/api/rterror.h"

using namespace refpak;

namespace {

// Creates an instance of the class of the packet's group and stores it
// through the packet; a creation whose store is refused leaves no instance.
OB_OBJECT* create_into(obThis* ctx, OT_REFPAK* packet, OB_GROUP* group, uint16_t class_id, uint32_t creation) {
  if (ctx->runtime_flag && ctx->group_validation && !ob_check_ancestry(ctx, group, class_id)) return nullptr;
  int status = 0;
  if (!ob_is_an_ancestor(ctx, group, class_id, group, packet->type, &status)) {
    const char* have = ot_get_class_name(ctx, group, class_id);
    const char* want = ot_get_class_name(ctx, group, packet->type);
    _rt_formatted_error(ctx, RT_ERR_ASSIGN_OBJECT, have ? have : "", want ? want : "");
    return nullptr;
  }
  OB_OBJECT* inst = nullptr;
  if (OB_OBJECT_LOCAL::create(ctx, group, class_id, ptr_of<OB_OBJECT>(creation), &inst) < 0 || !inst) return nullptr;
  if (ot_assign_ref_obinst(ctx, packet, inst, 0, class_id) != 1) {
    ob_destroy_obinst(ctx, inst);
    return nullptr;
  }
  return inst;
}

OB_GROUP* group_of(obThis* ctx, const OT_REFPAK* packet) {
  return packet ? ob_group_find(ctx, packet->group_id) : nullptr;
}

}  // namespace

extern "C" {

OBEXPORT OB_OBJECT* OBAPI ot_create_obinst_at_lval(obThis* ctx, OT_REFPAK** packet, uint32_t, uint32_t creation) {
  OT_REFPAK* p = packet ? *packet : nullptr;
  OB_GROUP* group = group_of(ctx, p);
  return group ? create_into(ctx, p, group, p->type, creation) : nullptr;
}

OBEXPORT OB_OBJECT* OBAPI ot_create_obinst_with_name(obThis* ctx, OT_REFPAK** packet, uint32_t, const char* name,
                                                     uint32_t creation) {
  OT_REFPAK* p = packet ? *packet : nullptr;
  OB_GROUP* group = group_of(ctx, p);
  if (!group || !name) return nullptr;
  // Class names are kept in lower case.
  const size_t n = strlen(name);
  char lower[256];
  uint16_t class_id = OB_NO_CLASS;
  if (n < sizeof lower) {
    memcpy(lower, name, n + 1);
    fjstrlwr(lower);
    int status = 0;
    class_id = ob_get_local_class(ctx, group, lower, 0, &status);
  }
  if (class_id == OB_NO_CLASS) {
    _rt_formatted_error(ctx, RT_ERR_UNKNOWN_OBJECT_TYPE, name);
    return nullptr;
  }
  return create_into(ctx, p, group, class_id, creation);
}

OBEXPORT int OBAPI ot_assign_global_var_obinst(obThis* ctx, const char* name, OB_OBJECT* inst) {
  OT_DATA_NODE* item = name ? ob_get_global_var_data(ctx, name) : nullptr;
  if (!item) return 0;
  return ot_assign_lvalue_obinst(ctx, item, inst, 0);
}

}  // extern "C"
