/* The primary class of a nested class, and type compatibility. */
#include <string.h>

#include "classref_local.h"
#include "fjstr.h"
#include "kvcrt.h"
#include "core/api/obclassref.h"

OBEXPORT uint16_t OBAPI ob_get_primary_class(obThis* ctx, OB_GROUP** group, uint16_t class_id) {
  OB_GROUP* g = *group;
  uint16_t id = class_id;
  OB_CLASS_HEADER* h = cr_header(ctx, &g, &id);
  // An outer id is looked up in the group where the inner class was found, so g carries over from
  // step to step. kTdMaxChain ends the walk even if the outer links form a ring.
  for (int depth = 0; h && h->outer != OB_NO_CLASS && depth < kTdMaxChain; ++depth) {
    uint16_t outer = h->outer;
    h = cr_header(ctx, &g, &outer);
    if (h) id = outer;
  }
  *group = g;
  // The caller's group is already overwritten here: when the lookup leaves no group, the caller
  // gets null along with OB_NO_CLASS.
  if (!g) return OB_NO_CLASS;
  if (g == ctx->system_group) return id;
  /* Outside the system type group the primary class is the class named
   * like its group. */
  const char* group_name = cr_group_name(g);
  // For a group named u_child.pbg the first 7 characters remain; a name without a dot is taken
  // whole.
  size_t n = strcspn(group_name, ".");
  char name[256];
  if (n >= sizeof name) return OB_NO_CLASS;
  memcpy(name, group_name, n);
  name[n] = '\0';
  const char* class_name = td_entry_name(g->type_table, td_entry(g, OB_CLASS_INDEX(id)));
  if (_mbsicmp((const unsigned char*)class_name, (const unsigned char*)name) == 0) return id;
  fjstrlwr(name);
  return ob_type_reference(ctx, g, name);
}

OBEXPORT int OBAPI ob_is_type_compatible(obThis* ctx, OB_GROUP* group1, uint16_t type1, OB_GROUP* group2,
                                         uint16_t type2) {
  bool class1 = OB_CLASS_KIND(type1) != OB_KIND_TYPE;
  bool class2 = OB_CLASS_KIND(type2) != OB_KIND_TYPE;
  // Simple types match by id alone, whatever their groups.
  if (!class1) return !class2 && type1 == type2;
  if (!class2) return 0;
  int status = 0;
  return ob_is_an_ancestor(ctx, group1, type1, group2, type2, &status) ? 1 : 0;
}
