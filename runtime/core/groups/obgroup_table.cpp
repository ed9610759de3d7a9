// The session's group table: creating groups, finding them by id, taking
// them out of memory and freeing table entries.
#include "core/api/obgroupio.h"
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include "core/api/obgeneration.h"
#include "group_local.h"
#include "core/api/obglbsym.h"
#include "core/api/obinst.h"
#include "core/api/oblookup.h"
#include "core/api/obroutine.h"
#include "core/api/obtypedef.h"

using namespace obgroup;

namespace obgroup {

// The session's loader, made on first use; a derived context loads through
// its root's, which it leaves behind when it ends.
GroupLoader* session_loader(obThis* ctx) {
  ctx = ob_root_context(ctx);
  if (ctx->group_loader) return ob_loader_of(ctx);
  GroupLoaderRegistry* registry = GroupLoaderRegistry::get();
  if (!registry) return nullptr;
  // The loader's list is the system library followed by the listed ones.
  std::vector<const char*> names;
  SH_LIST* list = ctx->liblist;
  for (void* p = list ? shlist_get_first(list) : nullptr; p; p = shlist_get_next(list)) {
    OB_LIBRARY_REC* rec = static_cast<OB_LIBRARY_REC*>(p);
    if (rec->kind == OB_LIB_LISTED && rec->name) names.push_back(rec->name);
  }
  ctx->group_loader = registry->loader_for_session(ctx, names.data(), static_cast<int>(names.size()), 0);
  registry->Release();
  return ob_loader_of(ctx);
}

void free_shared_vars(obThis* ctx, OB_GROUP_ENTRY* entry) {
  OB_LOOKSYM* vars = entry->shared_vars;
  if (!vars) return;
  entry->shared_vars = nullptr;
  ob_del_lookup(ctx, vars->lookup);
  kvstg_fee(ob_pool(ctx), vars);
}

const char* extension_of(const char* entry) {
  const char* dot = entry ? strrchr(entry, '.') : nullptr;
  return dot ? dot : "";
}

}  // namespace obgroup

uint32_t obgroup::generation = 1;

OBEXPORT uint32_t OBAPI ob_group_generation(void) { return obgroup::generation_now(); }

OBEXPORT void OBAPI ob_group_generation_raise(void) { __atomic_add_fetch(&obgroup::generation, 1, __ATOMIC_ACQ_REL); }

OBEXPORT void OBAPI ob_group_init(obThis* ctx) {
  ctx->symbol_keyfunc = ob_looksym_keyfunc;
}

OBEXPORT OB_GROUP* OBAPI ob_create_group_structure(obThis* ctx, const char* name) {
  if (!name) return nullptr;
  ob_group_generation_raise();
  GroupLoaderRegistry* registry = GroupLoaderRegistry::get();
  if (!registry) return nullptr;
  KVSTG_SUBPOOL* sub = registry->new_group_subpool(name);
  OB_GROUP* group = sub ? static_cast<OB_GROUP*>(kvstg_alc(registry->pool, sizeof(OB_GROUP), sub)) : nullptr;
  if (!group) {
    if (sub) registry->free_group_subpool(sub);
    registry->Release();
    return nullptr;
  }
  memset(group, 0, sizeof *group);
  group->subpool = sub;
  int looksym = ob_looksym_init(ctx, &group->shared_vars, OB_GROUP_SHRVAR_BUCKETS, OB_GROUP_SHRVAR_GROWTH,
                                OB_GROUP_SHRVAR_NAMEPOOL, sub);
  group->conpool = ob_init_conpool(ctx, OB_GROUP_CONPOOL_GROWTH, sub);
  group->type_table = ob_init_typedef(ctx, OB_GROUP_TYPEDEF_GROWTH1, OB_GROUP_TYPEDEF_GROWTH2, sub);
  group->glbsym = ob_init_glbsym(ctx, OB_GROUP_GLBSYM_GROWTH, sub);
  group->flags = static_cast<uint16_t>(group->flags & ~OB_GROUP_KIND_MASK);
  group->format_stamp = OB_GROUP_STAMP;
  group->group_id = OB_NO_GROUP;
  uint32_t offset = OB_CONST_FAIL;
  if (looksym == 0 && group->conpool && group->type_table && group->glbsym)
    offset = ob_add_const_data(ctx, group->conpool, name, OB_CONST_TEXT, 1, static_cast<uint32_t>(strlen(name) + 1));
  if (offset == OB_CONST_FAIL) {
    registry->free_group_subpool(sub);
    group = nullptr;
  } else {
    group->name = offset;
  }
  registry->Release();
  return group;
}

OBEXPORT OB_GROUP* OBAPI ob_new_group(obThis* ctx, const char* library, const char* entry, int lock_state,
                                      int load_state) {
  GroupLoader* loader = library && entry ? session_loader(ctx) : nullptr;
  OB_GROUP* group = nullptr;
  if (loader) loader->new_group(ctx, library, entry, lock_state, load_state, &group);
  return group;
}

OBEXPORT OB_GROUP_ENTRY* OBAPI ob_group_entry(obThis* ctx, uint16_t id) {
  return id < ctx->group_table_size ? &table_of(ctx)[id] : nullptr;
}

OBEXPORT OB_GROUP* OBAPI ob_group_data_srch(obThis* ctx, uint16_t id) {
  if (OB_GROUP* complete = ob_group_complete(ctx, id)) return complete;
  GroupLoader* loader = session_loader(ctx);
  OB_GROUP* group = nullptr;
  if (!loader || loader->load_by_id(ctx, id, &group, 1) != OB_LOADER_OK) {
    if (!ctx->group_status) ctx->group_status = OB_GROUP_STATUS_NOT_FOUND;
    return nullptr;
  }
  return group;
}

OBEXPORT OB_GROUP* OBAPI ob_group_find(obThis* ctx, uint16_t id) {
  ctx->group_status = 0;
  if (id == OB_NO_GROUP) return nullptr;
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
  if (entry && entry->slot && entry->slot->load_state != OB_LOAD_GLBSYM) return entry->slot->group;
  return ob_group_data_srch(ctx, id);
}

OBEXPORT void OBAPI ob_touch_group(obThis* ctx, OB_GROUP* group) {
  uint32_t now = static_cast<uint32_t>(time(nullptr));
  group->mod_time = now;
  if (OB_GROUP_ENTRY* entry = ob_group_entry(ctx, group->group_id)) entry->mod_time = now;
}

OBEXPORT void OBAPI ob_release_instlist(obThis* ctx, OB_GROUP_ENTRY* entry) {
  for (DWORD i = 0; entry->instance_count && i < entry->instances.count; ++i) {
    void* item = static_cast<void**>(entry->instances.data)[i];
    if (!ob_instlist_holds(entry->instances, item)) continue;
    reinterpret_cast<OB_OBJECT*>(item)->destroy(1, 0);
    // The destroyed instance handed its slot back.
    entry->free_head = nullptr;
  }
  if (entry->instances.data) kvstg_fee(ob_pool(ctx), entry->instances.data);
  sh_grwblk_init(&entry->instances, OB_INSTLIST_GROWTH, sizeof(void*));
  entry->free_head = nullptr;
  entry->instance_count = 0;
}

OBEXPORT void OBAPI ob_remove_group_from_memory(obThis* ctx, OB_GROUP* group) {
  ob_group_generation_raise();
  if (!group) {
    if (ob_traced(ctx, OB_TRACE_LOADER))
      _sh_dbg_out(OB_TRACE_LOADER, "*** Removing Group : ERROR-NULL pGroup, OBTHIS : %x\n", hex(ctx));
    return;
  }
  if (ob_traced(ctx, OB_TRACE_LOADER))
    _sh_dbg_out(OB_TRACE_LOADER, "*** Removing Group : %s OBTHIS : %x\n", group_name(group), hex(ctx));
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, group->group_id);
  // A root's record is the entry; a derived session without one has
  // nothing of the group to give up.
  OB_GROUP_ENTRY* own = ob_find_group_state(ctx, group->group_id);
  if (!entry || !own) return;
  ob_clear_table_objects(ctx, own->shared_vars);
  ob_release_instlist(ctx, own);
  // The group is its root's: a derived session gives up only what it has
  // of it, and the root keeps it while a derived session has something.
  if (ctx->parent || held_elsewhere(ctx, group->group_id)) {
    free_shared_vars(ctx, own);
    return;
  }
  if (entry->slot) {
    free_shared_vars(ctx, own);
    OB_GROUP_SLOT* slot = entry->slot;
    entry->slot = nullptr;
    if (GroupLoader* loader = ob_loader_of(ctx)) loader->release_slot(ctx, slot);
  }
  entry->validated = 0;
}

OBEXPORT void OBAPI ob_del_group_structure(obThis* ctx, OB_GROUP* group) {
  ob_group_generation_raise();
  if (!group) {
    if (ob_traced(ctx, OB_TRACE_LOADER))
      _sh_dbg_out(OB_TRACE_LOADER, "*** ob_del_group_structure: ERROR-NULL pGroup, OBTHIS : %x\n", hex(ctx));
    return;
  }
  if (ob_traced(ctx, OB_TRACE_LOADER))
    _sh_dbg_out(OB_TRACE_LOADER, "Delete Group: %s (0x%08x) ObThis: 0x%08x ID: %d\n", group_name(group), hex(group),
                hex(ctx), (int)group->group_id);
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, group->group_id);
  if (entry && entry->slot && entry->slot->group == group) free_family_shared_vars(ctx, group->group_id);
  // The values of the instance images lie in the group's sub-pool and go
  // with it.
  ob_release_group_properties(ctx, group);
  GroupLoaderRegistry* registry = GroupLoaderRegistry::get();
  if (!registry) return;
  registry->free_group_subpool(group->subpool);
  registry->Release();
}

OBEXPORT void OBAPI ob_free_group_entry(obThis* ctx, OB_GROUP_ENTRY* table, uint16_t id) {
  ob_group_generation_raise();
  if (!table || id >= ctx->group_table_size) return;
  OB_GROUP_ENTRY* entry = &table[id];
  // The entry goes for every session of the family: the instances first,
  // while their group is there; the copies of the shared variables after
  // every destroy event has run.
  release_family_instances(ctx, id);
  if (entry->slot) ob_remove_group_from_memory(ctx, entry->slot->group);
  // A slot without group (or a group of another id) still holds the entry.
  if (entry->slot) {
    OB_GROUP_SLOT* slot = entry->slot;
    entry->slot = nullptr;
    if (GroupLoader* loader = ob_loader_of(ctx)) loader->release_slot(ctx, slot);
  }
  kvstg_fee(ob_pool(ctx), entry->entry_name);
  entry->entry_name = nullptr;
  if (entry->library) ob_liblist_forget_group(ctx, entry->library, id);
  entry->library = nullptr;
  free_family_shared_vars(ctx, id);
  entry->lock_state = OB_LOCK_UNLOCKED;
  entry->build_mark = 0;
}

OBEXPORT void OBAPI ob_free_group_table(obThis* ctx) {
  OB_GROUP_ENTRY* table = table_of(ctx);
  for (uint32_t id = 0; id < ctx->group_table_size; ++id)
    if (table[id].entry_name || table[id].slot) ob_free_group_entry(ctx, table, static_cast<uint16_t>(id));
  kvstg_fee(ob_pool(ctx), table);
  ob_set_group_table(ctx, nullptr, 0);
  if (GroupLoader* loader = ob_loader_of(ctx)) {
    ctx->group_loader = nullptr;
    loader->Release();
  }
}
