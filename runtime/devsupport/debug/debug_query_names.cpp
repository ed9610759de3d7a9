// A debugger's queries on global names: the class a name denotes (over the
// search list, below a class, or in one library's entry of a kind), global
// functions by name, and the names of the application's external functions.
#include <string.h>

#include "core/api/obconpool.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obproto.h"
#include "core/api/obsearch.h"
#include "core/api/obtypedef.h"
#include "debug_queries_local.h"
#include "devsupport/api/obdebug.h"
#include "shdbg.h"

using dbgq::Bracket;
using dbgq::kQueryCategory;


extern "C" {

KVEXPORT OB_CLASS_HNDL OBAPI ob_global_reference(obThis* ctx, const char* name, uint16_t* group) {
  Bracket bracket(ctx, "ob_global_reference");
  if (ob_traced(ctx, kQueryCategory)) _sh_dbg_out(kQueryCategory, "Name: %s\n", name ? name : "");
  uint16_t found_group = OB_NO_GROUP;
  uint16_t class_id = name ? ob_global_class_search(ctx, name, &found_group) : (uint16_t)OB_NO_CLASS;
  if (found_group == OB_NO_GROUP || class_id == OB_NO_INDEX) class_id = OB_NO_CLASS;
  if (group) *group = found_group;
  return OB_HNDL(found_group, class_id);
}

KVEXPORT OB_CLASS_HNDL OBAPI ob_global_reference_of_class(obThis* ctx, const char* name, uint16_t* group,
                                                          OB_CLASS_HNDL cls) {
  Bracket bracket(ctx, "ob_global_reference_of_class");
  OB_CLASS_HNDL found = ob_global_reference(ctx, name, group);
  if (OB_HNDL_CLASS(found) == OB_NO_CLASS) return found;
  int status = 0;
  OB_GROUP* found_group = ob_group_find(ctx, OB_HNDL_GROUP(found));
  OB_GROUP* base_group = ob_group_find(ctx, OB_HNDL_GROUP(cls));
  if (!found_group || !base_group ||
      !ob_is_an_ancestor(ctx, found_group, OB_HNDL_CLASS(found), base_group, OB_HNDL_CLASS(cls), &status))
    return OB_HNDL(OB_HNDL_GROUP(found), OB_NO_CLASS);
  return found;
}

KVEXPORT uint16_t OBAPI ob_global_reference_in_lib(obThis* ctx, const char* name, const char* library,
                                                   uint16_t* class_id, uint16_t kind) {
  Bracket bracket(ctx, "ob_global_reference_in_lib");
  if (ob_traced(ctx, kQueryCategory))
    _sh_dbg_out(kQueryCategory, "Name: %s, Lib: %s\n", name ? name : "", library ? library : "");
  const uint16_t found = ob_class_srch_in_entry(ctx, library, name, kind);
  if (class_id) *class_id = found;
  return found;
}

KVEXPORT uint16_t OBAPI ob_get_global_func_index(obThis* ctx, const char* name, OB_CLASS_HNDL* cls) {
  Bracket bracket(ctx, "ob_get_global_func_index");
  uint16_t group = OB_NO_GROUP, word6 = OB_NO_CLASS;
  const uint16_t index = name ? ob_global_func_decl_search(ctx, name, &group, &word6) : (uint16_t)OB_NO_INDEX;
  if (cls) *cls = OB_HNDL(group, group == OB_NO_GROUP ? (uint16_t)OB_NO_CLASS : word6);
  return group == OB_NO_GROUP ? (uint16_t)OB_NO_INDEX : index;
}

KVEXPORT uint16_t OBAPI ob_get_func_index_in_lib(obThis* ctx, const char* library, const char* name,
                                                 OB_CLASS_HNDL* cls) {
  Bracket bracket(ctx, "ob_get_func_index_in_lib");
  uint16_t group = OB_NO_GROUP, word6 = OB_NO_CLASS;
  int loaded = 1;
  uint16_t index = library && name ? ob_global_func_srch_in_lib(ctx, name, library, &group, &word6, &loaded)
                                   : (uint16_t)OB_NO_INDEX;
  if (group == OB_NO_GROUP) index = OB_NO_INDEX;
  if (cls) *cls = OB_HNDL(group, index == OB_NO_INDEX ? (uint16_t)OB_NO_CLASS : word6);
  return index;
}

KVEXPORT char** OBAPI ob_get_dll_func_names(obThis* ctx, uint32_t* count) {
  Bracket bracket(ctx, "ob_get_dll_func_names");
  *count = 0;
  uint16_t class_id = OB_NO_CLASS;
  OB_GROUP* group = ob_get_appl_info(ctx, &class_id);
  OB_CLASS_DEF* def = group ? ob_get_class_entry(ctx, &group, class_id) : nullptr;
  const uint32_t protos = def && def->header ? def->header->protos : 0;
  char** names = dbgq::alloc_records<char*>(ctx, protos);
  uint32_t used = 0;
  const OB_CONPOOL* pool = group ? group->type_table->proto_names : nullptr;
  for (uint32_t i = 0; names && pool && i < protos; ++i) {
    const OB_PROTOTYPE& p = def->proto_records[i];
    const uint16_t kind = OB_PROTO_KIND(p.flags);
    if (kind == OB_PKIND_EXTERNAL || kind == OB_PKIND_REMOTE || kind == OB_PKIND_NATIVE)
      names[used++] = const_cast<char*>(ob_const_text(pool, p.name));
  }
  return dbgq::finish_records(ctx, names, used, count);
}

}  // extern "C"
