// Loading groups through a loader: by library entry name, by group id, and
// registering groups made or read elsewhere.
#include <string.h>

#include <string>

#include "loader_local.h"
#include "core/api/obsearch.h"

using namespace obloader;

namespace {

// Gives back an id just taken for a read that failed.
void give_back(GroupLoader* loader, uint16_t id) {
  EnterCriticalSection(&loader->lock);
  if (loader->slot_count == id + 1 && !existing_slot(loader, id)) loader->slot_count = id;
  LeaveCriticalSection(&loader->lock);
}

// Fills a slot object for the library entry and puts it into the library's
// slot list; the caller holds the library lock.
void bind_object(GroupLoader* loader, OB_GROUP_SLOT* slot, OB_LOADER_LIBRARY* library, uint16_t id, const char* entry,
                 OB_GROUP* group, int state, int lock_kind, int new_flag) {
  bool listed = slot->library == library;
  slot->group_id = id;
  set_slot_name(slot, entry);
  slot->group = group;
  slot->load_state = state;
  slot->lock_kind = lock_kind;
  slot->library = library;
  slot->new_flag = new_flag;
  if (!listed) loader->add_slot(library, slot);
}

// A held slot object at the id for the library entry, without group; null
// without memory.
OB_GROUP_SLOT* held_slot(GroupLoader* loader, OB_LOADER_LIBRARY* library, uint16_t id, const char* entry, int state,
                         int lock_kind) {
  OB_GROUP_SLOT* slot = slot_at(loader, id);
  if (!slot) return nullptr;
  InterlockedIncrement(count_of(slot));
  bind_object(loader, slot, library, id, entry, nullptr, state, lock_kind, 0);
  return slot;
}

// The status of a read group the session refused after binding it.
int failed_load(obThis* ctx) { return ctx->group_status ? ctx->group_status : OB_GROUP_STATUS_NO_GROUP; }

}  // namespace

int32_t GroupLoader::load_by_name(obThis* ctx, const char* library_name, const char* entry, int lock_kind, int add,
                                  OB_GROUP** out) {
  *out = nullptr;
  OB_LOADER_LIBRARY* library;
  int32_t hr = find_library(ctx, library_name, add, &library);
  if (hr == OB_LOADER_FAIL) return hr;
  // Searching under the library lock: a session that read the entry
  // meanwhile has its slot in the list already.
  lock_library(library);
  OB_GROUP_SLOT* slot;
  find_slot_in_library(ctx, library, 0, entry, &slot);
  int status = 0;
  if (slot && slot->load_state != OB_LOAD_NONE) {
    bind_slot(ctx, slot, lock_kind, 1);
  } else {
    int fresh = 0;
    uint16_t id = static_cast<uint16_t>(slot ? slot->group_id : 0);
    if (!slot) {
      EnterCriticalSection(&lock);
      id = find_free_slot(ctx, entry, &fresh);
      LeaveCriticalSection(&lock);
    }
    trace_loading(ctx, this, id);
    bool header_only = ctx->run_mode == OB_MODE_OBJECT_REPORT;
    OB_GROUP* group = read_group(ctx, library->name, entry, id, header_only, &status);
    if (group) {
      int state = header_only ? OB_LOAD_GLBSYM : full_load_state(group, lock_kind);
      if (!slot) slot = held_slot(this, library, id, entry, state, lock_kind);
      if (slot) {
        group->group_id = id;
        slot->group = group;
        slot->load_state = state;
        slot->new_flag = 0;
        group->entry_name = slot->entry_name;
        bind_slot(ctx, slot, lock_kind, 1);
        if (!ob_group_loaded(ctx, group, entry, library->name, state)) status = failed_load(ctx);
      } else {
        ob_del_group_structure(ctx, group);
        status = OB_GROUP_STATUS_NO_GROUP;
      }
    } else if (status == OB_GROUP_STATUS_NOT_FOUND && add) {
      if (fresh) give_back(this, id);
      status = new_group(ctx, library->name, entry, lock_kind, OB_LOAD_COMPLETE, out) == OB_LOADER_OK
                   ? 0
                   : OB_GROUP_STATUS_NO_GROUP;
    } else if (status == OB_GROUP_STATUS_REFUSED) {
      // The id stays reserved for the entry.
      if (!slot) slot = held_slot(this, library, id, entry, OB_LOAD_NONE, OB_LOCK_UNLOCKED);
      if (slot) {
        slot->group = nullptr;
        slot->load_state = OB_LOAD_NONE;
        bind_slot(ctx, slot, OB_LOCK_UNLOCKED, 1);
      }
    } else if (fresh) {
      give_back(this, id);
    }
  }
  ctx->group_status = status;
  if (slot) {
    if (!*out) *out = slot->group;
    release_slot(ctx, slot);
  }
  unlock_library(library);
  return status > 0 ? OB_LOADER_FAIL : OB_LOADER_OK;
}

int32_t GroupLoader::load_by_id(obThis* ctx, uint16_t id, OB_GROUP** out, int force) {
  *out = nullptr;
  if (id == OB_NO_GROUP) return OB_LOADER_FAIL;
  OB_GROUP_SLOT* slot = slot_at(this, id);
  if (!slot) return OB_LOADER_FAIL;
  if (slot->group_id == -1 || !slot->library) {
    OB_GROUP_ENTRY* entry = id < ctx->group_table_size ? &ctx->group_table[id] : nullptr;
    const char* name = entry && entry->entry_name ? entry->entry_name : ctx->appl_entry;
    const char* library_name = entry && entry->library ? entry->library->name : nullptr;
    if (!library_name && name) library_name = ob_find_group_library(ctx, name);
    OB_LOADER_LIBRARY* library;
    int32_t hr = name ? find_library(ctx, library_name, 1, &library) : OB_LOADER_FAIL;
    if (hr == OB_LOADER_FAIL) return hr;
    lock_library(library);
    if (!slot->library) bind_object(this, slot, library, id, name, nullptr, OB_LOAD_NONE, OB_LOCK_UNLOCKED, 0);
    unlock_library(library);
  }
  OB_LOADER_LIBRARY* library = library_of(slot);
  lock_library(library);
  int state = slot->load_state;
  if (slot->group && state != OB_LOAD_GLBSYM && (state == OB_LOAD_COMPLETE || !force)) {
    bind_slot(ctx, slot, OB_LOCK_UNLOCKED, 1);
    *out = slot->group;
    unlock_library(library);
    return OB_LOADER_OK;
  }
  trace_loading(ctx, this, id);
  bool header_only = ctx->run_mode == OB_MODE_OBJECT_REPORT && !force;
  int status = 0;
  OB_GROUP* group = read_group(ctx, library->name, slot->entry_name, id, header_only, &status);
  if (group) {
    // A group read only in part is replaced by the complete one.
    if (slot->group) ob_del_group_structure(ctx, slot->group);
    group->group_id = id;
    slot->group = group;
    slot->load_state = header_only ? OB_LOAD_GLBSYM : full_load_state(group, slot->lock_kind);
    slot->new_flag = 0;
    group->entry_name = slot->entry_name;
    bind_slot(ctx, slot, OB_LOCK_UNLOCKED, 1);
    if (!ob_group_loaded(ctx, group, slot->entry_name, library->name, slot->load_state)) status = failed_load(ctx);
  }
  ctx->group_status = status;
  *out = slot->group;
  unlock_library(library);
  return status > 0 ? OB_LOADER_FAIL : OB_LOADER_OK;
}

int32_t GroupLoader::register_group(obThis* ctx, OB_GROUP* group, const char* library_name, const char* entry,
                                    int lock_kind, int load_state, int new_flag, uint16_t id) {
  if (!entry) return OB_LOADER_FAIL;
  OB_LOADER_LIBRARY* library;
  if (find_library(ctx, library_name, 1, &library) == OB_LOADER_FAIL) return OB_LOADER_FAIL;
  lock_library(library);
  OB_GROUP_SLOT* slot;
  find_slot_in_library(ctx, library, 0, entry, &slot);
  if (!slot) {
    if (id == OB_NO_GROUP) {
      int fresh;
      EnterCriticalSection(&lock);
      id = find_free_slot(ctx, entry, &fresh);
      LeaveCriticalSection(&lock);
    }
    slot = slot_at(this, id);
    if (!slot) {
      unlock_library(library);
      return OB_LOADER_FAIL;
    }
    bind_object(this, slot, library, id, entry, group, load_state, lock_kind, new_flag);
    if (group) {
      group->group_id = id;
      group->entry_name = slot->entry_name;
    }
    bind_slot(ctx, slot, lock_kind, 1);
  } else {
    if (group && slot->group && slot->group != group) {
      ob_remove_group_from_memory(ctx, slot->group);
      hold_slot(slot);
    }
    // Without a group of its own the session shares what the slot holds.
    if (group) {
      slot->group = group;
      slot->load_state = load_state;
      slot->new_flag = new_flag;
      group->group_id = static_cast<uint16_t>(slot->group_id);
      group->entry_name = slot->entry_name;
    }
    bind_slot(ctx, slot, lock_kind, 1);
    release_slot(ctx, slot);
  }
  unlock_library(library);
  return OB_LOADER_OK;
}

int32_t GroupLoader::new_group(obThis* ctx, const char* library, const char* entry, int lock_kind, int load_state,
                               OB_GROUP** out) {
  *out = nullptr;
  if (!entry) return OB_LOADER_FAIL;
  std::string name(entry);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  OB_GROUP* group = ob_create_group_structure(ctx, name.c_str());
  if (!group) return OB_LOADER_FAIL;
  if (register_group(ctx, group, library, entry, lock_kind, load_state, 1, OB_NO_GROUP) != OB_LOADER_OK) {
    ob_del_group_structure(ctx, group);
    return OB_LOADER_FAIL;
  }
  ob_touch_group(ctx, group);
  group->changed = 1;
  *out = group;
  return OB_LOADER_OK;
}

int32_t GroupLoader::find_slot_by_name(obThis* ctx, const char* entry, OB_GROUP_SLOT** out) {
  *out = nullptr;
  if (!entry) return OB_LOADER_FAIL;
  // Libraries are only ever appended: the ones counted now stay valid.
  EnterCriticalSection(&lock);
  uint16_t count = library_count;
  LeaveCriticalSection(&lock);
  for (uint16_t i = 0; i < count && !*out; ++i) {
    EnterCriticalSection(&lock);
    OB_LOADER_LIBRARY* library = libraries[i];
    LeaveCriticalSection(&lock);
    find_slot_in_library(ctx, library, 0, entry, out);
  }
  if (!*out) return OB_LOADER_FAIL;
  bind_slot(ctx, *out, OB_LOCK_UNLOCKED, 1);
  release_slot(ctx, *out);
  return OB_LOADER_OK;
}
