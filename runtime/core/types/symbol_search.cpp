// What a name denotes for the compiler: a shared or global variable, a
// field of the class or its ancestors, or a field of an outer class.
#include "core/api/obclass.h"
#include "core/api/obclassref.h"
#include "core/api/obsearch.h"
#include "routines_local.h"

namespace {

// Walks from the class up its ancestry; 1 with the outs when a class has
// the field of that name.
int search_fields(obThis* ctx, OB_GROUP* group, uint16_t class_id, const char* name, int* attribute, int* access) {
  for (int depth = 0; class_id != OB_NO_CLASS && group && depth < 0x4000; depth++) {
    OB_GROUP* g = group;
    uint16_t id = class_id;
    if (!ob_class_indirect(ctx, &g, &id)) return 0;
    uint16_t type = 0, field_no = 0;
    uint16_t entry = ob_type_field_search(ctx, g, id, name, &type, &field_no);
    OB_LOOKSYM* fields = ob_get_field_symtab(ctx, g, id);
    OB_LOOKUP_ENTRY* e = entry == OB_NO_INDEX ? nullptr : routines_entry(fields, entry);
    if (e) {
      *attribute = (e->attributes & OB_FATTR_NOSLOT) ? 1 : 0;
      if (access) *access = OB_FIELD_ACCESS(e->value.flags) == 1 ? 1 : 0;
      return 1;
    }
    OB_GROUP* dg = g;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx, &dg, id);
    if (!def || !def->header) return 0;
    group = dg;
    class_id = def->header->ancestor;
  }
  return 0;
}

}  // namespace

OBEXPORT int OBAPI ob_symbol_search_extended(obThis* ctx, OB_CLASS_HNDL cls, int, const char* name, int fields_only,
                                             int from_ancestor, int* kind, int* attribute, int* access) {
  *kind = OB_SYMKIND_NONE;
  *attribute = 0;
  if (access) *access = 0;
  OB_GROUP* group = ob_group_find(ctx, OB_HNDL_GROUP(cls));
  if (!group) return 0;
  if (!fields_only) {
    uint16_t type, flags, attributes;
    if (ob_shared_var_reference(ctx, group, name, &type, &flags, &attributes, nullptr, nullptr) != OB_NO_INDEX) {
      *kind = OB_SYMKIND_SHARED;
      return 1;
    }
    uint16_t group_id;
    if (ob_global_decl_search(ctx, name, &group_id) != OB_NO_INDEX) {
      *kind = OB_SYMKIND_GLOBAL;
      return 1;
    }
  }
  OB_GROUP* g = group;
  uint16_t class_id = OB_HNDL_CLASS(cls);
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &g, class_id);
  if (!def || !def->record || !def->header || OB_TREC_KIND(def->record->flags) != OB_DESC_CLASS) return 0;
  uint16_t start = from_ancestor ? def->header->ancestor : class_id;
  if (search_fields(ctx, from_ancestor ? g : group, start, name, attribute, access)) {
    *kind = OB_SYMKIND_FIELD;
    return 1;
  }
  uint16_t outer = def->header->outer;
  if (outer == OB_NO_CLASS) return 0;
  if (search_fields(ctx, g, outer, name, attribute, nullptr)) {
    *kind = OB_SYMKIND_OUTER;
    return 1;
  }
  OB_GROUP* pg = g;
  uint16_t primary = ob_get_primary_class(ctx, &pg, outer);
  if (primary == outer || primary == OB_NO_CLASS) return 0;
  if (search_fields(ctx, pg, primary, name, attribute, nullptr)) {
    *kind = OB_SYMKIND_OUTER;
    return 1;
  }
  return 0;
}

OBEXPORT int OBAPI ob_symbol_search(obThis* ctx, OB_CLASS_HNDL cls, int ignored, const char* name, int fields_only,
                                    int from_ancestor, int* kind, int* attribute) {
  return ob_symbol_search_extended(ctx, cls, ignored, name, fields_only, from_ancestor, kind, attribute, nullptr);
}
