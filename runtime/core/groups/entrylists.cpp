// Listings of a library's entries: all entries matching a pattern, the
// compiled group entries, and the entries of one kind over the library list.
#include <string.h>

#include <string>

#include "listwalk.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "core/api/obsearch.h"

static SH_DBG_CONTEXT* trace(obThis* ctx) { return ctx->trace; }

OBEXPORT int OBAPI ob_list_lib_entries(obThis* ctx, const char* library, SH_LIST* list, LMI_LIST_FN callback,
                                       const char* pattern) {
  // A library handle of its own, so that an entry the session has open
  // elsewhere is not disturbed by the listing.
  LMI_LIBRARY* lib = LMI_OpenRuntimeLibrary(ctx, ob_pool(ctx), library);
  if (!lib) return 0;
  SH_LIST* saved = ctx->entry_list_target;
  ctx->entry_list_target = list;
  LMI_ListEntries(lib, pattern, callback, ctx);
  ctx->entry_list_target = saved;
  LMI_CloseLibrary(lib);
  return 1;
}

OBEXPORT int OBAPI ob_get_group_in_list(LMI_ENTRY_INFO* info, void* context) {
  obThis* ctx = (obThis*)context;
  char* copy = kvstg_strdup(ob_pool(ctx), info->name, ctx->value_subpool);
  if (copy && !shlist_insert(ctx->entry_list_target, copy)) kvstg_fee(ob_pool(ctx), copy);
  return 1;
}

// Whether an entry name is that of a compiled group entry worth listing.
static bool is_listed_group(const char* name, int with_applications, int with_rowscribers) {
  const char* dot = strrchr(name, '.');
  if (!dot) return false;
  switch (dot[1]) {
    case 'a': return with_applications != 0;
    case 'r': return with_rowscribers != 0;
    case 'f': case 'm': case 'u': case 'w': case 'x': return true;
    case 's': return dot[2] == 't';
    default: return false;
  }
}

OBEXPORT SH_LIST* OBAPI ob_list_lib_groups(obThis* ctx, const char* library, int with_applications,
                                           int with_rowscribers) {
  KVSTG_SUBPOOL* sub = ctx->value_subpool;
  SH_LIST* all = shlist_new(ob_pool(ctx), sub);
  SH_LIST* kept = shlist_new(ob_pool(ctx), sub);
  if (!all || !kept || !ob_list_lib_entries(ctx, library, all, ob_get_group_in_list, ".*")) {
    if (all) shlist_deleteFree(all);
    if (kept) shlist_delete(kept);
    return nullptr;
  }
  FOR_EACH_NODE(all, node) {
    char* name = (char*)node->item;
    if (!is_listed_group(name, with_applications, with_rowscribers) || !shlist_insert(kept, name))
      kvstg_fee(ob_pool(ctx), name);
  }
  shlist_delete(all);
  return kept;
}

OBEXPORT void OBAPI ob_free_name_list(obThis*, SH_LIST* list) {
  if (list) shlist_deleteFree(list);
}

// ".+\" + suffix + "$": every entry name ending with the kind's suffix.
static char* kind_pattern(obThis* ctx, uint16_t system_class) {
  char* suffix = ob_get_qualified_name(ctx, "", system_class);
  if (!suffix) return nullptr;
  size_t n = strlen(suffix);
  char* pattern = (char*)kvstg_alc(ob_pool(ctx), (DWORD)(n + 5), ctx->value_subpool);
  if (pattern) {
    memcpy(pattern, ".+\\", 3);
    memcpy(pattern + 3, suffix, n);
    memcpy(pattern + 3 + n, "$", 2);
  }
  kvstg_fee(ob_pool(ctx), suffix);
  return pattern;
}

// One block in the result sub-pool: count pointers, then the names cut at
// their first dot. Null and count 0 for an empty list.
static char** name_block(obThis* ctx, SH_LIST* names, uint32_t* count) {
  *count = 0;
  if (!names || !names->count) return nullptr;
  DWORD bytes = names->count * sizeof(char*);
  FOR_EACH_NODE(names, node) bytes += (DWORD)strcspn((char*)node->item, ".") + 1;
  char** block = (char**)kvstg_alc(ob_pool(ctx), bytes, ctx->result_subpool);
  if (!block) return nullptr;
  char* text = (char*)(block + names->count);
  uint32_t i = 0;
  FOR_EACH_NODE(names, node) {
    size_t n = strcspn((char*)node->item, ".");
    memcpy(text, node->item, n);
    text[n] = '\0';
    block[i++] = text;
    text += n + 1;
  }
  *count = i;
  return block;
}

// Lists the entries of the kind over the listed libraries (kind 0) in list
// order, or over the one library given; stops after the first library that
// has any when first_only is set. The names, or null when none could be
// listed.
static SH_LIST* collect_kind(obThis* ctx, uint16_t system_class, const char* library, bool first_only) {
  char* pattern = kind_pattern(ctx, system_class);
  SH_LIST* names = pattern ? shlist_new(ob_pool(ctx), ctx->value_subpool) : nullptr;
  if (names && library) {
    ob_list_lib_entries(ctx, library, names, ob_get_group_in_list, pattern);
  } else if (names) {
    SH_LIST* libs = ctx->liblist;
    FOR_EACH_NODE(libs, node) {
      OB_LIBRARY_REC* rec = (OB_LIBRARY_REC*)node->item;
      if (rec->kind != OB_LIB_LISTED) continue;
      ob_list_lib_entries(ctx, rec->name, names, ob_get_group_in_list, pattern);
      if (first_only && names->count) break;
    }
  }
  if (pattern) kvstg_fee(ob_pool(ctx), pattern);
  return names;
}

static char** objnames(obThis* ctx, const char* name, uint16_t system_class, uint32_t* count,
                       const char* library) {
  sh_dbg_enter(trace(ctx), OB_TRACE_SEARCH, name);
  SH_LIST* names = collect_kind(ctx, system_class, library, false);
  char** block = name_block(ctx, names, count);
  ob_free_name_list(ctx, names);
  sh_dbg_leave(trace(ctx), OB_TRACE_SEARCH, name);
  return block;
}

OBEXPORT char** OBAPI ob_get_objnames_of_class(obThis* ctx, uint16_t system_class, uint32_t* count) {
  return objnames(ctx, "ob_get_objnames_of_class", system_class, count, nullptr);
}

OBEXPORT char** OBAPI ob_get_objnames_of_class_in_lib(obThis* ctx, uint16_t system_class, uint32_t* count,
                                                      const char* library) {
  return objnames(ctx, "ob_get_objnames_of_class_in_lib", system_class, count, library);
}

OBEXPORT int OBAPI ob_has_object_of_class(obThis* ctx, uint16_t system_class) {
  sh_dbg_enter(trace(ctx), OB_TRACE_SEARCH, "ob_has_object_of_class");
  SH_LIST* names = collect_kind(ctx, system_class, nullptr, true);
  int found = names && names->count ? 1 : 0;
  ob_free_name_list(ctx, names);
  sh_dbg_leave(trace(ctx), OB_TRACE_SEARCH, "ob_has_object_of_class");
  return found;
}

OBEXPORT OB_CLASS_HNDL OBAPI ob_find_class_by_qualified_name(obThis* ctx, const char* library, const char* entry) {
  OB_GROUP* group = ob_load_group_by_name(ctx, library, entry, OB_LOCK_UNLOCKED, 0);
  if (!group) return OB_HNDL(OB_NO_GROUP, OB_NO_CLASS);
  std::string name(entry, strcspn(entry, "."));
  OB_GLBSYM_ENTRY* decl = ob_glbsym_decl_search(ctx, group, name.c_str(), OB_GLB_CLASS);
  return decl ? OB_HNDL(group->group_id, decl->word8) : OB_HNDL(OB_NO_GROUP, OB_NO_CLASS);
}

OBEXPORT OB_CLASS_HNDL* OBAPI ob_get_obj_classhndls_of_class(obThis* ctx, uint16_t system_class, uint32_t* count) {
  sh_dbg_enter(trace(ctx), OB_TRACE_SEARCH, "ob_get_obj_classhndls_of_class");
  *count = 0;
  OB_CLASS_HNDL* handles = nullptr;
  SH_LIST* libs = ctx->liblist;
  FOR_EACH_NODE(libs, node) {
    OB_LIBRARY_REC* rec = (OB_LIBRARY_REC*)node->item;
    if (rec->kind != OB_LIB_LISTED) continue;
    SH_LIST* names = collect_kind(ctx, system_class, rec->name, false);
    DWORD n = names ? names->count : 0;
    void* grown = n ? kvstg_realc(ob_pool(ctx), handles, (DWORD)((*count + n) * sizeof(OB_CLASS_HNDL)),
                                  ctx->result_subpool)
                    : handles;
    if (grown) {
      handles = (OB_CLASS_HNDL*)grown;
      FOR_EACH_NODE(names, entry) handles[(*count)++] = ob_find_class_by_qualified_name(ctx, rec->name, (char*)entry->item);
    }
    ob_free_name_list(ctx, names);
  }
  sh_dbg_leave(trace(ctx), OB_TRACE_SEARCH, "ob_get_obj_classhndls_of_class");
  return handles;
}
