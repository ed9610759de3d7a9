/* Declaring types in a group's class table: classes and the other
 * descriptor kinds, external references and inherited placeholders. */
#include "core/api/oblookup.h"
#include "shdbg.h"
#include "core/api/obclass.h"
#include "core/api/obmgr.h"
#include "typedef_local.h"

namespace {

/* Declares the name in the class table and gives its entry a descriptor of
 * the kind unless it already carries one of its own (a re-declaration).
 * The descriptor index and the class id (id kind << 14 | entry index), or
 * -1 when the name cannot be stored or no descriptor be added. The entry
 * kind is set only for a new descriptor. */
int32_t declare_named(obThis* ctx, OB_GROUP* group, const char* name, uint32_t id_kind, uint32_t kind,
                      uint16_t entry_kind, uint16_t* class_id) {
  if (!group || !group->type_table || !name) return -1;
  OB_TYPEDEF* td = group->type_table;
  int st = 0;
  // The returned index alone decides success here; st is not read.
  uint16_t index = ob_looksym_declare(ctx, &td->classes, name, &st);
  if (index == OB_NO_INDEX) return -1;
  *class_id = (uint16_t)((id_kind << 14) | (index & 0x3FFFu));
  // An entry that already has a descriptor keeps it whatever kind was asked for, so callers must
  // read the kind from the record. The class id is already filled in on this path.
  int32_t d = td_entry_descriptor(td, td_entry(group, index));
  if (d >= 0) return d;
  // Adding a descriptor can replace the descriptor arrays, so callers index into them only after
  // this function has returned.
  uint32_t added = ob_add_type_descript(ctx, group, kind, *class_id);
  if (added == OB_NO_INDEX) return -1;
  OB_CLASS_ENTRY* e = td_entry(group, index);
  e->value.value = added;
  e->value.flags = (uint16_t)(OB_CENTRY_DECLARED | entry_kind);
  e->value.type = 0;
  return (int32_t)added;
}

// Lets a declaring function report status 1 and return OB_NO_CLASS in one statement; status may be
// null.
uint16_t failed(int* status) {
  if (status) *status = 1;
  return OB_NO_CLASS;
}

}  // namespace

OBEXPORT uint16_t OBAPI ob_type_declare_class(obThis* ctx, OB_GROUP* group, const char* name, uint32_t id_kind,
                                              uint32_t desc_kind, uint16_t ancestor, uint16_t outer, int autoinst,
                                              int* status) {
  uint16_t class_id = OB_NO_CLASS;
  int32_t d = declare_named(ctx, group, name, id_kind, desc_kind, OB_CENTRY_LOCAL, &class_id);
  if (d < 0) return failed(status);
  if (status) *status = 0;
  OB_TYPEDEF* td = group->type_table;
  OB_TYPE_RECORD* rec = &td->descript->records[d];
  OB_CLASS_DEF* def = &td->descript->defs[d];
  // The kind is read from the record, not from desc_kind, because a re-declaration keeps the
  // descriptor made first.
  uint32_t kind = OB_TREC_KIND(rec->flags);
  // A placeholder has no class header. Its two ids go into the record, in the same words that
  // ob_inherited_type_declare fills.
  if (kind == OB_DESC_INHERITED) {
    rec->word4 = ancestor;
    rec->word6 = outer;
    return class_id;
  }
  // The remaining kinds have no header either, so ancestor, outer and autoinst are ignored for
  // them.
  if (kind != OB_DESC_CLASS || !def->header) return class_id;
  def->header->ancestor = ancestor;
  def->header->outer = outer;
  bool inherit_flag = autoinst != 0;
  // An explicit autoinst wins. Without it the flag is taken from the ancestor's record, and an
  // ancestor that is not found gives no flag.
  if (!autoinst && ancestor != OB_NO_CLASS) {
    OB_GROUP* ag = group;
    OB_CLASS_DEF* adef = ob_get_class_entry(ctx, &ag, ancestor);
    inherit_flag = adef && (adef->record->flags & OB_TREC_AUTOINST);
    // Looked up again by index: after a growth the old pointer would lead to a retired copy, and
    // the flag written below would be lost.
    rec = &td->descript->records[d];
  }
  if (inherit_flag)
    rec->flags |= OB_TREC_AUTOINST;
  else
    rec->flags &= (uint16_t)~OB_TREC_AUTOINST;
  return class_id;
}

OBEXPORT uint16_t OBAPI ob_type_declare_vtab(obThis* ctx, OB_GROUP* group, uint16_t class_id, uint16_t ancestor,
                                             int* status) {
  OB_GROUP* g = group;
  // The lookup takes the group by address. The virtual table is built in the group left in g,
  // while the inherited steps below take the caller's own group and id.
  OB_CLASS_DEF* def = td_class_def(ob_get_class_entry(ctx, &g, class_id));
  if (!def) {
    if (status) *status = 2;
    return OB_NO_CLASS;
  }
  int st = ob_build_proto_vtable(ctx, g, def) ? 0 : 1;
  if (ancestor != OB_NO_CLASS) {
    st = ob_set_inherited_field_types(ctx, group, class_id);
    if (st == 0) st = ob_set_inherited_struct_types(ctx, group, class_id);
  }
  // The id is returned even when the status is not 0, so a caller has to look at the status as
  // well.
  if (status) *status = st;
  return class_id;
}

OBEXPORT uint16_t OBAPI ob_type_declare(obThis* ctx, OB_GROUP* group, const char* name, uint32_t id_kind,
                                        uint32_t desc_kind, uint16_t ancestor, uint16_t outer, int autoinst,
                                        int* status) {
  uint16_t class_id = ob_type_declare_class(ctx, group, name, id_kind, desc_kind, ancestor, outer, autoinst, status);
  // Only classes get a virtual table. The second call overwrites the status, and its own return
  // value is dropped, so a failure there shows in the status alone.
  if (class_id != OB_NO_CLASS && desc_kind == OB_DESC_CLASS) ob_type_declare_vtab(ctx, group, class_id, ancestor, status);
  _sh_dbg_out(OB_TRACE_GROUPS, "In ob_type_declare, class id returned: %4x\n", class_id);
  return class_id;
}

OBEXPORT uint16_t OBAPI ob_inherited_type_declare(obThis* ctx, OB_GROUP* group, const char* name, uint32_t id_kind,
                                                  uint16_t other_class, uint16_t reaching_class, int* status) {
  uint16_t class_id = OB_NO_CLASS;
  int32_t d = declare_named(ctx, group, name, id_kind, OB_DESC_INHERITED, OB_CENTRY_INHERITED, &class_id);
  if (d < 0) return failed(status);
  if (status) *status = 0;
  group->type_table->descript->records[d].word4 = other_class;
  group->type_table->descript->records[d].word6 = reaching_class;
  return class_id;
}

OBEXPORT uint16_t OBAPI ob_indirect_type_declare(obThis* ctx, OB_GROUP* group, const char* name,
                                                 uint16_t glbsym_index, int* status) {
  if (!group || !group->type_table || !name) return failed(status);
  OB_LOOKSYM* classes = &group->type_table->classes;
  // Several entries may share one name, each for a different symbol, so all entries of the name
  // are walked before a new one is added.
  for (uint16_t i = ob_looksym_reference(ctx, classes, name); i != OB_NO_INDEX;
       i = ob_looksym_next_reference(ctx, classes, name)) {
    OB_CLASS_ENTRY* e = td_entry(group, i);
    if (td_entry_in_use(e) && td_entry_kind(e) == OB_CENTRY_EXTERNAL && (e->value.value & 0xFFFFu) == glbsym_index) {
      if (status) *status = 0;
      return OB_APPL_CLASS_ID(i);
    }
  }
  int st = 0;
  // A plain declare would not do here: the name may already be present for another symbol, and
  // this one needs an entry of its own.
  uint16_t index = ob_looksym_dup_declare(ctx, classes, name, &st);
  OB_CLASS_ENTRY* e = st == 0 ? td_entry(group, index) : nullptr;
  if (!e) return failed(status);
  // An external entry holds the symbol index where other entries hold a descriptor index; the
  // EXTERNAL kind tells the two apart.
  e->value.value = glbsym_index;
  e->value.flags = (uint16_t)(OB_CENTRY_DECLARED | OB_CENTRY_EXTERNAL);
  e->value.type = 0;
  if (status) *status = 0;
  return OB_APPL_CLASS_ID(index);
}

OBEXPORT uint16_t OBAPI ob_type_reference(obThis* ctx, OB_GROUP* group, const char* name) {
  if (!group || !group->type_table || !name) return OB_NO_CLASS;
  OB_TYPEDEF* td = group->type_table;
  uint16_t index = ob_looksym_reference(ctx, &td->classes, name);
  OB_CLASS_ENTRY* e = index == OB_NO_INDEX ? nullptr : td_entry(group, index);
  if (!td_entry_in_use(e)) return OB_NO_CLASS;
  // An external entry has no record to read an id from, so its id is built from the entry index.
  // The other kinds answer the id stored in their record, which keeps its id kind.
  if (td_entry_kind(e) == OB_CENTRY_EXTERNAL) return OB_APPL_CLASS_ID(index);
  int32_t d = td_entry_descriptor(td, e);
  return d < 0 ? (uint16_t)OB_NO_CLASS : td->descript->records[d].class_id;
}
