/* Ancestry of classes: walks from a class up its ancestors across groups. */
#include "core/api/obclass.h"
#include "core/api/obinst.h"
#include "typedef_local.h"

namespace {

/* A resolved class: its defining group, its id there and its definition. */
struct ResolvedClass {
  OB_GROUP* group;
  uint16_t id;
  OB_CLASS_DEF* def;
};

bool resolve_class(obThis* ctx, OB_GROUP* group, uint16_t id, ResolvedClass* out) {
  out->group = group;
  out->id = id;
  out->def = td_class_def(td_resolve(ctx, &out->group, &out->id));
  return out->def != nullptr;
}

/* Moves to the ancestor of the class; false at the end of the chain or when
 * the ancestor does not resolve to a class. */
bool step_up(obThis* ctx, ResolvedClass* c) {
  uint16_t ancestor = c->def->header->ancestor;
  if (ancestor == OB_NO_CLASS) return false;
  return resolve_class(ctx, c->group, ancestor, c);
}

bool same_class(const ResolvedClass& a, const ResolvedClass& b) {
  return a.group == b.group && OB_CLASS_INDEX(a.id) == OB_CLASS_INDEX(b.id);
}

bool autoinst(const ResolvedClass& c) { return (c.def->record->flags & OB_TREC_AUTOINST) != 0; }

/* 1 when the candidate is met walking up from the class (the class itself
 * counts unless exclusive is set). */
int ancestor_test(obThis* ctx, OB_GROUP* group, uint16_t class_id, OB_GROUP* cand_group, uint16_t candidate,
                  int* status, bool exclusive) {
  ResolvedClass c, cand;
  bool ok = resolve_class(ctx, group, class_id, &c);
  ok = resolve_class(ctx, cand_group, candidate, &cand) && ok;
  if (status) *status = ok ? 1 : 0;
  if (!ok) return 0;
  if (exclusive && !step_up(ctx, &c)) return 0;
  for (int n = 0; n < kTdMaxChain; n++) {
    if (same_class(c, cand)) return 1;
    if (!step_up(ctx, &c)) return 0;
  }
  return 0;
}

}  // namespace

OBEXPORT int OBAPI ob_is_an_ancestor(obThis* ctx, OB_GROUP* group, uint16_t class_id, OB_GROUP* cand_group,
                                     uint16_t candidate, int* status) {
  return ancestor_test(ctx, group, class_id, cand_group, candidate, status, false);
}

OBEXPORT int OBAPI ob_is_an_ancestor_excl(obThis* ctx, OB_GROUP* group, uint16_t class_id, OB_GROUP* cand_group,
                                          uint16_t candidate, int* status) {
  return ancestor_test(ctx, group, class_id, cand_group, candidate, status, true);
}

OBEXPORT int OBAPI ob_is_class_descendant(obThis* ctx, OB_CLASS_HNDL a, OB_CLASS_HNDL b) {
  OB_GROUP* ga = ob_group_data_srch(ctx, OB_HNDL_GROUP(a));
  OB_GROUP* gb = ob_group_data_srch(ctx, OB_HNDL_GROUP(b));
  int status = 0;
  return ob_is_an_ancestor(ctx, gb, OB_HNDL_CLASS(b), ga, OB_HNDL_CLASS(a), &status);
}

OBEXPORT int OBAPI ob_find_type_ancestor(obThis* ctx, OB_GROUP* group1, uint16_t class1, OB_GROUP* group2,
                                         uint16_t class2) {
  ResolvedClass c1, c2;
  if (!resolve_class(ctx, group1, class1, &c1) || !resolve_class(ctx, group2, class2, &c2)) return 0;
  if (same_class(c1, c2)) return 1;
  int status = 0;
  int result = 0;
  if (ob_is_an_ancestor_excl(ctx, c2.group, c2.id, c1.group, c1.id, &status))
    result = 1;
  else if (ob_is_an_ancestor_excl(ctx, c1.group, c1.id, c2.group, c2.id, &status))
    result = 2;
  return autoinst(c1) && autoinst(c2) ? -result : result;
}

OBEXPORT int OBAPI ob_is_class_assignable(obThis* ctx, OB_GROUP* group1, uint16_t class1, OB_GROUP* group2,
                                          uint16_t class2) {
  int result = ob_find_type_ancestor(ctx, group1, class1, group2, class2);
  if (result != 0) return result;
  ResolvedClass c1, c2;
  if (!resolve_class(ctx, group1, class1, &c1) || !resolve_class(ctx, group2, class2, &c2)) return 0;
  return c1.id == c2.id && class1 == class2 ? 1 : 0;
}

OBEXPORT uint16_t OBAPI ob_find_common_ancestor(obThis* ctx, OB_GROUP* group1, uint16_t class1, OB_GROUP** group2,
                                                uint16_t class2) {
  ResolvedClass c;
  if (!group2 || !resolve_class(ctx, group1, class1, &c)) return OB_NO_CLASS;
  for (int n = 0; n < kTdMaxChain; n++) {
    int status = 0;
    if (ob_is_an_ancestor_excl(ctx, *group2, class2, c.group, c.id, &status)) {
      *group2 = c.group;
      return c.id;
    }
    if (!step_up(ctx, &c)) break;
  }
  return OB_NO_CLASS;
}

OBEXPORT uint16_t OBAPI ob_get_ancestor_system_class(obThis* ctx, OB_GROUP** group, uint16_t class_id) {
  if (!group) return OB_NO_CLASS;
  ResolvedClass c;
  if (!resolve_class(ctx, *group, class_id, &c)) return OB_NO_CLASS;
  for (int n = 0; n < kTdMaxChain; n++) {
    if (OB_CLASS_KIND(c.id) == OB_KIND_SYSTEM) {
      *group = ctx->system_group;
      return c.id;
    }
    if (!step_up(ctx, &c)) break;
  }
  return OB_NO_CLASS;
}

OBEXPORT OB_CLASS_HNDL OBAPI ob_get_obinst_class_hndl(obThis*, OB_OBJECT* inst) { return ob_inst_class_hndl(inst); }

OBEXPORT const char* OBAPI ob_get_obinst_class_name(obThis* ctx, OB_OBJECT* inst) {
  const OB_CLASS_HNDL cls = ob_get_obinst_class_hndl(ctx, inst);
  return OB_HNDL_CLASS(cls) != OB_NO_CLASS ? ob_class_name(ctx, cls) : nullptr;
}

OBEXPORT uint32_t OBAPI ob_get_system_class(obThis* ctx, OB_CLASS_HNDL cls) {
  const uint16_t id = OB_HNDL_CLASS(cls);
  if (id == OB_NO_CLASS) return OB_NO_CLASS;
  OB_GROUP* group =
      OB_CLASS_KIND(id) == OB_KIND_SYSTEM ? ctx->system_group : ob_group_data_srch(ctx, OB_HNDL_GROUP(cls));
  return group ? ob_get_ancestor_system_class(ctx, &group, id) : (uint32_t)OB_NO_CLASS;
}

OBEXPORT uint32_t OBAPI ob_get_obinst_system_class(obThis* ctx, OB_OBJECT* inst) {
  OB_GROUP* group = nullptr;
  const uint16_t id = inst ? ob_get_obinst_class_id(ctx, inst, &group) : (uint16_t)OB_NO_CLASS;
  return id != OB_NO_CLASS && group ? ob_get_ancestor_system_class(ctx, &group, id) : (uint32_t)OB_NO_CLASS;
}

OBEXPORT uint16_t OBAPI ob_match_sec_class_ancestry(obThis* ctx, OB_GROUP** group1, uint16_t class1,
                                                    OB_GROUP* group2, uint16_t class2) {
  ResolvedClass c1, c2;
  if (!group1 || !resolve_class(ctx, *group1, class1, &c1)) return OB_NO_CLASS;
  bool second = resolve_class(ctx, group2, class2, &c2);
  for (int n = 0; n < kTdMaxChain; n++) {
    if (OB_CLASS_KIND(c1.id) == OB_KIND_SYSTEM) return OB_NO_CLASS;
    if (!second || c1.group != c2.group) break;
    ResolvedClass up1 = c1, up2 = c2;
    if (!step_up(ctx, &up1)) break;
    second = step_up(ctx, &up2);
    c1 = up1;
    c2 = up2;
  }
  *group1 = c1.group;
  return c1.id;
}

OBEXPORT int OBAPI ob_is_ancestry_outdated(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  ResolvedClass c;
  if (!resolve_class(ctx, group, class_id, &c)) return 0;
  uint32_t built = c.group->build_time;
  for (int n = 0; n < kTdMaxChain; n++) {
    uint16_t ancestor = c.def->header->ancestor;
    if (ancestor == OB_NO_CLASS) return 0;
    if (!resolve_class(ctx, c.group, ancestor, &c)) return 1;
    if (OB_CLASS_KIND(c.id) == OB_KIND_SYSTEM || c.group == ctx->system_group) return 0;
    if (c.group->mod_time > built) return 1;
  }
  return 1;
}

OBEXPORT uint16_t OBAPI ob_find_sec_class_in_ancestry(obThis* ctx, OB_GROUP** group, uint16_t class_id,
                                                      const char* name) {
  if (!group || !*group || !name) return OB_NO_CLASS;
  ResolvedClass c;
  bool more = resolve_class(ctx, *group, class_id, &c);
  OB_GROUP* g = more ? c.group : *group;
  for (int n = 0; n < kTdMaxChain && g && g != ctx->system_group; n++) {
    uint16_t id = ob_type_reference(ctx, g, name);
    if (id != OB_NO_CLASS && !ob_is_class_indirect(ctx, g, id)) {
      *group = g;
      return id;
    }
    if (!more || !step_up(ctx, &c)) break;
    g = c.group;
  }
  return OB_NO_CLASS;
}
