/* Searches of global declarations over the session's library list: the
 * entries of a library are enumerated and the group of the first matching
 * entry is loaded and searched; the system library's global groups are
 * searched for classes first. */
#include <string.h>

#include <string>

#include "core/types/classref_local.h"
#include "listwalk.h"
#include "kvcrt.h"
#include "core/api/obglbsym.h"
#include "core/api/obliblist.h"
#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "core/api/obsearch.h"
#include "shdbg.h"

namespace {

SH_LIST* library_list(obThis* ctx) { return ctx->liblist; }

bool same_name(const char* a, const char* b) {
  return _mbsicmp((const unsigned char*)a, (const unsigned char*)b) == 0;
}

/* Whether the entry list of a record built by an enumeration is kept. */
bool keeps_entry_cache(obThis* ctx, const OB_LIBRARY_REC* rec) {
  switch (ctx->run_mode) {
    case OB_MODE_BUILD: case OB_MODE_GROUPKIND1: case OB_MODE_AFTER_RUN: case OB_MODE_APPL_REPORT:
    case OB_MODE_OUTSIDE:
      return true;
    default:
      return ctx->runtime_flag || rec->kind == OB_LIB_SYSTEM;
  }
}

/* The group of a library entry for a search: only its header and symbols
 * while the compile list is built, else the loaded group. */
OB_GROUP* search_group(obThis* ctx, const char* library, const char* entry) {
  if (ctx->run_mode == OB_MODE_COMPILE_LIST) return ob_open_group_glbsym(ctx, library, entry);
  return ob_load_group_by_name(ctx, library, entry, OB_LOCK_UNLOCKED, 1);
}

/* Searches the group's declarations; true when found (outs filled). */
bool search_decl(obThis* ctx, OB_GROUP* group, const char* name, uint16_t kind, uint16_t* group_id,
                 uint16_t* word6, uint16_t* result) {
  OB_GLBSYM_ENTRY* decl = group ? ob_glbsym_decl_search(ctx, group, name, kind) : nullptr;
  if (!decl) return false;
  *result = decl->word8;
  if (word6) *word6 = decl->word6;
  *group_id = group->group_id;
  return true;
}

/* The class of that name declared by one of the library's global groups
 * (".grp" entries); 0xC000 with group id 0xFFFF when none does. */
uint16_t search_global_groups(obThis* ctx, OB_LIBRARY_REC* rec, const char* name, uint16_t* group_id) {
  *group_id = OB_NO_GROUP;
  FOR_EACH_NODE(rec->groups, node) {
    uint32_t id = (uint32_t)(uintptr_t)node->item - 1;
    if (id >= ctx->group_table_size) continue;
    const char* entry = ctx->group_table[id].entry_name;
    const char* dot = entry ? strchr(entry, '.') : nullptr;
    if (!dot || dot[1] != 'g') continue;
    uint16_t result = OB_NO_CLASS;
    if (search_decl(ctx, ob_group_data_srch(ctx, (uint16_t)id), name, OB_GLB_CLASS, group_id, nullptr, &result))
      return result;
  }
  *group_id = OB_NO_GROUP;
  return OB_NO_CLASS;
}

int srch_in_group_cb(obThis* ctx, const char* library, const char* entry, void* arg) {
  return ob_global_srch_in_group(ctx, library, entry, (OB_SEARCH_REC*)arg);
}

int grp_srch_cb(obThis* ctx, const char* library, const char* entry, void* arg) {
  return ob_grp_srch_callback(ctx, library, entry, (OB_GRP_SEARCH*)arg);
}

}  // namespace

OBEXPORT int OBAPI ob_enum_lib_entries(obThis* ctx, OB_LIBRARY_REC* rec, OB_LIB_ENTRY_FN callback, void* arg) {
  SH_LIST* names = rec->entry_names;
  bool built = false;
  if (!names) {
    names = ob_list_lib_groups(ctx, rec->name, 1, 1);
    built = true;
  }
  int answer = 1;
  FOR_EACH_NODE(names, node) {
    answer = callback(ctx, rec->name, (const char*)node->item, arg);
    if (!answer) break;
  }
  if (built && names) {
    if (keeps_entry_cache(ctx, rec) && !rec->entry_names)
      rec->entry_names = names;
    else
      ob_free_name_list(ctx, names);
  }
  return answer;
}

OBEXPORT int OBAPI ob_global_srch_in_group(obThis* ctx, const char* library, const char* entry, OB_SEARCH_REC* rec) {
  const char* dot = strchr(entry, '.');
  if (rec->entry) {
    if (!same_name(entry, rec->entry)) return 1;
  } else {
    if (!dot || (dot[1] == 'a' || dot[1] == 'r')) return 1; /* applications and Rowscriber objects */
    std::string plain(entry, (size_t)(dot - entry));
    if (!same_name(plain.c_str(), rec->name)) return 1;
    if (rec->system_class != OB_NO_CLASS) {
      char* suffix = ob_get_qualified_name(ctx, "", rec->system_class);
      bool kind_matches = suffix && same_name(dot, suffix);
      if (suffix) kvstg_fee(ctx->pool, suffix);
      if (!kind_matches) return 1;
    }
  }
  OB_GROUP* group = search_group(ctx, library, entry);
  *rec->loaded = group != nullptr;
  search_decl(ctx, group, rec->name, rec->kind, rec->group_id, rec->word6, &rec->result);
  return 0;
}

OBEXPORT uint16_t OBAPI ob_global_srch_in_lib(obThis* ctx, OB_LIBRARY_REC* library, const char* name,
                                              uint16_t* group_id, uint16_t* word6, uint16_t system_class,
                                              uint16_t kind, int* loaded) {
  uint16_t result = OB_NO_INDEX;
  if (ctx->appl_library && ctx->appl_entry && same_name(ctx->appl_library, library->name)) {
    OB_GROUP* appl = search_group(ctx, ctx->appl_library, ctx->appl_entry);
    if (search_decl(ctx, appl, name, kind, group_id, word6, &result)) return result;
  }
  std::string entry;
  if (kind == OB_SRCH_FUNC) entry = std::string(name) + ".fun";
  int32_t found_loaded = 1;
  OB_SEARCH_REC rec{kind == OB_SRCH_FUNC ? entry.c_str() : nullptr, name, group_id, word6, system_class, kind,
                    &found_loaded, OB_NO_INDEX};
  ob_enum_lib_entries(ctx, library, srch_in_group_cb, &rec);
  if (loaded) *loaded = found_loaded;
  return rec.result;
}

OBEXPORT uint16_t OBAPI ob_global_class_search(obThis* ctx, const char* name, uint16_t* group_id) {
  ctx->group_status = 0;
  *group_id = OB_NO_GROUP;
  uint16_t result = OB_NO_CLASS;
  int loaded = 1;
  /* Loading a group may move the list's position: the caller's is kept. */
  SH_LIST_NODE* position = shlist_curr_node(library_list(ctx));
  FOR_EACH_NODE(library_list(ctx), node) {
    if (*group_id != OB_NO_GROUP || !loaded) break;
    OB_LIBRARY_REC* rec = (OB_LIBRARY_REC*)node->item;
    uint16_t word6 = OB_NO_CLASS;
    uint16_t found = OB_NO_CLASS;
    if (rec->kind == OB_LIB_SYSTEM) found = search_global_groups(ctx, rec, name, group_id);
    if (rec->kind == OB_LIB_OUTSIDE) continue;
    if (*group_id == OB_NO_GROUP)
      found = ob_global_srch_in_lib(ctx, rec, name, group_id, &word6, OB_NO_CLASS, OB_SRCH_CLASS, &loaded);
    if (*group_id != OB_NO_GROUP) result = found;
  }
  shlist_set_current(library_list(ctx), position);
  return result;
}

/* Variables and functions: the first library of the list (not of kind 2)
 * that declares the name. */
static uint16_t decl_search(obThis* ctx, const char* name, uint16_t kind, uint16_t* group_id, uint16_t* word6) {
  *group_id = OB_NO_GROUP;
  if (word6) *word6 = OB_NO_CLASS;
  FOR_EACH_NODE(library_list(ctx), node) {
    OB_LIBRARY_REC* rec = (OB_LIBRARY_REC*)node->item;
    if (rec->kind == OB_LIB_OUTSIDE) continue;
    uint16_t found = ob_global_srch_in_lib(ctx, rec, name, group_id, word6, OB_NO_CLASS, kind, nullptr);
    if (*group_id != OB_NO_GROUP) return found;
  }
  return OB_NO_INDEX;
}

OBEXPORT uint16_t OBAPI ob_global_decl_search(obThis* ctx, const char* name, uint16_t* group_id) {
  uint16_t word6 = OB_NO_CLASS;
  return decl_search(ctx, name, OB_SRCH_VAR, group_id, &word6);
}

OBEXPORT uint16_t OBAPI ob_global_func_decl_search(obThis* ctx, const char* name, uint16_t* group_id,
                                                   uint16_t* word6) {
  return decl_search(ctx, name, OB_SRCH_FUNC, group_id, word6);
}

OBEXPORT uint16_t OBAPI ob_global_func_srch_in_lib(obThis* ctx, const char* name, const char* library,
                                                   uint16_t* group_id, uint16_t* word6, int* loaded) {
  ctx->group_status = 0;
  *group_id = OB_NO_GROUP;
  *word6 = OB_NO_CLASS;
  OB_LIBRARY_REC* rec = ob_liblist_find(ctx, library, library_list(ctx));
  if (!rec) rec = ob_liblist_add(ctx, library_list(ctx), library, OB_LIB_OUTSIDE);
  if (!rec) return OB_NO_INDEX;
  std::string entry = std::string(name) + ".fun";
  int32_t found_loaded = 1;
  OB_SEARCH_REC search{entry.c_str(), name, group_id, word6, OB_NO_CLASS, OB_SRCH_FUNC, &found_loaded, OB_NO_INDEX};
  ob_enum_lib_entries(ctx, rec, srch_in_group_cb, &search);
  if (loaded) *loaded = found_loaded;
  return search.result;
}

OBEXPORT int OBAPI ob_grp_srch_callback(obThis*, const char*, const char* entry, OB_GRP_SEARCH* rec) {
  rec->found = same_name(entry, rec->name);
  return rec->found ? 0 : 1;
}

OBEXPORT const char* OBAPI ob_find_group_library(obThis* ctx, const char* entry) {
  FOR_EACH_NODE(library_list(ctx), node) {
    OB_LIBRARY_REC* rec = (OB_LIBRARY_REC*)node->item;
    OB_GRP_SEARCH search{entry, 0};
    ob_enum_lib_entries(ctx, rec, grp_srch_cb, &search);
    if (search.found) return rec->name;
  }
  return nullptr;
}

OBEXPORT int OBAPI ob_is_a_system_class(obThis* ctx, const char* name) {
  sh_dbg_enter(ctx->trace, OB_TRACE_SEARCH, "ob_is_a_system_class");
  int found = 0;
  FOR_EACH_NODE(library_list(ctx), node) {
    OB_LIBRARY_REC* rec = (OB_LIBRARY_REC*)node->item;
    if (rec->kind != OB_LIB_SYSTEM) continue;
    uint16_t group_id = OB_NO_GROUP;
    found = search_global_groups(ctx, rec, name, &group_id) != OB_NO_CLASS;
    break;
  }
  sh_dbg_leave(ctx->trace, OB_TRACE_SEARCH, "ob_is_a_system_class");
  return found;
}

OBEXPORT uint16_t OBAPI ob_class_srch_in_entry(obThis* ctx, const char* library, const char* name, uint16_t kind) {
  if (!library || !name) return OB_NO_INDEX;
  // A library outside the list is reached without joining it.
  OB_LIBRARY_REC* rec = ob_liblist_find(ctx, library, ctx->liblist);
  if (!rec) rec = ob_liblist_add(ctx, ctx->liblist, library, OB_LIB_OUTSIDE);
  char* entry = rec ? ob_get_qualified_name(ctx, name, kind) : nullptr;
  if (!entry) return OB_NO_INDEX;
  uint16_t group = OB_NO_GROUP, word6 = OB_NO_CLASS;
  int32_t loaded = 1;
  OB_SEARCH_REC search{entry, name, &group, &word6, OB_NO_CLASS, OB_SRCH_CLASS, &loaded, OB_NO_INDEX};
  ob_enum_lib_entries(ctx, rec, srch_in_group_cb, &search);
  kvstg_fee(ob_pool(ctx), entry);
  return group != OB_NO_GROUP ? search.result : (uint16_t)OB_NO_INDEX;
}
