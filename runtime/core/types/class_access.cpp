/* Access between classes: the access type of a calling class towards a
 * routine's class, and whether a member of an access level is reachable
 * with it. */
#include "classref_local.h"
#include "core/api/obclassref.h"

namespace {

/* The calling class's primary class is the routine's class, or the routine's
 * class is an ancestor of it. */
bool primary_relates(obThis* ctx, OB_GROUP* group, uint16_t class_id, OB_GROUP* routine_group,
                     uint16_t routine_class, bool by_ancestry) {
  OB_GROUP* pg = group;
  uint16_t primary = ob_get_primary_class(ctx, &pg, class_id);
  if (!pg || primary == OB_NO_CLASS) return false;
  if (!by_ancestry) return pg == routine_group && primary == routine_class;
  int status = 0;
  return ob_is_an_ancestor(ctx, pg, primary, routine_group, routine_class, &status) != 0;
}

}  // namespace

OBEXPORT int OBAPI ob_get_proto_access_type(obThis* ctx, OB_GROUP* calling_group, uint16_t calling_class,
                                            OB_GROUP* routine_group, uint16_t routine_class) {
  if (!calling_group || calling_class == OB_NO_CLASS) return OB_ACCESS_NONE;
  OB_GROUP* g = calling_group;
  uint16_t id = calling_class;
  if (!ob_class_indirect(ctx, &g, &id)) return OB_ACCESS_NONE;
  if (g == routine_group) {
    if (id == routine_class) return OB_ACCESS_SAME;
    OB_GROUP* dg = g;
    uint16_t did = id;
    OB_CLASS_DEF* def = td_resolve(ctx, &dg, &did);
    if (def && OB_TREC_KIND(def->record->flags) == 4u) return OB_ACCESS_SAME;
    if (primary_relates(ctx, g, id, routine_group, routine_class, false)) return OB_ACCESS_SAME;
    return OB_ACCESS_UNRELATED;
  }
  int status = 0;
  if (ob_is_an_ancestor(ctx, g, id, routine_group, routine_class, &status)) return OB_ACCESS_DESCENDANT;
  if (primary_relates(ctx, g, id, routine_group, routine_class, true)) return OB_ACCESS_DESCENDANT;
  return OB_ACCESS_UNRELATED;
}

OBEXPORT int OBAPI ob_is_class_member_accessable(obThis*, int level, int access_type, int different_groups,
                                                 int privileged) {
  if (level == OB_LEVEL_PUBLIC) return 1;
  switch (access_type) {
    case OB_ACCESS_NONE:
      return 1;
    case OB_ACCESS_SAME:
      if (!different_groups) return 1;
      [[fallthrough]];
    case OB_ACCESS_DESCENDANT:
      if (level == OB_LEVEL_PROTECTED) return 1;
      return level == OB_LEVEL_SYSTEM && privileged ? 1 : 0;
    default:
      return 0;
  }
}
