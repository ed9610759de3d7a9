// The rating of one actual argument against one declared parameter, by
// the argument's category: numeric costs, string and character rules, the
// any type, class distance and exact equality.
#include "overload_local.h"
#include "core/api/otvalue.h"

namespace {

constexpr uint16_t F = OB_MATCH_NOFIT;

// Rows: the actual type code; columns: the declared one (0-10).
// clang-format off
constexpr uint16_t kNumericCost[11 * 11] = {
  /*            void int long real dbl dec str bool any uint ulong */
  /* void  */   F,   F,  F,   F,   F,  F,  F,  F,   F,  F,   F,
  /* int   */   F,   0,  2,   4,   5,  6,  F,  F,   F,  1,   3,
  /* long  */   F,   6,  0,   2,   3,  4,  F,  F,   F,  5,   1,
  /* real  */   F,   6,  4,   0,   1,  2,  F,  F,   F,  5,   3,
  /* dbl   */   F,   6,  4,   2,   0,  1,  F,  F,   F,  5,   3,
  /* dec   */   F,   6,  4,   2,   1,  0,  F,  F,   F,  5,   3,
  /* str   */   F,   F,  F,   F,   F,  F,  F,  F,   F,  F,   F,
  /* bool  */   F,   F,  F,   F,   F,  F,  F,  F,   F,  F,   F,
  /* any   */   F,   F,  F,   F,   F,  F,  F,  F,   F,  F,   F,
  /* uint  */   F,   6,  2,   3,   4,  5,  F,  F,   F,  0,   1,
  /* ulong */   F,   6,  1,   2,   3,  4,  F,  F,   F,  5,   0,
};
// clang-format on

bool declared_array(const OB_PARAM_DESC* p) { return (p->flags & OB_PARM_ARRAY) != 0; }
bool arrays_agree(const OB_PARAM_DESC* p, const OB_ARG_DESC* a) { return declared_array(p) == (a->array != 0); }

// The declared type any, for every match function but the any function.
uint16_t declared_any(const OB_PARAM_DESC* p, const OB_ARG_DESC* a) {
  return declared_array(p) && !a->array ? F : OB_MATCH_ANY;
}

uint16_t match_numeric(const OB_PARAM_DESC* p, const OB_ARG_DESC* a) {
  if (!arrays_agree(p, a) || ot_type_attr(p->type) != OT_ATTR_NUMERIC) return F;
  return ob_numeric_cost(a->type, p->type);
}

uint16_t match_string(const OB_PARAM_DESC* p, const OB_ARG_DESC* a) {
  const bool to_char = p->type == OT_CHARACTER, to_string = p->type == OT_STRING;
  if (!to_char && !to_string) return F;
  const bool r = a->array != 0, arr = declared_array(p);
  if (a->type == OT_CHARACTER) {
    if (!r && !arr) return to_char ? 0 : 1;
    if (r && !arr) return to_string ? 1 : F;
    if (r && arr) return to_char ? 0 : F;
    return F;
  }
  if (a->type == OT_STRING) {
    if (!r && !arr) return to_char ? 2 : 0;
    if (!r && arr) return to_char ? 1 : F;
    if (r && arr) return to_string ? 0 : F;
    return F;
  }
  return F;
}

uint16_t match_exact(const OB_PARAM_DESC* p, const OB_ARG_DESC* a) {
  if (!arrays_agree(p, a)) return F;
  return p->type == a->type ? 0 : F;
}

uint16_t match_object(obThis* ctx, OB_GROUP* decl_group, const OB_PARAM_DESC* p, const OB_ARG_DESC* a) {
  if (!arrays_agree(p, a) || OB_CLASS_KIND(p->type) == OB_KIND_TYPE) return F;
  OB_GROUP* group = decl_group;
  uint16_t cls = p->type;
  const bool resolved = ob_class_indirect(ctx, &group, &cls) != 0;
  for (uint32_t k = 0; k < a->chain_length; k++)
    if (a->chain[k].group == group && a->chain[k].class_id == cls) return (uint16_t)k;
  if (!resolved || a->chain_length == 0) return F;
  // the declared class may descend from the argument's class: count the
  // levels up to it
  const OB_CLASS_LINK own = a->chain[0];
  for (uint32_t count = OB_MATCH_NARROW; count < OB_MATCH_ANY; count++) {
    if (group == own.group && cls == own.class_id) return (uint16_t)count;
    OB_CLASS_DEF* def = overload::class_def(ctx, group, cls);
    if (!def || !def->header || OB_TREC_KIND(def->record->flags) != OB_DESC_CLASS) break;
    uint16_t ancestor = def->header->ancestor;
    if (ancestor == OB_NO_CLASS || !ob_class_indirect(ctx, &group, &ancestor)) break;
    cls = ancestor;
  }
  return F;
}

}  // namespace

namespace overload {

OB_CLASS_DEF* class_def(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  OB_GROUP* g = group;
  return g ? ob_get_class_entry(ctx, &g, class_id) : nullptr;
}

}  // namespace overload

OBEXPORT uint16_t OBAPI ob_numeric_cost(uint16_t actual, uint16_t declared) {
  if (actual > OT_ULONG || declared > OT_ULONG) return F;
  return kNumericCost[actual * 11 + declared];
}

OBEXPORT uint32_t OBAPI ob_arg_category(uint16_t type) {
  switch (OB_CLASS_KIND(type)) {
    case OB_KIND_SYSTEM:
    case OB_KIND_APPL:
      return OB_ARGCAT_CLASS;
    case 3:
      return OB_ARGCAT_NOCLASS;
  }
  switch (type) {
    case OT_STRING:
    case OT_CHARACTER:
      return OB_ARGCAT_STRING;
    case OT_VOID:
    case OT_ANY:
      return OB_ARGCAT_ANY;
  }
  return ot_type_attr(type) == OT_ATTR_NUMERIC ? OB_ARGCAT_NUMERIC : OB_ARGCAT_EXACT;
}

OBEXPORT uint16_t OBAPI ob_arg_match(obThis* ctx, OB_GROUP* decl_group, const OB_PARAM_DESC* param,
                                     const OB_ARG_DESC* arg) {
  if (arg->category == OB_ARGCAT_ANY) return param->type == OT_ANY ? 0 : OB_MATCH_ANY;
  if (param->type == OT_ANY) return declared_any(param, arg);
  switch (arg->category) {
    case OB_ARGCAT_NUMERIC:
      return match_numeric(param, arg);
    case OB_ARGCAT_STRING:
      return match_string(param, arg);
    case OB_ARGCAT_CLASS:
      return match_object(ctx, decl_group, param, arg);
    case OB_ARGCAT_EXACT:
      return match_exact(param, arg);
  }
  return F;
}
