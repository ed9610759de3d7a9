// Finding groups by library and entry name, declaring and referencing them,
// and the lists of groups and instances handed to callers.
#include <string.h>

#include <atomic>

#include "group_local.h"
#include "core/api/obglbsym.h"
#include "core/api/obsearch.h"
#include "winnls.h"

using namespace obgroup;

namespace {

KVSTG_SUBPOOL* values_of(obThis* ctx) { return ctx->value_subpool; }

// A null name matches nothing, not even another null, so unnamed entries and libraries are passed
// over. Case is ignored.
bool same_name(const char* a, const char* b) { return a && b && lstrcmpiA(a, b) == 0; }

}  // namespace

OBEXPORT uint16_t OBAPI ob_find_group_id_in_lib(obThis* ctx, const char* library, const char* entry) {
  SH_LIST* list = ctx->liblist;
  if (!list || !library || !entry) return OB_NO_GROUP;
  // The walks below move the lists' cursors: collect the library first.
  OB_LIBRARY_REC* found = nullptr;
  for (void* p = shlist_get_first(list); p && !found; p = shlist_get_next(list))
    if (same_name(static_cast<OB_LIBRARY_REC*>(p)->name, library)) found = static_cast<OB_LIBRARY_REC*>(p);
  if (!found || !found->groups) return OB_NO_GROUP;
  for (void* p = shlist_get_first(found->groups); p; p = shlist_get_next(found->groups)) {
    // The list stores each id plus one, because id 0 would otherwise be a null item and end the
    // walk: item 1 is id 0.
    uint16_t id = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p) - 1);
    OB_GROUP_ENTRY* e = ob_group_entry(ctx, id);
    if (e && same_name(e->entry_name, entry)) return id;
  }
  return OB_NO_GROUP;
}

// Answers from the library's list and the entry names alone; whether the entry has a slot is not
// looked at.
OBEXPORT uint16_t OBAPI ob_is_group_in_memory(obThis* ctx, const char* library, const char* entry) {
  return ob_find_group_id_in_lib(ctx, library, entry);
}

// An entry already listed under this library keeps its id. Otherwise the first unnamed entry is
// taken, or the table's size when all are named: with names at 0, 1 and 3 of four entries the
// result is 2, with all four named it is 4, one past the end. Nothing is reserved, so asking again
// before the entry is named gives the same id.
OBEXPORT uint16_t OBAPI ob_find_free_group_id(obThis* ctx, const char* entry, const char* library) {
  uint16_t id = ob_find_group_id_in_lib(ctx, library, entry);
  if (id != OB_NO_GROUP) return id;
  for (uint32_t i = 0; i < ctx->group_table_size; ++i)
    if (!table_of(ctx)[i].entry_name) return static_cast<uint16_t>(i);
  return static_cast<uint16_t>(ctx->group_table_size);
}

OBEXPORT OB_GROUP* OBAPI ob_load_group_by_name(obThis* ctx, const char* library, const char* entry, int lock_state,
                                               int add) {
  GroupLoader* loader = entry ? session_loader(ctx) : nullptr;
  OB_GROUP* group = nullptr;
  // The loader's result code is not used: callers tell success by whether the group pointer was
  // filled in.
  if (loader) loader->load_by_name(ctx, library, entry, lock_state, add, &group);
  return group;
}

// Passes 1 for add where ob_group_reference passes 0. The result is an int so that -1 can mean
// failure beside the 16-bit ids.
OBEXPORT int OBAPI ob_group_declare(obThis* ctx, const char* library, const char* name, uint16_t kind) {
  char* entry = name ? ob_get_qualified_name(ctx, name, kind) : nullptr;
  if (!entry) return -1;
  OB_GROUP* group = ob_load_group_by_name(ctx, library, entry, OB_LOCK_UNLOCKED, 1);
  kvstg_fee(ob_pool(ctx), entry);
  return group ? group->group_id : -1;
}

OBEXPORT uint16_t OBAPI ob_group_reference(obThis* ctx, const char* library, const char* name, uint16_t kind) {
  char* entry = name ? ob_get_qualified_name(ctx, name, kind) : nullptr;
  if (!entry) return OB_NO_GROUP;
  uint16_t id = OB_NO_GROUP;
  // Without a library from the caller, the one known to hold the entry is used. If there is none,
  // the loader is asked for a slot of that name, and the id comes from the slot with no call to
  // load the group.
  const char* holder = library ? library : ob_find_group_library(ctx, entry);
  if (holder) {
    OB_GROUP* group = ob_load_group_by_name(ctx, holder, entry, OB_LOCK_UNLOCKED, 0);
    if (group) id = group->group_id;
  } else if (GroupLoader* loader = session_loader(ctx)) {
    OB_GROUP_SLOT* slot = nullptr;
    if (loader->find_slot_by_name(ctx, entry, &slot) == OB_LOADER_OK && slot)
      id = static_cast<uint16_t>(slot->group_id);
  }
  // The qualified name belongs to this function and is freed whether or not a group was found.
  kvstg_fee(ob_pool(ctx), entry);
  return id;
}

OBEXPORT OB_GROUP* OBAPI ob_get_group_by_lib(obThis* ctx, const char* library, const char* entry) {
  uint16_t id = ob_find_group_id_in_lib(ctx, library, entry);
  return id == OB_NO_GROUP ? nullptr : ob_group_find(ctx, id);
}

OBEXPORT int OBAPI ob_load_appl_group(obThis* ctx) {
  if (!ctx->appl_library || !ctx->appl_entry) return 0;
  return ob_load_group_by_name(ctx, ctx->appl_library, ctx->appl_entry, OB_LOCK_UNLOCKED, 0) ? 1 : 0;
}

OBEXPORT const char* OBAPI ob_get_group_name(obThis* ctx, uint16_t id) {
  OB_GROUP* group = ob_group_find(ctx, id);
  return group ? group_name(group) : nullptr;
}

OBEXPORT const char* OBAPI ob_get_group_lib(obThis* ctx, uint16_t id) {
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
  return entry && entry->library ? entry->library->name : nullptr;
}

// One counter serves all sessions, hence the atomic: two threads calling at once get different
// numbers. The first call returns 0.
OBEXPORT int OBAPI ob_group_get_next_index(obThis*) {
  static std::atomic<int> next{0};
  return next++;
}

// A result of 1 leaves the group pushed as current and needs a matching ob_close_group; after 0
// nothing was pushed, and a close would pop some other group.
OBEXPORT int OBAPI ob_open_group_id(obThis* ctx, uint16_t id) {
  OB_GROUP* group = ob_group_find(ctx, id);
  if (!group) return 0;
  ob_push_current_group(ctx, group);
  return 1;
}

OBEXPORT void OBAPI ob_close_group(obThis* ctx) { ob_pop_current_group(ctx, 1); }

OBEXPORT void OBAPI ob_close_typedef_group(obThis* ctx) { ob_pop_current_group(ctx, 1); }

// The caller owns the list and gives it back through ob_delete_groups_shlist. It holds the ids of
// entries that have a slot, is empty rather than null when there are none, and ends early if
// memory runs out.
OBEXPORT SH_LIST* OBAPI ob_get_groups_shlist(obThis* ctx) {
  SH_LIST* list = shlist_new(ob_pool(ctx), values_of(ctx));
  if (!list) return nullptr;
  for (uint32_t id = 0; id < ctx->group_table_size; ++id) {
    if (!table_of(ctx)[id].slot) continue;
    // Each id gets a block of its own, so id 0 is still a non-null item.
    uint16_t* item = static_cast<uint16_t*>(kvstg_alc(ob_pool(ctx), sizeof(uint16_t), values_of(ctx)));
    if (!item) break;
    *item = static_cast<uint16_t>(id);
    if (!shlist_insert(list, item)) {
      // The list did not take the item, so deleting the list would not free it.
      kvstg_fee(ob_pool(ctx), item);
      break;
    }
  }
  return list;
}

OBEXPORT void OBAPI ob_delete_groups_shlist(obThis*, SH_LIST* list) {
  // Frees the items too, as they are the blocks allocated for the ids.
  if (list) shlist_deleteFree(list);
}

OBEXPORT SH_LIST* OBAPI ob_get_group_instlist_as_shlist(obThis* ctx, uint16_t id) {
  // Only looks the record up, so that asking for instances does not create one in a derived
  // session.
  OB_GROUP_ENTRY* entry = ob_find_group_state(ctx, id);
  if (!entry || !entry->instance_count || !entry->instances.data) return nullptr;
  void* const* items = static_cast<void* const*>(entry->instances.data);
  SH_LIST* list = nullptr;
  for (DWORD i = 0; i < entry->instances.count; ++i) {
    // The count covers vacated slots as well, and these hold links of the free chain, not
    // instances.
    if (!ob_instlist_holds(entry->instances, items[i])) continue;
    // Made at the first instance found, so a group without any gives null.
    if (!list) list = shlist_new(ob_pool(ctx), values_of(ctx));
    if (!list || !shlist_insert(list, items[i])) break;
  }
  return list;
}

OBEXPORT void OBAPI ob_delete_instlist_shlist(obThis*, SH_LIST* list) {
  // Deletes the list but not its items: they are the live instances themselves, not copies.
  if (list) shlist_delete(list);
}
