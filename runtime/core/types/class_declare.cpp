/* Declaration of class references while a group is compiled or linked:
 * a class found for a group, external class references, inherited
 * secondary classes and their qualified names; re-pointing of references;
 * the runtime class of the system functions. */
#include <string.h>

#include "classref_local.h"
#include "core/api/obclassref.h"
#include "core/api/obmgr.h"
#include "core/api/obsearch.h"
#include "core/api/obclass.h"
#include "shdbg.h"

namespace {

// Lets a failing path store its status, if the caller wants one, and return OB_NO_CLASS in one
// statement.
uint16_t declare_failed(int* status, int value) {
  if (status) *status = value;
  return OB_NO_CLASS;
}

/* The external-reference record of a kind-1 class-table entry, or null. */
OB_GLBSYM_ENTRY* reference_record(OB_GROUP* group, uint16_t class_id) {
  if (OB_CLASS_KIND(class_id) != OB_KIND_APPL) return nullptr;
  OB_CLASS_ENTRY* e = td_entry(group, OB_CLASS_INDEX(class_id));
  if (!td_entry_in_use(e) || td_entry_kind(e) != OB_CENTRY_EXTERNAL || !group->glbsym) return nullptr;
  // The low 16 bits of the value index the symbol table. The index is checked against the count,
  // so one past the end gives null instead of a read outside the table.
  uint32_t sym = e->value.value & 0xFFFFu;
  return sym < group->glbsym->count ? &group->glbsym->entries[sym] : nullptr;
}

}  // namespace

// Searches the group's own table first and turns to the global symbols only on a miss, so a class
// of the group hides a global one of the same name. A global hit is not returned directly: the
// group gets its own reference to it, and the id returned is that of the reference.
OBEXPORT uint16_t OBAPI ob_get_local_class(obThis* ctx, OB_GROUP* group, const char* name, uint16_t mode,
                                           int* status) {
  ctx->group_status = 0;
  uint16_t own = ob_type_reference(ctx, group, name);
  if (own != OB_NO_CLASS) {
    if (status) *status = OB_DECL_OK;
    return own;
  }
  uint16_t target_group = OB_NO_GROUP;
  uint16_t target = ob_global_class_search(ctx, name, &target_group);
  if (target == OB_NO_CLASS || target_group == OB_NO_GROUP) return declare_failed(status, OB_DECL_NOT_FOUND);
  return ob_add_external_class_ref(ctx, name, group, target_group, target, mode, status);
}

// A reference consists of two records: a symbol holding the target, and a class entry that leads
// to the symbol by its index. The symbol is therefore added first.
OBEXPORT uint16_t OBAPI ob_add_external_class_ref(obThis* ctx, const char* name, OB_GROUP* group,
                                                  uint16_t target_group, uint16_t target_class, uint16_t mode,
                                                  int* status) {
  OB_GROUP* target = ob_group_data_srch(ctx, target_group);
  if (!target) return declare_failed(status, OB_DECL_NO_GROUP);
  // The call takes the address of target and may move it to another group, so the code below goes
  // on with the target_group id.
  uint16_t system_class = ob_get_ancestor_system_class(ctx, &target, target_class);
  uint32_t sym = ob_add_glbsym_class(ctx, group, name, OB_GLB_REF, mode, target_group, target_class, system_class);
  if (sym == OB_NO_INDEX) return declare_failed(status, OB_DECL_FAILED);
  int st = 0;
  uint16_t id = ob_indirect_type_declare(ctx, group, name, (uint16_t)sym, &st);
  if (status) *status = st == 1 ? OB_DECL_FAILED : OB_DECL_OK;
  return id;
}

OBEXPORT char* OBAPI ob_build_qual_sec_class_name(obThis* ctx, const char* outer_name, const char* inner_name) {
  size_t a = strlen(outer_name), b = strlen(inner_name);
  // The two extra bytes are for the separator and the terminator: "u_glob" and "cg" need 6 + 2 + 2
  // = 10. The name comes from the session's pool, and the caller frees it with kvstg_fee.
  char* name = (char*)kvstg_alc(ctx->pool, (DWORD)(a + b + 2), ctx->value_subpool);
  if (!name) return nullptr;
  memcpy(name, outer_name, a);
  name[a] = OB_QUAL_SEP;
  memcpy(name + a + 1, inner_name, b + 1);
  return name;
}

OBEXPORT uint16_t OBAPI ob_decl_indirect_sec_class(obThis* ctx, OB_GROUP* group, const char* outer_name,
                                                   const char* inner_name, int* status) {
  if (status) *status = OB_DECL_OK;
  int search = 0;
  uint16_t outer = ob_get_local_class(ctx, group, outer_name, 2, &search);
  // A name that is simply not found leaves the status at OB_DECL_OK; only a failed declaration of
  // the outer reference is reported, as OB_DECL_NO_GROUP.
  if (outer == OB_NO_CLASS) return declare_failed(status, search == OB_DECL_FAILED ? OB_DECL_NO_GROUP : OB_DECL_OK);
  // Works on copies, because ob_class_indirect moves both to the defining class, while the
  // declaration below still needs the original group and the outer reference.
  OB_GROUP* defining = group;
  uint16_t resolved = outer;
  if (!ob_class_indirect(ctx, &defining, &resolved)) return OB_NO_CLASS;
  uint16_t inner = ob_type_reference(ctx, defining, inner_name);
  if (inner == OB_NO_CLASS) return OB_NO_CLASS;
  char* qualified = ob_build_qual_sec_class_name(ctx, outer_name, inner_name);
  if (!qualified) return OB_NO_CLASS;
  _sh_dbg_out(OB_TRACE_DECLARE, "Declare indirect inherited class \"%s\" in group %s\n", qualified,
                cr_group_name(group));
  int st = 0;
  uint16_t id = ob_inherited_type_declare(ctx, group, qualified, OB_KIND_APPL, inner, outer, &st);
  kvstg_fee(ctx->pool, qualified);
  return id;
}

// Works in two steps: a reference to the secondary class under its qualified name, then a real
// class of this group under the plain name, with that reference as its ancestor and outer as its
// enclosing class.
OBEXPORT uint16_t OBAPI ob_decl_inherited_sec_class(obThis* ctx, OB_GROUP* group, const char* defining_name,
                                                    const char* name, uint16_t outer, int* status) {
  _sh_dbg_out(OB_TRACE_DECLARE, "Declaring actual inherited class \"%s\" in group %s\n",
                name, cr_group_name(group));
  int st = 0;
  uint16_t base = ob_decl_indirect_sec_class(ctx, group, defining_name, name, &st);
  if (base == OB_NO_CLASS) return declare_failed(status, st);
  uint16_t copy = ob_type_declare(ctx, group, name, OB_KIND_APPL, OB_DESC_CLASS, base, outer, 0, &st);
  if (copy == OB_NO_CLASS) return declare_failed(status, st);
  OB_GROUP* g = group;
  uint16_t id = copy;
  OB_CLASS_DEF* def = td_resolve(ctx, &g, &id);
  // The class is made here from its ancestor, so OB_TREC_DECLSRC is taken off its record again.
  if (def) def->record->flags &= (uint16_t)~OB_TREC_DECLSRC;
  // From here on the status is the result of building the instance image; the id is returned
  // whatever that result is.
  if (status) *status = ob_build_instance_image(ctx, group, copy);
  return copy;
}

// Changes the target in the symbol record and nothing else. The class id inside the group stays as
// it is, so whatever holds that id reaches the new target. An id that is not an external reference
// is ignored.
OBEXPORT void OBAPI ob_update_class_ref(obThis*, OB_GROUP* group, uint16_t class_id, uint16_t new_group,
                                        uint16_t new_class) {
  OB_GLBSYM_ENTRY* ref = reference_record(group, class_id);
  if (!ref) return;
  ref->group = new_group;
  ref->word8 = new_class;
}

OBEXPORT void OBAPI ob_update_glob_class_instflag(obThis*, OB_GROUP* group, uint16_t class_id, int flag) {
  OB_GLBSYM_ENTRY* ref = reference_record(group, class_id);
  if (!ref) return;
  ref->flags = (uint16_t)(flag ? ref->flags | OB_GLB_INSTANCE_FLAG : ref->flags & ~OB_GLB_INSTANCE_FLAG);
}

OBEXPORT OB_RUNTIME_CLASS* OBAPI ob_get_system_func_class(obThis* ctx) {
  if (!ctx->system_group) return nullptr;
  return ob_get_runtime_class(ctx, ctx->system_group, OB_SYSCLASS_SYSFUNCS);
}
