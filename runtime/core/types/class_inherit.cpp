/* Class types that a class inherits from its ancestor (the types of the
 * ancestor's fields and the structures of the ancestor's group) made known
 * in the class's own group. */
#include "class_local.h"
#include "core/api/obmgr.h"
#include "shdbg.h"

namespace {

/* Makes type T of the ancestor's group known in the declaring group; 0 or
 * 2 when T cannot be reached. */
int resolve_type(obThis* ctx, OB_GROUP* group, OB_GROUP* ag, uint16_t type) {
  if (OB_CLASS_KIND(type) == OB_KIND_SYSTEM) return 0;
  if (ob_is_class_indirect(ctx, ag, type))
    return cl_local_class(ctx, group, ag, type) != OB_NO_CLASS ? 0 : OB_FIELD_UNRESOLVED;
  OB_GROUP* tg = ag;
  uint16_t tid = type;
  if (!ob_class_indirect(ctx, &tg, &tid)) return OB_FIELD_UNRESOLVED;
  const char* name = ob_class_name(ctx, OB_HNDL(tg->group_id, tid));
  _sh_dbg_out(OB_TRACE_ANCESTRY, "Processing inherited field type: %s\n", name ? name : "");
  // A class of another group that this group does not know yet is not
  // declared here: secondary classes of other groups come with the
  // resolution of class references.
  return 0;
}

/* The class's defining group and its resolved ancestor; false when either
 * does not resolve. */
bool class_and_ancestor(obThis* ctx, OB_GROUP** group, uint16_t class_id, OB_GROUP** ag, uint16_t* aid) {
  uint16_t id = class_id;
  OB_CLASS_DEF* def = cl_def(ctx, group, &id);
  return def && cl_ancestor(ctx, *group, def, ag, aid);
}

}  // namespace

OBEXPORT int OBAPI ob_set_inherited_field_types(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  _sh_dbg_out(OB_TRACE_ANCESTRY, "ob_set_inherited_field_types\n");
  OB_GROUP* g = group;
  OB_GROUP* ag = nullptr;
  uint16_t aid = OB_NO_CLASS;
  if (!class_and_ancestor(ctx, &g, class_id, &ag, &aid)) return OB_FIELD_UNRESOLVED;
  uint32_t n = 0;
  int status = 0;
  OB_FIELD_INFO* info = ob_get_type_field_info(ctx, ag, aid, &n, &status, 1);
  for (uint32_t i = 0; i < n && status == 0; ++i)
    if (OB_CLASS_KIND(info[i].type) != OB_KIND_TYPE) status = resolve_type(ctx, g, ag, info[i].type);
  cl_free(ctx, info);
  return status;
}

OBEXPORT int OBAPI ob_set_inherited_struct_types(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  OB_GROUP* g = group;
  OB_GROUP* ag = nullptr;
  uint16_t aid = OB_NO_CLASS;
  if (!class_and_ancestor(ctx, &g, class_id, &ag, &aid)) return OB_FIELD_UNRESOLVED;
  uint32_t n = 0;
  OB_GROUP_CLASS* classes = ob_list_group_classes(ctx, ag, &n);
  int status = 0;
  for (uint32_t i = 0; i < n; ++i) {
    int st = 0;
    if (ob_is_an_ancestor(ctx, ag, classes[i].class_id, ctx->system_group, OB_SYSCLASS_STRUCTURE, &st))
      status = resolve_type(ctx, g, ag, classes[i].class_id);
  }
  cl_free(ctx, classes);
  return status;
}
