/* Classes by handle: declaring, naming, finding, renaming and deleting a
 * class, and the questions about its ancestor and outer class. */
#include <string.h>

#include "class_local.h"
#include "fjstr.h"
#include "core/api/obclassref.h"
#include "core/api/obmgr.h"
#include "shdbg.h"

namespace {

/* The group and class-table entry a handle names, without resolving; a
 * system class id names the system type group's table. */
const OB_CLASS_ENTRY* handle_entry(obThis* ctx, OB_CLASS_HNDL cls, OB_GROUP** out_group) {
  uint16_t id = OB_HNDL_CLASS(cls);
  // The kind bits of the id choose the table, so for a system id the group part of the handle is
  // ignored. A type-kind id is refused before any table is touched.
  if (id == OB_NO_CLASS || OB_CLASS_KIND(id) == OB_KIND_TYPE) return nullptr;
  OB_GROUP* g = OB_CLASS_KIND(id) == OB_KIND_SYSTEM ? ctx->system_group : ob_group_data_srch(ctx, OB_HNDL_GROUP(cls));
  if (!g || !g->type_table) return nullptr;
  const OB_LOOKSYM* classes = &g->type_table->classes;
  uint32_t index = OB_CLASS_INDEX(id);
  // cl_count is 0 when the table has no lookup or no entries, so this test also keeps the null
  // that cl_entries then returns from being indexed.
  if (index >= cl_count(classes)) return nullptr;
  const OB_CLASS_ENTRY* e = &cl_entries(classes)[index];
  if (!cl_in_use(e)) return nullptr;
  if (out_group) *out_group = g;
  return e;
}

// The name is an offset into the names of one table, so e must come from g's own table. The result
// points into that table and is not the caller's to free.
const char* entry_name(OB_GROUP* g, const OB_CLASS_ENTRY* e) { return cl_name(&g->type_table->classes, e); }

/* The handle resolved: its group, id and definition. */
OB_CLASS_DEF* handle_def(obThis* ctx, OB_CLASS_HNDL cls, OB_GROUP** group, uint16_t* id) {
  *group = ob_group_data_srch(ctx, OB_HNDL_GROUP(cls));
  *id = OB_HNDL_CLASS(cls);
  // A system class still resolves when the group part of its handle finds no group. On success
  // cl_def replaces group and id with the defining ones; on failure they stay as looked up here,
  // and the group may be null.
  if (!*group && OB_CLASS_KIND(*id) == OB_KIND_SYSTEM) *group = ctx->system_group;
  return cl_def(ctx, group, id);
}

/* The group's own reference to an ancestor known by name in name_group: a
 * type of that name in the group, else a new reference to the system class
 * (the system type group is where the library list finds a system class
 * first) or to the class the library list finds. 0xC000 when the name
 * names nothing. */
uint16_t local_ancestor(obThis* ctx, OB_GROUP* group, OB_GROUP* name_group, uint16_t ancestor) {
  if (!name_group || !name_group->type_table || OB_CLASS_KIND(ancestor) == OB_KIND_TYPE) return OB_NO_CLASS;
  const OB_LOOKSYM* classes = &name_group->type_table->classes;
  const uint32_t index = OB_CLASS_INDEX(ancestor);
  if (index >= cl_count(classes) || !cl_in_use(&cl_entries(classes)[index])) return OB_NO_CLASS;
  const char* name = cl_name(classes, &cl_entries(classes)[index]);
  int status = 0;
  // The group's existing type is tried before a reference is added, so classes over the same
  // system class share one entry: three classes declared over window leave four entries in the
  // table, not six.
  if (OB_CLASS_KIND(ancestor) != OB_KIND_SYSTEM || ob_type_reference(ctx, group, name) != OB_NO_CLASS)
    return ob_get_local_class(ctx, group, name, 0, &status);
  return ob_add_external_class_ref(ctx, name, group, name_group->group_id, ancestor, 0, &status);
}

/* Declares a class whose ancestor's name is read from name_group. */
OB_CLASS_HNDL declare(obThis* ctx, uint16_t group_id, const char* name, OB_CLASS_HNDL ancestor, uint16_t outer,
                      bool ancestor_in_own_group) {
  _sh_dbg_out(OB_TRACE_GROUPS, "Class : %s\n", name ? name : "");
  // Failures past this point keep the group id and carry OB_NO_CLASS, so a caller has to test the
  // class part of the result.
  OB_CLASS_HNDL none = OB_HNDL(group_id, OB_NO_CLASS);
  OB_GROUP* group = ob_group_data_srch(ctx, group_id);
  if (!group || !name) return none;
  uint16_t anc = OB_HNDL_CLASS(ancestor);
  uint16_t local = OB_NO_CLASS;
  // An ancestor handle without a class declares a class with no ancestor, while one that names a
  // class that cannot be reached fails the declaration.
  if (anc != OB_NO_CLASS) {
    OB_GROUP* name_group = nullptr;
    if (OB_CLASS_KIND(anc) == OB_KIND_SYSTEM)
      name_group = ctx->system_group;
    else
      name_group = ancestor_in_own_group ? ob_group_data_srch(ctx, OB_HNDL_GROUP(ancestor)) : group;
    local = local_ancestor(ctx, group, name_group, anc);
    if (local == OB_NO_CLASS) return none;
  }
  // The class and its field in the outer class are both stored under this one lower-cased copy:
  // "CB_OK" gives class cb_ok and field cb_ok. Rename and delete rely on the two names being
  // equal.
  char* lower = cl_lower_copy(ctx, name);
  if (!lower) return none;
  int status = 0;
  uint16_t id = ob_type_declare(ctx, group, lower, OB_KIND_APPL, OB_DESC_CLASS, local, outer, 0, &status);
  if (id != OB_NO_CLASS && outer != OB_NO_CLASS && ob_type_field_add(ctx, group, outer, lower, id) != 0)
    id = OB_NO_CLASS;
  cl_free(ctx, lower);
  return OB_HNDL(group_id, id);
}

}  // namespace

OB_CLASS_DEF* cl_ancestor(obThis* ctx, OB_GROUP* group, const OB_CLASS_DEF* def, OB_GROUP** anc_group,
                          uint16_t* anc_id) {
  if (!def || !def->header || def->header->ancestor == OB_NO_CLASS) return nullptr;
  OB_GROUP* g = group;
  uint16_t id = def->header->ancestor;
  // The stored ancestor id counts in the group passed in and may be a reference. For w_main over
  // window it is the application group's own entry, and resolving it yields the system group and
  // window's id there.
  OB_CLASS_DEF* adef = cl_def(ctx, &g, &id);
  // The outputs are written only on success, so callers preset them.
  if (adef) {
    if (anc_group) *anc_group = g;
    if (anc_id) *anc_id = id;
  }
  return adef;
}

uint16_t cl_local_class(obThis* ctx, OB_GROUP* group, OB_GROUP* class_group, uint16_t class_id) {
  if (OB_CLASS_KIND(class_id) == OB_KIND_SYSTEM) return class_id;
  if (!class_group || !class_group->type_table || OB_CLASS_KIND(class_id) != OB_KIND_APPL) return OB_NO_CLASS;
  const OB_LOOKSYM* classes = &class_group->type_table->classes;
  uint32_t index = OB_CLASS_INDEX(class_id);
  if (index >= cl_count(classes) || !cl_in_use(&cl_entries(classes)[index])) return OB_NO_CLASS;
  // This shortcut comes after the in-use test, so an id whose entry is no longer in use is refused
  // even in its own group.
  if (class_group == group) return class_id;
  return ob_type_reference(ctx, group, cl_name(classes, &cl_entries(classes)[index]));
}

char* cl_lower_copy(obThis* ctx, const char* text) {
  // The copy belongs to the caller, who gives it back with cl_free.
  char* copy = ob_dup_string_in_pool(ctx, text, ctx->value_subpool);
  if (copy) fjstrlwr(copy);
  return copy;
}

void cl_free(obThis* ctx, void* block) {
  // Null is accepted so that a caller can free all its copies on one path, as ob_class_rename does
  // when only one of its two was made.
  if (block) kvstg_fee(ob_pool(ctx), block);
}

// An ancestor that is not a system class is read as an id in group_id, whatever group its handle
// names.
OBEXPORT OB_CLASS_HNDL OBAPI ob_class_declare(obThis* ctx, uint16_t group_id, const char* name,
                                              OB_CLASS_HNDL ancestor, uint16_t outer) {
  return declare(ctx, group_id, name, ancestor, outer, false);
}

// Here the ancestor's id is read in the group of its own handle, so the new class can descend from
// a class of another group, matched by name.
OBEXPORT OB_CLASS_HNDL OBAPI ob_class_declare_inh(obThis* ctx, uint16_t group_id, const char* name,
                                                  OB_CLASS_HNDL ancestor, uint16_t outer) {
  return declare(ctx, group_id, name, ancestor, outer, true);
}

OBEXPORT OB_CLASS_HNDL OBAPI ob_class_reference(obThis* ctx, uint16_t group_id, const char* name) {
  // A missing group id or name yields OB_NO_HANDLE, whereas a name that is not found yields the
  // group with OB_NO_CLASS.
  if (group_id == OB_NO_GROUP || !name) return OB_NO_HANDLE;
  char* lower = cl_lower_copy(ctx, name);
  if (!lower) return OB_HNDL(group_id, OB_NO_CLASS);
  uint16_t id = ob_type_reference(ctx, ob_group_data_srch(ctx, group_id), lower);
  cl_free(ctx, lower);
  return OB_HNDL(group_id, id);
}

OBEXPORT const char* OBAPI ob_class_name(obThis* ctx, OB_CLASS_HNDL cls) {
  OB_GROUP* g = ob_group_data_srch(ctx, OB_HNDL_GROUP(cls));
  uint16_t id = OB_HNDL_CLASS(cls);
  if (!g && OB_CLASS_KIND(id) == OB_KIND_SYSTEM) g = ctx->system_group;
  // References are followed, so g and id become the defining ones and the entry is looked up
  // through a handle rebuilt from them.
  if (!g || !ob_class_indirect(ctx, &g, &id)) return nullptr;
  OB_GROUP* eg = nullptr;
  const OB_CLASS_ENTRY* e = handle_entry(ctx, OB_HNDL(g->group_id, id), &eg);
  return e ? entry_name(eg, e) : nullptr;
}

OBEXPORT const char* OBAPI ob_class_name_not_indirect(obThis* ctx, OB_CLASS_HNDL cls) {
  OB_GROUP* g = nullptr;
  const OB_CLASS_ENTRY* e = handle_entry(ctx, cls, &g);
  return e ? entry_name(g, e) : nullptr;
}

OBEXPORT void OBAPI ob_class_delete(obThis* ctx, OB_CLASS_HNDL cls) {
  OB_GROUP* group = ob_group_data_srch(ctx, OB_HNDL_GROUP(cls));
  uint16_t id = OB_HNDL_CLASS(cls);
  if (!group) return;
  OB_GROUP* g = group;
  uint16_t rid = id;
  OB_CLASS_DEF* def = cl_def(ctx, &g, &rid);
  const char* name = ob_class_name_not_indirect(ctx, cls);
  // A class resolved to another group has an outer id that counts in that group; used here it
  // could strike a field of an unrelated class. Name and outer are read before the deletion below,
  // which takes the unresolved id.
  if (def && g == group && name && def->header->outer != OB_NO_CLASS)
    ob_type_field_delete(ctx, group, def->header->outer, name);
  ob_type_delete(ctx, group, id);
}

OBEXPORT int OBAPI ob_class_rename(obThis* ctx, OB_CLASS_HNDL cls, const char* new_name) {
  OB_GROUP* group = ob_group_data_srch(ctx, OB_HNDL_GROUP(cls));
  uint16_t id = OB_HNDL_CLASS(cls);
  const char* old = ob_class_name_not_indirect(ctx, cls);
  if (!group || !old || !new_name) return 0;
  // The old name lies in the group's name table, so a copy is kept for finding the outer class's
  // field after the class itself has been renamed.
  char* old_name = ob_dup_string_in_pool(ctx, old, ctx->value_subpool);
  char* lower = cl_lower_copy(ctx, new_name);
  int ok = 0;
  if (old_name && lower) {
    _sh_dbg_out(OB_TRACE_GROUPS, "Old Class : %s, New Class : %s\n", old_name, lower);
    OB_GROUP* g = group;
    uint16_t rid = id;
    OB_CLASS_DEF* def = cl_def(ctx, &g, &rid);
    // The outer class is taken before the rename, and only when the definition lies in this group.
    uint16_t outer = def && g == group ? def->header->outer : (uint16_t)OB_NO_CLASS;
    ok = ob_type_rename(ctx, group, id, lower);
    if (ok && outer != OB_NO_CLASS) ok = ob_type_field_rename(ctx, group, outer, old_name, lower);
  }
  cl_free(ctx, old_name);
  cl_free(ctx, lower);
  return ok;
}

OBEXPORT OB_CLASS_HNDL OBAPI ob_classhndl_indirect(obThis* ctx, OB_CLASS_HNDL cls) {
  OB_GROUP* g = ob_group_data_srch(ctx, OB_HNDL_GROUP(cls));
  uint16_t id = OB_HNDL_CLASS(cls);
  if (!g && OB_CLASS_KIND(id) == OB_KIND_SYSTEM) g = ctx->system_group;
  if (!g || !ob_class_indirect(ctx, &g, &id)) return OB_HNDL(OB_HNDL_GROUP(cls), OB_NO_CLASS);
  return OB_HNDL(g->group_id, id);
}

OBEXPORT OB_CLASS_HNDL OBAPI ob_get_parent_class(obThis* ctx, OB_CLASS_HNDL cls) {
  OB_GROUP* g;
  uint16_t id;
  OB_CLASS_DEF* def = handle_def(ctx, cls, &g, &id);
  OB_GROUP* ag = nullptr;
  uint16_t aid = OB_NO_CLASS;
  if (!def || !cl_ancestor(ctx, g, def, &ag, &aid)) return OB_HNDL(OB_HNDL_GROUP(cls), OB_NO_CLASS);
  return OB_HNDL(ag->group_id, aid);
}

OBEXPORT OB_CLASS_HNDL OBAPI ob_get_within_class(obThis* ctx, OB_CLASS_HNDL cls) {
  OB_GROUP* g;
  uint16_t id;
  OB_CLASS_DEF* def = handle_def(ctx, cls, &g, &id);
  if (!def) return OB_HNDL(OB_HNDL_GROUP(cls), OB_NO_CLASS);
  // The outer id counts in the defining group, hence g and not the handle's group. A class without
  // an outer one gives OB_NO_CLASS with no special case.
  return OB_HNDL(g->group_id, def->header->outer);
}

OBEXPORT int OBAPI ob_is_inh_from_user_class(obThis* ctx, OB_CLASS_HNDL cls) {
  OB_CLASS_HNDL parent = ob_get_parent_class(ctx, cls);
  // The parent is already resolved, so a reference to a system class does not count as a user
  // class: w_child over w_main gives 1, w_main over window gives 0.
  return OB_HNDL_CLASS(parent) != OB_NO_CLASS && OB_CLASS_KIND(OB_HNDL_CLASS(parent)) == OB_KIND_APPL;
}

OBEXPORT int OBAPI ob_is_class_inherited(obThis* ctx, OB_CLASS_HNDL cls) {
  OB_GROUP* g;
  uint16_t id;
  OB_CLASS_DEF* def = handle_def(ctx, cls, &g, &id);
  if (!def || def->header->ancestor == OB_NO_CLASS) return 0;
  uint16_t anc = def->header->ancestor;
  // A reference of the group to a system class is no application class.
  if (def->header->outer == OB_NO_CLASS) return ob_is_inh_from_user_class(ctx, cls);
  OB_GROUP* eg = nullptr;
  // A nested class is judged by the flags of its ancestor's entry in the defining group.
  // handle_entry does not follow references, so these are the flags of that group's own entry.
  const OB_CLASS_ENTRY* e = handle_entry(ctx, OB_HNDL(g->group_id, anc), &eg);
  return e && (e->value.flags & OB_CENTRY_KIND_MASK) == OB_CENTRY_INHERITED;
}
