/* Fields of a class: declaring, finding, renaming and deleting them, their
 * initial values, field numbers and the inherited field count. */
#include <string.h>

#include "class_local.h"
#include "core/api/obmgr.h"
#include "core/api/obproto.h"
#include "core/api/otvalue.h"

namespace {

OB_LOOKUP_ENTRY* own_field(obThis* ctx, OB_CLASS_DEF* def, const char* name, uint16_t* index) {
  if (!def || !name) return nullptr;
  uint16_t i = ob_looksym_reference(ctx, &def->fields, name);
  if (i == OB_NO_INDEX || i >= cl_count(&def->fields)) return nullptr;
  OB_LOOKUP_ENTRY* e = &cl_entries(&def->fields)[i];
  if (!cl_in_use(e)) return nullptr;
  if (index) *index = i;
  return e;
}

/* Two declared types are equal: the same simple type, or class types that
 * resolve to the same class. */
bool types_equal(obThis* ctx, OB_GROUP* ga, uint16_t a, OB_GROUP* gb, uint16_t b) {
  bool ca = OB_CLASS_KIND(a) != OB_KIND_TYPE, cb = OB_CLASS_KIND(b) != OB_KIND_TYPE;
  if (!ca || !cb) return a == b;
  if (!ob_class_indirect(ctx, &ga, &a) || !ob_class_indirect(ctx, &gb, &b)) return false;
  return ga == gb && a == b;
}

/* Ancestry search of a new field's name: -1 conflict, 0 new, 1 accepted as
 * a redeclaration. */
int search_ancestry(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def, const char* name, uint16_t flags,
                    uint16_t type, int* inherited_var) {
  OB_GROUP* g = group;
  int steps = 0;
  for (OB_CLASS_DEF* a = cl_ancestor(ctx, group, def, &g, nullptr); a && steps < kClMaxChain;
       a = cl_ancestor(ctx, g, a, &g, nullptr), ++steps) {
    OB_LOOKUP_ENTRY* e = own_field(ctx, a, name, nullptr);
    if (!e) continue;
    bool new_var = (flags & OT_FLAG_INSTVAR) != 0, old_var = (e->value.flags & OT_FLAG_INSTVAR) != 0;
    if (inherited_var) *inherited_var = new_var;
    if (new_var && !old_var) return -1;
    if (((flags ^ e->value.flags) & OT_FLAG_ARRAY) != 0) return -1;
    return types_equal(ctx, group, type, g, e->value.type) ? 1 : -1;
  }
  return 0;
}

OB_CLASS_DEF* def_of(obThis* ctx, OB_GROUP** group, uint16_t class_id) {
  uint16_t id = class_id;
  return cl_def(ctx, group, &id);
}

OB_LOOKUP_ENTRY* entry_at(OB_CLASS_DEF* def, uint16_t index) {
  if (!def || index >= cl_count(&def->fields)) return nullptr;
  return &cl_entries(&def->fields)[index];
}

}  // namespace

const OB_INDATTR_FUNC* cl_indattr_records(const OB_CLASS_DEF* def, const OB_LOOKUP_ENTRY* e, uint32_t* count) {
  *count = 0;
  const OB_CONPOOL* pool = def->fields.names;
  if (!(e->attributes & OB_FATTR_INDATTR) || !pool || !pool->map) return nullptr;
  // Only an offset that the pool lists as records of this kind holds them.
  uint32_t offset = e->value.value & OB_CONST_OFFSET_MASK;
  for (uint32_t i = 0; i < pool->map_used / sizeof(OB_CONPOOL_MAP); ++i) {
    const OB_CONPOOL_MAP& m = pool->map[i];
    if (m.offset == offset && m.kind == OB_CONST_KIND_INDATTR) {
      *count = m.count;
      return (const OB_INDATTR_FUNC*)OB_CONST_ADDR(pool, offset);
    }
  }
  return nullptr;
}

uint16_t cl_field_number(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def, uint16_t index) {
  int32_t n = cl_inherited_fields(ctx, group, def);
  if (n < 0) return OB_NO_INDEX;
  const OB_LOOKUP_ENTRY* e = cl_entries(&def->fields);
  for (uint16_t i = 0; i < index; ++i)
    if (cl_has_slot(&e[i])) ++n;
  return (uint16_t)n;
}

int32_t cl_inherited_fields(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def) {
  // The chain is counted from the top down each time, so that fields an
  // ancestor declared after the last count are included.
  OB_CLASS_DEF* chain[kClMaxChain];
  int depth = 0;
  OB_GROUP* g = group;
  OB_CLASS_DEF* d = def;
  while (d->header->ancestor != OB_NO_CLASS) {
    OB_CLASS_DEF* a = cl_ancestor(ctx, g, d, &g, nullptr);
    if (!a || depth == kClMaxChain) return -1;
    chain[depth++] = a;
    d = a;
  }
  int32_t n = 0;
  for (int i = depth - 1; i >= 0; --i) {
    chain[i]->inherited_fields = n;
    const OB_LOOKUP_ENTRY* e = cl_entries(&chain[i]->fields);
    for (uint32_t k = 0; k < cl_count(&chain[i]->fields); ++k)
      if (cl_has_slot(&e[k])) ++n;
  }
  def->inherited_fields = n;
  return n;
}

OBEXPORT uint16_t OBAPI ob_type_field_decl(obThis* ctx, OB_GROUP* group, uint16_t class_id, const char* name,
                                           uint16_t flags, uint16_t attributes, uint16_t type, uint16_t* array_def,
                                           int* inherited_var, int* status) {
  if (status) *status = 0;
  OB_GROUP* g = group;
  OB_CLASS_DEF* def = def_of(ctx, &g, class_id);
  if (!def || !name) return OB_NO_INDEX;
  if (OB_LOOKUP_ENTRY* e = own_field(ctx, def, name, nullptr)) {
    if (inherited_var) *inherited_var = (e->value.flags & OT_FLAG_INSTVAR) != 0;
    return OB_NO_INDEX;
  }
  int redeclared = 0;
  if (def->header->ancestor != OB_NO_CLASS) {
    if (OB_CLASS_KIND(type) != OB_KIND_TYPE) {
      OB_GROUP* tg = g;
      uint16_t tid = type;
      if (!ob_class_indirect(ctx, &tg, &tid)) return OB_NO_INDEX;
    }
    redeclared = search_ancestry(ctx, g, def, name, flags, type, inherited_var);
    if (redeclared < 0) return OB_NO_INDEX;
  }
  if (redeclared) attributes |= OB_FATTR_REDECL;
  // An array field is declared with its definition; without one there is
  // nothing to declare.
  if ((flags & OT_FLAG_ARRAY) && !array_def) return OB_NO_INDEX;
  int st = 0;
  uint16_t index = (flags & OT_FLAG_ARRAY)
                       ? ob_array_declare(ctx, &def->fields, name, flags, attributes, type, array_def, &st)
                       : ob_var_declare(ctx, &def->fields, name, flags, attributes, type, &st);
  if (index == OB_NO_INDEX && status) *status = 1;
  return index;
}

OBEXPORT int OBAPI ob_type_field_add(obThis* ctx, OB_GROUP* group, uint16_t class_id, const char* name,
                                     uint16_t type) {
  int status = 0;
  uint16_t index = ob_type_field_decl(ctx, group, class_id, name, OB_FIELD_ADD_FLAGS, 0, type, nullptr, nullptr,
                                      &status);
  return index == OB_NO_INDEX ? (status ? status : 1) : 0;
}

OBEXPORT void OBAPI ob_type_field_delete(obThis* ctx, OB_GROUP* group, uint16_t class_id, const char* name) {
  OB_CLASS_DEF* def = def_of(ctx, &group, class_id);
  uint16_t index;
  if (own_field(ctx, def, name, &index)) ob_looksym_delete_current(ctx, &def->fields, index);
}

OBEXPORT int OBAPI ob_type_field_rename(obThis* ctx, OB_GROUP* group, uint16_t class_id, const char* old_name,
                                        const char* new_name) {
  OB_CLASS_DEF* def = def_of(ctx, &group, class_id);
  if (!own_field(ctx, def, old_name, nullptr) || !new_name) return 0;
  return ob_looksym_rename(ctx, &def->fields, old_name, new_name) == 0;
}

OBEXPORT uint16_t OBAPI ob_type_field_search(obThis* ctx, OB_GROUP* group, uint16_t class_id, const char* name,
                                             uint16_t* type, uint16_t* field_no) {
  OB_CLASS_DEF* def = def_of(ctx, &group, class_id);
  uint16_t index;
  OB_LOOKUP_ENTRY* e = own_field(ctx, def, name, &index);
  if (!e) return OB_NO_INDEX;
  if (type) *type = e->value.type;
  if (field_no) *field_no = cl_field_number(ctx, group, def, index);
  return index;
}

OBEXPORT void OBAPI ob_set_field_init_value(obThis* ctx, OB_GROUP* group, uint16_t class_id, uint16_t entry,
                                            uint32_t offset) {
  OB_LOOKUP_ENTRY* e = entry_at(def_of(ctx, &group, class_id), entry);
  if (!e) return;
  e->value.value = offset;
  e->value.flags = OB_FIELD_INIT_FLAGS;
}

OBEXPORT OT_DATA_NODE* OBAPI ob_get_field_init_value(obThis* ctx, OB_GROUP* group, uint16_t class_id,
                                                     uint16_t entry) {
  OB_LOOKUP_ENTRY* e = entry_at(def_of(ctx, &group, class_id), entry);
  return e ? &e->value : nullptr;
}

OBEXPORT void OBAPI ob_type_field_clear_instvars(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  OB_CLASS_DEF* def = def_of(ctx, &group, class_id);
  if (!def) return;
  for (uint32_t i = 0; i < cl_count(&def->fields); ++i) {
    const OB_LOOKUP_ENTRY* e = &cl_entries(&def->fields)[i];
    if (cl_in_use(e) && (e->value.flags & OT_FLAG_INSTVAR)) ob_looksym_delete(ctx, &def->fields, (uint16_t)i);
  }
}

OBEXPORT void OBAPI ob_convert_fields_to_const(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  OB_GROUP* g = group;
  OB_CLASS_DEF* def = def_of(ctx, &g, class_id);
  if (!def) return;
  // The values move into the pool of the current group.
  ob_push_current_group(ctx, g);
  for (uint32_t i = 0; i < cl_count(&def->fields); ++i) {
    OT_DATA_NODE* v = &cl_entries(&def->fields)[i].value;
    if (!(v->flags & OT_FLAG_INUSE) || (v->flags & OT_FLAG_ARRAY) || OT_STYLE(v->flags) != OT_STYLE_HEAP || !v->value)
      continue;
    int status = 0;
    ot_move_value_to_const_pool(ctx, v, &status);
  }
  ob_pop_current_group(ctx, 1);
}

OBEXPORT uint32_t OBAPI ob_field_decl_indattr_funcs(obThis* ctx, OB_GROUP* group, uint16_t class_id,
                                                    uint16_t entry, const OB_INDATTR_FUNC* records, uint32_t count) {
  OB_CLASS_DEF* def = def_of(ctx, &group, class_id);
  if (!entry_at(def, entry) || !records || count == 0 || count > 0xFFFFu) return OB_CONST_FAIL;
  uint32_t offset = ob_add_const_data(ctx, def->fields.names, records, OB_CONST_KIND_INDATTR, (uint16_t)count,
                                      count * (uint32_t)sizeof(OB_INDATTR_FUNC));
  // The pool may have moved: the entry is taken again.
  if (offset != OB_CONST_FAIL) entry_at(def, entry)->value.value = offset;
  return offset;
}

OBEXPORT OB_INDATTR_FUNC* OBAPI ob_field_get_indattr_funcs(obThis* ctx, OB_GROUP* group, uint16_t class_id,
                                                           uint16_t entry, uint32_t* count) {
  if (count) *count = OB_INDATTR_FUNCS;
  OB_CLASS_DEF* def = def_of(ctx, &group, class_id);
  OB_LOOKUP_ENTRY* e = entry_at(def, entry);
  uint32_t stored = 0;
  return e ? (OB_INDATTR_FUNC*)cl_indattr_records(def, e, &stored) : nullptr;
}

OBEXPORT OB_LOOKSYM* OBAPI ob_get_field_symtab(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  OB_CLASS_DEF* def = def_of(ctx, &group, class_id);
  return def ? &def->fields : nullptr;
}
