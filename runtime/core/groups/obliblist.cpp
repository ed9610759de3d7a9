// The session's library list: records in search order, the system library
// first.
#include <string.h>

#include <winnls.h>

#include <string>
#include <utility>
#include <vector>

#include "group_local.h"
#include "lmi.h"
#include "core/api/obgroup.h"
#include "core/api/obloader.h"
#include "core/api/oblocks.h"
#include "core/api/obmgr.h"

namespace {

KVSTG_SUBPOOL* groups_of(obThis* ctx) { return ctx->group_subpool; }

void* id_item(uint16_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id) + 1); }
uint16_t item_id(void* item) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(item) - 1); }

void free_entry_names(OB_LIBRARY_REC* rec) {
  if (rec->entry_names) shlist_deleteFree(rec->entry_names);
  rec->entry_names = nullptr;
}

// Moves the list's current record to the end of the other list.
void move_current(SH_LIST* from, SH_LIST* to) {
  void* rec = shlist_remove(from);
  if (rec) shlist_insert(to, rec);
}

// The group ids of a record's group list, taken before the list changes.
std::vector<uint16_t> ids_of(const OB_LIBRARY_REC* rec) {
  std::vector<uint16_t> ids;
  for (void* p = shlist_get_first(rec->groups); p; p = shlist_get_next(rec->groups)) ids.push_back(item_id(p));
  return ids;
}

std::vector<OB_LIBRARY_REC*> records_of(SH_LIST* list) {
  std::vector<OB_LIBRARY_REC*> recs;
  if (!list) return recs;
  for (void* p = shlist_get_first(list); p; p = shlist_get_next(list)) recs.push_back(static_cast<OB_LIBRARY_REC*>(p));
  return recs;
}

OB_GROUP_ENTRY* entry_of(obThis* ctx, uint16_t id) {
  return id < ctx->group_table_size ? &ctx->group_table[id] : nullptr;
}

bool has_locked_group(obThis* ctx, const OB_LIBRARY_REC* rec) {
  for (uint16_t id : ids_of(rec))
    if (ob_is_group_locked(ctx, id)) return true;
  return false;
}

// Whether a group of the record has instances in a session of its family.
bool has_instances(obThis* ctx, const OB_LIBRARY_REC* rec) {
  for (uint16_t id : ids_of(rec))
    if (obgroup::family_instance_count(ctx, id) != 0) return true;
  return false;
}

// Hands every group bound in the session over to the new loader under the
// same id. The old slot is given up: with the old loader held only by this
// session the group moves along; otherwise the group stays with the other
// holders and only a permanent one is shared into the new loader.
void carry_groups(obThis* ctx, GroupLoader* old, bool only_holder, GroupLoader* loader) {
  for (OB_LIBRARY_REC* rec : records_of(ctx->liblist))
    for (uint16_t id : ids_of(rec)) {
      OB_GROUP_ENTRY* entry = entry_of(ctx, id);
      if (!entry || !entry->slot) continue;
      OB_GROUP_SLOT* slot = entry->slot;
      OB_GROUP* group = nullptr;
      int state = OB_LOAD_NONE;
      if (only_holder || entry->lock_state == OB_LOCK_PERMANENT) {
        group = slot->group;
        state = slot->load_state;
      }
      if (only_holder) {
        slot->group = nullptr;
        slot->load_state = OB_LOAD_NONE;
      }
      if (old) old->release_slot(ctx, slot);
      entry->slot = nullptr;
      loader->register_group(ctx, group, rec->name, entry->entry_name, static_cast<int>(entry->lock_state), state,
                             static_cast<int>(entry->source_word), id);
    }
}

// The loader exchange of a list change: a loader for the new names, the
// session's groups carried over when records were kept.
void exchange_loader(obThis* ctx, std::vector<const char*>& names, bool kept, OB_LIBRARY_REC* old_system) {
  GroupLoaderRegistry* registry = GroupLoaderRegistry::get();
  if (!registry) return;
  GroupLoader* loader = registry->loader_for_session(ctx, names.data(), static_cast<int>(names.size()), kept);
  GroupLoader* old = ob_loader_of(ctx);
  bool only_holder = old && old->refcount == 1;
  registry->Release();
  if (!loader) return;
  if (kept) {
    carry_groups(ctx, old, only_holder, loader);
  } else if (old_system) {
    for (uint16_t id : ids_of(old_system)) {
      OB_GROUP_ENTRY* entry = entry_of(ctx, id);
      if (entry && entry->slot) ob_remove_group_from_memory(ctx, entry->slot->group);
    }
  }
  // The system type group's entry belongs to no library record that is
  // carried or dropped above, yet it still holds the old loader's slot:
  // that hold goes now, since the old loader may end with this session's
  // release below. The new loader binds the entry again when the group is
  // next reached or shared.
  if (OB_GROUP_ENTRY* entry = ctx->system_group && old ? entry_of(ctx, ctx->system_group_id) : nullptr)
    if (OB_GROUP_SLOT* slot = entry->slot) {
      entry->slot = nullptr;
      old->release_slot(ctx, slot);
    }
  ctx->group_loader = loader;
  if (ob_traced(ctx, OB_TRACE_LOADER))
    _sh_dbg_out(OB_TRACE_LOADER, "SetLibList:Loader-New 0x%08x Old 0x%08x ObThis 0x%08x\n",
                (unsigned)(uintptr_t)loader, (unsigned)(uintptr_t)old, (unsigned)(uintptr_t)ctx);
  // This session no longer uses the old loader, whoever else holds it.
  if (old) old->Release();
}

}  // namespace

OBEXPORT OB_LIBRARY_REC* OBAPI ob_liblist_add(obThis* ctx, SH_LIST* list, const char* name, int kind) {
  if (!list || !name) return nullptr;
  OB_LIBRARY_REC* rec = static_cast<OB_LIBRARY_REC*>(kvstg_alc(ob_pool(ctx), sizeof(OB_LIBRARY_REC), groups_of(ctx)));
  if (!rec) return nullptr;
  memset(rec, 0, sizeof *rec);
  rec->kind = kind;
  rec->name = kvstg_strdup(ob_pool(ctx), name, groups_of(ctx));
  rec->groups = shlist_new(ob_pool(ctx), groups_of(ctx));
  if (!rec->name || !rec->groups || !shlist_insert(list, rec)) {
    if (rec->groups) shlist_delete(rec->groups);
    kvstg_fee(ob_pool(ctx), rec->name);
    kvstg_fee(ob_pool(ctx), rec);
    return nullptr;
  }
  return rec;
}

OBEXPORT OB_LIBRARY_REC* OBAPI ob_liblist_find(obThis*, const char* name, SH_LIST* list) {
  if (!list || !name) return nullptr;
  for (void* p = shlist_get_first(list); p; p = shlist_get_next(list)) {
    OB_LIBRARY_REC* rec = static_cast<OB_LIBRARY_REC*>(p);
    if (lstrcmpiA(rec->name, name) == 0) return rec;
  }
  return nullptr;
}

OBEXPORT void OBAPI ob_liblist_forget_group(obThis*, OB_LIBRARY_REC* rec, uint16_t id) {
  if (!rec || !rec->groups) return;
  for (void* p = shlist_get_first(rec->groups); p; p = shlist_get_next(rec->groups))
    if (p == id_item(id)) {
      shlist_remove(rec->groups);
      return;
    }
}

OBEXPORT void OBAPI ob_liblist_drop_entry_caches(obThis* ctx) {
  SH_LIST* list = ctx->liblist;
  if (!list) return;
  SH_LIST_NODE* here = shlist_curr_node(list);
  for (void* p = shlist_get_first(list); p; p = shlist_get_next(list)) free_entry_names(static_cast<OB_LIBRARY_REC*>(p));
  shlist_set_current(list, here);
}

OBEXPORT void OBAPI ob_liblist_free_record(obThis* ctx, OB_LIBRARY_REC* rec) {
  if (!rec) return;
  OB_GROUP_ENTRY* table = ctx->group_table;
  while (shlist_get_count(rec->groups) > 0) {
    shlist_get_first(rec->groups);
    uint16_t id = item_id(shlist_remove(rec->groups));
    if (id >= ctx->group_table_size) continue;
    if (ctx->system_group && id == ctx->system_group_id)
      table[id].library = nullptr;
    else
      ob_free_group_entry(ctx, table, id);
  }
  shlist_delete(rec->groups);
  free_entry_names(rec);
  kvstg_fee(ob_pool(ctx), rec->name);
  kvstg_fee(ob_pool(ctx), rec);
}

OBEXPORT void OBAPI ob_liblist_free(obThis* ctx, SH_LIST* list) {
  if (!list) return;
  while (shlist_get_count(list) > 0) {
    shlist_get_first(list);
    ob_liblist_free_record(ctx, static_cast<OB_LIBRARY_REC*>(shlist_remove(list)));
  }
  shlist_delete(list);
}

OBEXPORT int OBAPI ob_set_liblist(obThis* ctx, const char* const* names, int count) {
  ob_enter_critical_section(ctx);
  if (ob_traced(ctx, OB_TRACE_LOADER)) sh_dbg_enter(ctx->trace, OB_TRACE_LOADER, "ob_set_liblist");
  SH_LIST* old = ctx->liblist;
  SH_LIST* list = shlist_new(ob_pool(ctx), groups_of(ctx));
  ctx->liblist = list;
  std::vector<const char*> loader_names;
  for (int i = 0; names && i < count; ++i)
    if (names[i]) loader_names.push_back(names[i]);
  bool kept = false;

  const char* system = ctx->system_library ? ctx->system_library : OB_SYSTEM_LIBRARY;
  OB_LIBRARY_REC* old_system = ob_liblist_find(ctx, system, old);
  if (old_system)
    move_current(old, list);
  else
    ob_liblist_add(ctx, list, system, OB_LIB_SYSTEM);

  for (const char* name : std::vector<const char*>(loader_names)) {
    // The system library is first already; it is never a listed library.
    if (lstrcmpiA(name, system) == 0) continue;
    OB_LIBRARY_REC* rec = ob_liblist_find(ctx, name, old);
    if (rec) {
      rec->kind = OB_LIB_LISTED;
      move_current(old, list);
      kept = true;
    } else {
      ob_liblist_add(ctx, list, name, OB_LIB_LISTED);
    }
  }
  // The libraries that are dropped take their groups along, except one
  // reached outside the list while a group of it is locked, and one whose
  // groups still have instances (freeing the groups would destroy those
  // under the references that hold them): that one stays, outside the list
  // where no search by name finds it, until a change finds it unused.
  for (OB_LIBRARY_REC* rec : records_of(old)) {
    if ((rec->kind == OB_LIB_OUTSIDE && has_locked_group(ctx, rec)) || has_instances(ctx, rec)) {
      rec->kind = OB_LIB_OUTSIDE;
      shlist_insert(list, rec);
      loader_names.push_back(rec->name);
      kept = true;
    } else {
      ob_liblist_free_record(ctx, rec);
    }
  }
  if (old) shlist_delete(old);

  exchange_loader(ctx, loader_names, kept, old_system);

  LMI_RefreshRuntimeLibraryList(ctx);
  if (ob_traced(ctx, OB_TRACE_LOADER)) sh_dbg_leave(ctx->trace, OB_TRACE_LOADER, "ob_set_liblist");
  ob_leave_critical_section(ctx);
  return 1;
}

OBEXPORT int OBAPI ob_validate_liblist(obThis* ctx, const char* const* names, int count) {
  std::vector<OB_LIBRARY_REC*> recs = records_of(ctx->liblist);
  for (OB_LIBRARY_REC* rec : recs) {
    rec->mark = 0;
    for (int i = 0; names && i < count; ++i)
      if (names[i] && lstrcmpiA(rec->name, names[i]) == 0) rec->mark = 1;
  }
  for (OB_LIBRARY_REC* rec : recs) {
    if (!rec->mark && rec->kind != OB_LIB_SYSTEM && has_instances(ctx, rec)) return OB_LIBLIST_IN_USE;
  }
  return 1;
}

OBEXPORT char** OBAPI ob_get_liblist(obThis* ctx, int* count) {
  *count = 0;
  std::vector<const char*> listed;
  size_t bytes = 0;
  for (OB_LIBRARY_REC* rec : records_of(ctx->liblist))
    if (rec->kind == OB_LIB_LISTED) {
      listed.push_back(rec->name);
      bytes += strlen(rec->name) + 1;
    }
  if (listed.empty()) return nullptr;
  size_t head = listed.size() * sizeof(char*);
  char** block = static_cast<char**>(kvstg_alc(ob_pool(ctx), static_cast<DWORD>(head + bytes), nullptr));
  if (!block) return nullptr;
  char* text = reinterpret_cast<char*>(block) + head;
  for (size_t i = 0; i < listed.size(); ++i) {
    block[i] = text;
    size_t n = strlen(listed[i]) + 1;
    memcpy(text, listed[i], n);
    text += n;
  }
  *count = static_cast<int>(listed.size());
  return block;
}

OBEXPORT void OBAPI ob_set_default_appl(obThis* ctx, const char* library, const char* application) {
  kvstg_fee(ob_pool(ctx), ctx->appl_library);
  kvstg_fee(ob_pool(ctx), ctx->appl_entry);
  ctx->appl_library = library ? kvstg_strdup(ob_pool(ctx), library, groups_of(ctx)) : nullptr;
  ctx->appl_entry =
      application ? kvstg_strdup(ob_pool(ctx), (std::string(application) + ".apl").c_str(), groups_of(ctx)) : nullptr;
}
