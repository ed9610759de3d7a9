/* Argument signature strings, parameter descriptors built from type names,
 * and the comparison of type words. */
#include <stdio.h>
#include <string.h>

#include <string>

#include "fjstr.h"
#include "core/api/obarray.h"
#include "core/api/obconpool.h"
#include "core/api/obsearch.h"
#include "core/api/obtypedef.h"
#include "core/api/otvalue.h"
#include "protos_local.h"

namespace {

/* Letters of the built-in type codes, by code. */
constexpr char kTypeLetters[] = "QILFDMSBANUOYTWJPGHZ+";

// A built-in type adds one letter; a class adds 'C', its name and a dot that marks where the name
// ends, such as "Cw_main.". A class that cannot be resolved adds "C.".
void append_type(obThis* ctx, OB_GROUP* group, uint16_t type, std::string* out) {
  // The table has 21 letters, for codes 0 to 20; the subtracted 1 keeps the terminating null from
  // counting as a letter, and higher codes give '?'.
  if (OB_CLASS_KIND(type) == OB_KIND_TYPE) {
    *out += type < sizeof kTypeLetters - 1 ? kTypeLetters[type] : '?';
    return;
  }
  OB_GROUP* g = group;
  uint16_t id = type;
  const char* name = nullptr;
  if (ob_class_indirect(ctx, &g, &id)) {
    OB_LOOKUP* lookup = g->type_table->classes.lookup;
    uint32_t index = OB_CLASS_INDEX(id);
    if (lookup && index < lookup->count)
      name = ob_const_text(g->type_table->classes.names, lookup->entries[index].name);
  }
  *out += 'C';
  *out += name ? name : "";
  *out += '.';
}

/* "[]" for an unbounded array, else "[" the dimensions "]" with each
 * dimension as its upper bound, preceded by the lower bound and "TO" when
 * that is not 1. */
void append_array(OB_GROUP* group, const OB_PARAM_DESC& p, std::string* out) {
  const OB_CONPOOL* names = group->type_table->proto_names;
  uint32_t offset = p.array & OB_CONST_OFFSET_MASK;
  // The four bytes before the bounds must lie within the used part of the pool; otherwise the
  // array is written as unbounded.
  if (p.array == OB_CONST_FAIL || offset + 4 > names->data_used) {
    *out += "[]";
    return;
  }
  const uint8_t* def = OB_CONST_ADDR(names, offset);
  uint16_t word;
  // Copied out because a pool offset need not be aligned for the type.
  memcpy(&word, def, sizeof word);
  uint32_t dims = word & OB_ARRAY_DIMS_MASK;
  if (!(word & OB_ARRAY_BOUNDED_MASK) || offset + 4 + dims * sizeof(OB_ARRAY_BOUNDS) > names->data_used) {
    *out += "[]";
    return;
  }
  *out += '[';
  // Bounds 1 to 10 and 0 to 5 give "[10,0TO5]".
  for (uint32_t i = 0; i < dims; i++) {
    OB_ARRAY_BOUNDS b;
    memcpy(&b, def + 4 + i * sizeof b, sizeof b);
    // Large enough for the longest 64-bit number: 20 characters, "TO" and the terminator make 23.
    char text[32];
    if (i) *out += ',';
    if (b.lower != 1) {
      snprintf(text, sizeof text, "%ldTO", (long)b.lower);
      *out += text;
    }
    snprintf(text, sizeof text, "%ld", (long)b.upper);
    *out += text;
  }
  *out += ']';
}

/* The definition of an unbounded array parameter in the group's name pool:
 * the dimension word and the flags its items take; its offset, or
 * OB_CONST_FAIL when the pool cannot take it. */
uint32_t unbounded_param_def(obThis* ctx, OB_GROUP* group, uint16_t type) {
  uint16_t def[OB_ARRAYDEF_BYTES(0) / sizeof(uint16_t)] = {};
  ob_set_arraydef(ctx, def, 0, OB_ARRAYDEF_UNBOUNDED, nullptr);
  // Written after ob_set_arraydef has filled the buffer. The array flag is cleared because this
  // word describes one item, not the array.
  def[1] = (uint16_t)(ot_type_default_flags(ctx, OB_HNDL(group->group_id, type)) & ~OT_FLAG_ARRAY);
  return ob_add_const_data(ctx, group->type_table->proto_names, def, OB_CONST_ARRAYDEF, 1, sizeof def);
}

}  // namespace

// The return type comes first, then each parameter as mode letter, type and array part. A long
// function taking a long by reference and an unbounded long array gives "LRLL[]"; passing by value
// adds no letter.
std::string pr_signature(obThis* ctx, OB_GROUP* group, uint16_t ret_type, const OB_PARAM_DESC* params,
                         uint32_t count) {
  std::string out;
  append_type(ctx, group, ret_type, &out);
  for (uint32_t i = 0; params && i < count; i++) {
    uint32_t mode = OB_PARM_MODE(params[i].flags);
    if (mode == OB_PASS_REF) out += 'R';
    if (mode == OB_PASS_VARARGS) out += 'V';
    if (mode == OB_PASS_READONLY) out += 'X';
    // Varargs stands for no single type, so its 'V' is not followed by one.
    if (mode != OB_PASS_VARARGS) append_type(ctx, group, params[i].type, &out);
    if (params[i].flags & OB_PARM_ARRAY) append_array(group, params[i], &out);
  }
  return out;
}

// Class ids are relative to their group, so two classes are equal only if both resolve to the same
// definition. A class that cannot be resolved equals nothing, not even the same id. Built-in types
// compare by code.
bool pr_types_equal(obThis* ctx, OB_GROUP* group1, uint16_t type1, OB_GROUP* group2, uint16_t type2) {
  bool class1 = OB_CLASS_KIND(type1) != OB_KIND_TYPE, class2 = OB_CLASS_KIND(type2) != OB_KIND_TYPE;
  if (!class1 && !class2) return type1 == type2;
  if (!class1 || !class2) return false;
  if (!ob_class_indirect(ctx, &group1, &type1) || !ob_class_indirect(ctx, &group2, &type2)) return false;
  return group1 == group2 && type1 == type2;
}

// Returns a definition only if it has a header and its record is a class, so callers can read
// def->header after a null check alone.
OB_CLASS_DEF* pr_class_def(obThis* ctx, OB_GROUP** group, uint16_t class_id) {
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, group, class_id);
  return def && def->header && OB_TREC_KIND(def->record->flags) == OB_DESC_CLASS ? def : nullptr;
}

// Built-in names win over classes; after them come classes the group can refer to, and last a
// global search.
OBEXPORT uint16_t OBAPI ob_resolve_type_name(obThis* ctx, OB_GROUP* group, const char* type_name) {
  if (!type_name) return OB_NO_CLASS;
  uint16_t code = ot_type_srch(type_name);
  if (code != OB_NO_INDEX) return code;
  // The class searches get a lower-case copy, because fjstrlwr changes its argument in place and
  // type_name belongs to the caller.
  std::string lower = type_name;
  fjstrlwr(lower.data());
  uint16_t id = ob_type_reference(ctx, group, lower.c_str());
  if (id != OB_NO_CLASS) return id;
  uint16_t found_group = OB_NO_GROUP;
  return ob_global_class_search(ctx, lower.c_str(), &found_group);
}

// Returns 1 and hands the caller the new descriptor array, or returns 0 with *params null. A null
// return type name means void, and with count 0 no array is made.
OBEXPORT int OBAPI ob_create_proto_args(obThis* ctx, uint16_t group_id, const char* ret_type_name, uint32_t count,
                                        const int32_t* modes, const char* const* type_names,
                                        const int32_t* array_flags, const char* const* names, uint16_t* ret_type,
                                        OB_PARAM_DESC** params) {
  if (params) *params = nullptr;
  OB_GROUP* group = ob_group_data_srch(ctx, group_id);
  if (!group || !group->type_table || (count && (!type_names || !params))) return 0;
  uint16_t ret = ret_type_name ? ob_resolve_type_name(ctx, group, ret_type_name) : (uint16_t)OT_VOID;
  if (ret == OB_NO_CLASS) return 0;
  OB_PARAM_DESC* out = nullptr;
  if (count) {
    out = (OB_PARAM_DESC*)kvstg_alc(ob_pool(ctx), count * sizeof(OB_PARAM_DESC), ctx->value_subpool);
    if (!out) return 0;
  }
  for (uint32_t i = 0; i < count; i++) {
    OB_PARAM_DESC& p = out[i];
    p.type = ob_resolve_type_name(ctx, group, type_names[i]);
    p.array = OB_CONST_FAIL;
    p.name = OB_CONST_FAIL;
    // The mode is shifted into its field and masked, so an oversized value cannot set the array
    // flag or other bits outside it.
    p.flags = (uint16_t)(((modes ? (uint32_t)modes[i] : 0u) << OB_PARM_MODE_SHIFT) & OB_PARM_MODE_MASK);
    // An unresolved type is skipped here because the array definition needs the type's default
    // flags; the check below then rejects it.
    if (array_flags && array_flags[i] && p.type != OB_NO_CLASS) {
      p.flags |= OB_PARM_ARRAY;
      p.array = unbounded_param_def(ctx, group, p.type);
    }
    if (names && names[i]) {
      std::string lower = names[i];
      fjstrlwr(lower.data());
      // The added 1 stores the terminator with the text.
      p.name = ob_add_const_data(ctx, group->type_table->proto_names, lower.c_str(), OB_CONST_TEXT, 0,
                                 (uint32_t)lower.size() + 1);
    }
    // One bad parameter fails the whole call, so the array is released here before returning.
    if (p.type == OB_NO_CLASS || (names && names[i] && p.name == OB_CONST_FAIL) ||
        ((p.flags & OB_PARM_ARRAY) && p.array == OB_CONST_FAIL)) {
      kvstg_fee(ob_pool(ctx), out);
      return 0;
    }
  }
  // Outputs are set only now, so a failed call leaves *ret_type untouched.
  if (ret_type) *ret_type = ret;
  if (params) *params = out;
  return 1;
}
