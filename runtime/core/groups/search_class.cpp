/* Class lookup by name, the secondary-class ancestor of a class, the
 * application class, the global variables of a class and the global
 * functions of a library. */
#include <string.h>

#include <string>

#include "core/types/classref_local.h"
#include "core/api/obclassref.h"
#include "core/api/obglbsym.h"
#include "core/api/obsearch.h"
#include "core/api/otvalue.h"

namespace {

bool is_enumeration(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  if (!group) return false;
  OB_CLASS_DEF* def = td_resolve(ctx, &group, &class_id);
  return def && OB_TREC_KIND(def->record->flags) == OB_DESC_ENUM;
}

}  // namespace

OBEXPORT OB_CLASS_HNDL OBAPI ob_get_class_from_name(obThis* ctx, const char* name, int* enum_flag) {
  uint16_t code = ot_type_srch(name);
  if (code != OB_NO_INDEX) {
    *enum_flag = 0;
    return OB_HNDL(ctx->system_group_id, code);
  }
  uint16_t group_id = OB_NO_GROUP;
  uint16_t id = ob_global_class_search(ctx, name, &group_id);
  if (id == OB_NO_INDEX || id == OB_NO_CLASS || OB_CLASS_KIND(id) == OB_KIND_TYPE) return OB_NO_HANDLE;
  OB_GROUP* group = group_id == OB_NO_GROUP ? nullptr : ob_group_data_srch(ctx, group_id);
  *enum_flag = is_enumeration(ctx, group, id) ? 1 : 0;
  return OB_HNDL(group_id, id);
}

OBEXPORT OB_CLASS_HNDL OBAPI ob_get_sec_class_ancestor(obThis* ctx, OB_CLASS_HNDL handle) {
  OB_GROUP* group = ob_group_data_srch(ctx, OB_HNDL_GROUP(handle));
  OB_GROUP* primary_group = group;
  uint16_t primary = ob_get_primary_class(ctx, &primary_group, OB_HNDL_CLASS(handle));
  if (!group || !primary_group) return OB_HNDL(OB_NO_GROUP, OB_NO_CLASS);
  uint16_t found = ob_match_sec_class_ancestry(ctx, &group, OB_HNDL_CLASS(handle), primary_group, primary);
  if (found == OB_NO_CLASS || !group) return OB_HNDL(OB_NO_GROUP, OB_NO_CLASS);
  return OB_HNDL(group->group_id, found);
}

OBEXPORT char** OBAPI ob_get_global_func_names_in_lib(obThis* ctx, uint32_t* count, const char* library) {
  return ob_get_objnames_of_class_in_lib(ctx, OB_SYS_FUNCTION, count, library);
}

OBEXPORT OB_GROUP* OBAPI ob_get_appl_info(obThis* ctx, uint16_t* class_id) {
  *class_id = OB_NO_CLASS;
  if (!ctx->appl_library || !ctx->appl_entry) return nullptr;
  OB_GROUP* group = ob_get_group_by_lib(ctx, ctx->appl_library, ctx->appl_entry);
  if (!group) return nullptr;
  std::string name(ctx->appl_entry, strcspn(ctx->appl_entry, "."));
  *class_id = ob_type_reference(ctx, group, name.c_str());
  return group;
}

OBEXPORT OB_GLOBAL_VAR_REC* OBAPI ob_get_global_vars_of_class(obThis* ctx, uint16_t class_id, uint32_t* count) {
  *count = 0;
  if (!ctx->appl_library || !ctx->appl_entry) return nullptr;
  OB_GROUP* group = ob_open_group_glbsym(ctx, ctx->appl_library, ctx->appl_entry);
  OB_GLBSYM* table = group ? group->glbsym : nullptr;
  if (!table) return nullptr;
  auto matches = [class_id](const OB_GLBSYM_ENTRY& e) {
    return OB_GLB_SCOPE(e.flags) == OB_GLB_DECL && e.word6 == class_id;
  };
  uint32_t n = 0;
  for (uint32_t i = 0; i < table->count; ++i) n += matches(table->entries[i]);
  if (!n) return nullptr;
  auto* records = (OB_GLOBAL_VAR_REC*)kvstg_alc(ctx->pool, (DWORD)(n * sizeof(OB_GLOBAL_VAR_REC)),
                                                ctx->value_subpool);
  if (!records) return nullptr;
  uint32_t k = 0;
  for (uint32_t i = 0; i < table->count; ++i) {
    const OB_GLBSYM_ENTRY& e = table->entries[i];
    if (matches(e)) records[k++].name = (uint32_t)(uintptr_t)OB_CONST_ADDR(group->conpool, e.name);
  }
  *count = n;
  return records;
}
