/* Resolution of class ids to the group and definition that define them. */
#include "core/api/obclassref.h"
#include "core/api/obglbsym.h"
#include "typedef_known.h"
#include "typedef_local.h"

namespace {

int fail(OB_GROUP** group, uint16_t* class_id) {
  *group = nullptr;
  *class_id = OB_NO_CLASS;
  return 0;
}

/* Bound on the chain of inherited secondary classes followed by one
 * resolution: a stored table whose outer classes form a cycle must not
 * recurse without end. */
constexpr int kMaxDepth = 64;

/* Follows an external class reference of the group, linking it on first
 * use; at run time a freshly linked reference must also pass the ancestry
 * check. */
int follow_external(obThis* ctx, OB_GROUP** group, uint16_t* class_id, const OB_CLASS_ENTRY* e) {
  OB_GROUP* g = *group;
  OB_GLBSYM* glb = g->glbsym;
  uint32_t sym = e->value.value & 0xFFFFu;
  if (!glb || sym >= glb->count) return fail(group, class_id);
  OB_GLBSYM_ENTRY* ref = &glb->entries[sym];
  if (OB_GLB_STATE(ref->flags) != OB_GLB_RESOLVED) {
    ctx->link_error_flag = 0;
    if (!ob_link_resolve_external(ctx, g, ref)) return fail(group, class_id);
    if (!ctx->link_error_flag && ctx->runtime_flag && ctx->group_validation &&
        !ob_check_ancestry(ctx, g, *class_id))
      return fail(group, class_id);
  }
  OB_GROUP* target = ob_group_data_srch(ctx, ref->group);
  if (!target) return fail(group, class_id);
  *group = target;
  *class_id = ref->word8;
  return 1;
}

int resolve(obThis* ctx, OB_GROUP** group, uint16_t* class_id, int depth) {
  OB_GROUP* g = *group;
  uint16_t id = *class_id;
  if (id == OB_NO_CLASS || OB_CLASS_KIND(id) == OB_KIND_TYPE || depth > kMaxDepth) return fail(group, class_id);
  if (OB_CLASS_KIND(id) == OB_KIND_SYSTEM && g != ctx->system_group) {
    if (!ctx->system_group) return fail(group, class_id);
    *group = ctx->system_group;
    return 1;
  }
  OB_CLASS_ENTRY* e = td_entry(g, OB_CLASS_INDEX(id));
  if (!td_entry_in_use(e)) return fail(group, class_id);
  switch (td_entry_kind(e)) {
    case OB_CENTRY_EXTERNAL:
      return follow_external(ctx, group, class_id, e);
    case OB_CENTRY_INHERITED: {
      /* The class lies in the defining group of the outer class: take its
       * id there, move to that group by resolving the outer class, and
       * resolve the id there too, so that a chain of inherited classes
       * ends at the class that defines them all. */
      OB_TYPEDEF* td = g->type_table;
      uint32_t d = e->value.value & 0xFFFFu;
      if (d >= td->descript->used) return fail(group, class_id);
      const OB_TYPE_RECORD& rec = td->descript->records[d];
      uint16_t inner = rec.word4;
      uint16_t outer = rec.word6;
      if (inner == OB_NO_CLASS) return fail(group, class_id);
      if (!resolve(ctx, &g, &outer, depth + 1)) return fail(group, class_id);
      *group = g;
      *class_id = inner;
      return resolve(ctx, group, class_id, depth + 1);
    }
    default:
      return 1;
  }
}

/* The definition an entry of the resolved group carries, or null (group
 * and id then name nothing). */
OB_CLASS_DEF* definition_of(OB_GROUP** group, uint16_t* class_id) {
  OB_GROUP* g = *group;
  int32_t d = td_entry_descriptor(g->type_table, td_entry(g, OB_CLASS_INDEX(*class_id)));
  if (d < 0) {
    fail(group, class_id);
    return nullptr;
  }
  return &g->type_table->descript->defs[d];
}

}  // namespace

OBEXPORT int OBAPI ob_class_indirect(obThis* ctx, OB_GROUP** group, uint16_t* class_id) {
  ctx->group_status = 0;
  if (const TdKnownClass* k = td_known_find(ctx, *group, *class_id)) {
    *group = k->group;
    return 1;
  }
  const uint32_t generation = obgroup::generation_now();
  const OB_GROUP* from = *group;
  const uint16_t id = *class_id;
  if (!resolve(ctx, group, class_id, 0)) return 0;
  if (*class_id == id) {
    OB_GROUP* g = *group;
    uint16_t found = id;
    td_known_keep(ctx, generation, from, id, g, definition_of(&g, &found));
  }
  return 1;
}

OB_CLASS_DEF* td_resolve(obThis* ctx, OB_GROUP** group, uint16_t* class_id) {
  if (!*group && OB_CLASS_KIND(*class_id) != OB_KIND_SYSTEM) return nullptr;
  if (const TdKnownClass* k = td_known_find(ctx, *group, *class_id)) {
    ctx->group_status = 0;
    *group = k->group;
    return k->def;
  }
  if (!ob_class_indirect(ctx, group, class_id)) return nullptr;
  return definition_of(group, class_id);
}

OBEXPORT OB_CLASS_DEF* OBAPI ob_get_class_entry(obThis* ctx, OB_GROUP** group, uint16_t class_id) {
  if (!group || !*group) return nullptr;
  OB_GROUP* g = *group;
  OB_CLASS_DEF* def = td_resolve(ctx, &g, &class_id);
  if (def) *group = g;
  return def;
}

OBEXPORT int OBAPI ob_is_class_indirect(obThis*, OB_GROUP* group, uint16_t class_id) {
  if (OB_CLASS_KIND(class_id) != OB_KIND_APPL) return 0;
  OB_CLASS_ENTRY* e = td_entry(group, OB_CLASS_INDEX(class_id));
  return td_entry_in_use(e) && td_entry_kind(e) == OB_CENTRY_EXTERNAL;
}

OBEXPORT uint16_t OBAPI ob_get_nested_class(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &group, class_id);
  return def && def->header ? def->header->outer : (uint16_t)OB_NO_CLASS;
}
