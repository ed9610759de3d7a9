/* Indirect-attribute function records of classes: declared per class and
 * inherited by descendants without records of their own. */
#include "core/types/classref_local.h"
#include "obvalidate.h"

OBEXPORT OB_CLASS_DEF* OBAPI ob_type_decl_indattr_funcs(obThis* ctx, OB_GROUP* group, uint16_t class_id,
                                                        OB_INDATTR_FUNC* records, uint16_t count) {
  OB_GROUP* g = group;
  uint16_t id = class_id;
  OB_CLASS_DEF* def = td_class_def(td_resolve(ctx, &g, &id));
  if (!def) return nullptr;
  def->indattr = records;
  def->header->indattr_funcs = count;
  return def;
}

OBEXPORT OB_INDATTR_FUNC* OBAPI ob_type_indattr_search(obThis* ctx, OB_GROUP** group, uint16_t* class_id,
                                                       uint16_t* count) {
  *count = 0;
  OB_GROUP* g = *group;
  uint16_t id = *class_id;
  for (int depth = 0; id != OB_NO_CLASS && depth < kTdMaxChain; ++depth) {
    OB_CLASS_DEF* def = td_class_def(td_resolve(ctx, &g, &id));
    if (!def) return nullptr;
    if (def->header->indattr_funcs) {
      *group = g;
      *class_id = id;
      *count = def->header->indattr_funcs;
      return def->indattr;
    }
    id = def->header->ancestor;
  }
  return nullptr;
}
