// The session table made from a stored list of entry names, and unloading
// every group but the kept ones.
#include <string.h>

#include "loader_local.h"
#include "core/api/obmgr.h"

using namespace obloader;

namespace {

// Fills a session's group table from a stored name list, and empties it again except for kept
// groups. In both directions the session's entry and the loader's slot of the same id are changed
// together, the id being the name's position in the list. Building reads no group; it only
// reserves ids and names for later loads.
KVSTG_SUBPOOL* groups_of(obThis* ctx) { return ctx->group_subpool; }
OB_GROUP_ENTRY* table_of(obThis* ctx) { return ctx->group_table; }

const char* system_library_of(obThis* ctx) { return ctx->system_library ? ctx->system_library : OB_SYSTEM_LIBRARY; }

// Back to an unbound slot; the caller holds the slot's library lock.
void reset_slot(GroupLoader* loader, OB_GROUP_SLOT* slot) {
  // Has to come before the library is cleared, or the library's list would keep an unbound slot.
  if (slot->library) loader->remove_slot(library_of(slot), slot);
  slot->group_id = -1;
  set_slot_name(slot, nullptr);
  slot->group = nullptr;
  slot->load_state = OB_LOAD_NONE;
  slot->library = nullptr;
  slot->lock_kind = OB_LOCK_UNLOCKED;
  slot->new_flag = 0;
}

}  // namespace

int32_t GroupLoader::build_session_table(obThis* ctx, const char* const* names, int count) {
  if (count < 0 || (count > 0 && !names)) return OB_LOADER_FAIL;
  OB_LOADER_LIBRARY* system;
  // Compared with OB_LOADER_FAIL because a newly added library answers OB_LOADER_LIBRARY_ADDED,
  // which is a success too.
  if (find_library(ctx, system_library_of(ctx), 1, &system) == OB_LOADER_FAIL) return OB_LOADER_FAIL;
  OB_LIBRARY_REC* system_rec = ob_liblist_find(ctx, system_library_of(ctx), ctx->liblist);
  if (static_cast<uint32_t>(count) > ctx->group_table_size) {
    void* grown = kvstg_realc(ob_pool(ctx), ctx->group_table, count * sizeof(OB_GROUP_ENTRY), groups_of(ctx));
    if (!grown) return OB_LOADER_FAIL;
    // The loop below frees each entry's old name, so new entries must start zeroed. Growing from 4
    // to 10 clears entries 4 to 9.
    memset(static_cast<OB_GROUP_ENTRY*>(grown) + ctx->group_table_size, 0,
           (count - ctx->group_table_size) * sizeof(OB_GROUP_ENTRY));
    ob_set_group_table(ctx, grown, static_cast<uint32_t>(count));
  }
  ctx->group_table_growth = OB_GROUP_TABLE_GROWTH;
  for (int i = 0; i < count; ++i) {
    uint16_t id = static_cast<uint16_t>(i);
    // Names starting with an underscore are bound to the system library at once; others stay
    // without a library until their group is asked for.
    bool in_system = names[i] && names[i][0] == '_';
    OB_LOADER_LIBRARY* library = in_system ? system : nullptr;
    OB_GROUP_SLOT* slot = slot_at(this, id);
    if (!slot) return OB_LOADER_FAIL;
    lock_library(library);
    if (slot->library) remove_slot(library_of(slot), slot);
    slot->group_id = id;
    set_slot_name(slot, names[i]);
    slot->group = nullptr;
    slot->load_state = OB_LOAD_NONE;
    slot->lock_kind = OB_LOCK_UNLOCKED;
    slot->library = library;
    if (library) add_slot(library, slot);
    unlock_library(library);

    OB_GROUP_ENTRY* entry = &table_of(ctx)[id];
    kvstg_fee(ob_pool(ctx), entry->entry_name);
    entry->entry_name = names[i] ? kvstg_strdup(ob_pool(ctx), names[i], groups_of(ctx)) : nullptr;
    entry->library = nullptr;
    // The list stores id + 1, so that id 0 goes in as 1 and not as a null pointer.
    if (in_system && system_rec && shlist_insert(system_rec->groups, reinterpret_cast<void*>(uintptr_t{id} + 1)))
      entry->library = system_rec;
    entry->lock_state = OB_LOCK_UNLOCKED;
    sh_grwblk_init(&entry->instances, OB_INSTLIST_GROWTH, sizeof(void*));
  }
  return OB_LOADER_OK;
}

void GroupLoader::unload_other_groups(obThis* ctx, int keep_system, uint16_t keep_id, int keep_locked) {
  uint16_t highest_kept = OB_NO_GROUP;
  for (uint16_t id = 0; id < slot_count; ++id) {
    // The loader may know more ids than this session's table holds; such an id has no entry, but
    // its slot is still reset.
    OB_GROUP_ENTRY* entry = id < ctx->group_table_size ? &table_of(ctx)[id] : nullptr;
    // Only read and write locks count for keep_locked; a permanently locked group needs
    // keep_system or keep_id to stay.
    bool kept = (keep_system && ctx->system_group && id == ctx->system_group_id) || id == keep_id ||
                (keep_locked && entry &&
                 (entry->lock_state == OB_LOCK_READ || entry->lock_state == OB_LOCK_WRITE));
    if (kept) {
      highest_kept = id;
      continue;
    }
    // Comes before the slot's reset, because giving back the session's hold needs the slot's group
    // and library still in place.
    if (entry) ob_free_group_entry(ctx, table_of(ctx), id);
    OB_GROUP_SLOT* slot = existing_slot(this, id);
    if (!slot) continue;
    OB_LOADER_LIBRARY* library = library_of(slot);
    lock_library(library);
    reset_slot(this, slot);
    unlock_library(library);
  }
  EnterCriticalSection(&lock);
  // Ids are visited upwards, so the last kept one is the highest. If 0 and 2 of five are kept, the
  // count becomes 3 and the next fresh id is 3; with none kept it is 0.
  slot_count = static_cast<uint16_t>(highest_kept == OB_NO_GROUP ? 0 : highest_kept + 1);
  LeaveCriticalSection(&lock);
}

OBEXPORT int OBAPI ob_loader_load_group_table(obThis* ctx, const char* const* names, int count) {
  GroupLoader* loader = ob_loader_of(ctx);
  return loader && loader->build_session_table(ctx, names, count) == OB_LOADER_OK ? 1 : 0;
}
