// Slot objects of a loader: their interface, holds and releases, the slot
// array indexed by group id and the slot lists of the libraries.
#include <stdlib.h>
#include <string.h>

#include "loader_local.h"

namespace obloader {
namespace {

// Manages slot objects, each reachable by id through the loader's array and, once bound, through
// its library's list. The loader's lock guards lookup and growth of the array, while a library's
// lock guards its list and the freeing of groups. Searches and hold_slot add holds; release_slot
// gives them back and frees the group with the last one. The slot object itself outlives its group
// and keeps its id and name.
int32_t __attribute__((stdcall)) slot_query(OB_GROUP_SLOT*, const void*, void** out) {
  if (out) *out = nullptr;
  return OB_LOADER_NOINTERFACE;
}
uint32_t __attribute__((stdcall)) slot_addref(OB_GROUP_SLOT* slot) {
  hold_slot(slot);
  return static_cast<uint32_t>(slot->refcount);
}
// Holds are given back through the loader's release slot, which may free
// the group; the interface's release does nothing.
uint32_t __attribute__((stdcall)) slot_release(OB_GROUP_SLOT*) { return 0; }

// Function table that slot->vtbl points to; the members stand in the order of a COM interface's
// first three methods.
struct SlotOps {
  decltype(&slot_query) query;
  decltype(&slot_addref) addref;
  decltype(&slot_release) release;
};
const SlotOps slot_ops = {slot_query, slot_addref, slot_release};

}  // namespace

void lock_library(OB_LOADER_LIBRARY* library) {
  if (library) EnterCriticalSection(&library->lock);
}
void unlock_library(OB_LOADER_LIBRARY* library) {
  if (library) LeaveCriticalSection(&library->lock);
}

// Counting under the library's lock keeps a new hold from slipping in while release_slot, under
// the same lock, tests the count and frees the group.
void hold_slot(OB_GROUP_SLOT* slot) {
  OB_LOADER_LIBRARY* library = library_of(slot);
  lock_library(library);
  InterlockedIncrement(count_of(slot));
  unlock_library(library);
}

bool set_slot_name(OB_GROUP_SLOT* slot, const char* entry) {
  // Copied before the old name is freed, so a failure leaves the slot unchanged. A null entry
  // clears the name and succeeds.
  char* copy = entry ? strdup(entry) : nullptr;
  if (entry && !copy) return false;
  free(slot->entry_name);
  slot->entry_name = copy;
  return true;
}

OB_GROUP_SLOT* new_slot_object() {
  OB_GROUP_SLOT* slot = static_cast<OB_GROUP_SLOT*>(calloc(1, sizeof(OB_GROUP_SLOT)));
  if (!slot) return nullptr;
  slot->vtbl = const_cast<SlotOps*>(&slot_ops);
  slot->group_id = -1;
  slot->lock_kind = OB_LOCK_UNLOCKED;
  return slot;
}

void free_slot_object(OB_GROUP_SLOT* slot) {
  if (!slot) return;
  free(slot->entry_name);
  free(slot);
}

// The lock is needed because slot_at may move the array while growing it. The slot comes back
// without a hold.
OB_GROUP_SLOT* existing_slot(GroupLoader* loader, uint16_t id) {
  EnterCriticalSection(&loader->lock);
  OB_GROUP_SLOT* slot =
      id < loader->slots.count ? static_cast<OB_GROUP_SLOT**>(loader->slots.data)[id] : nullptr;
  LeaveCriticalSection(&loader->lock);
  return slot;
}

OB_GROUP_SLOT* slot_at(GroupLoader* loader, uint16_t id) {
  EnterCriticalSection(&loader->lock);
  OB_GROUP_SLOT* slot =
      id < loader->slots.count ? static_cast<OB_GROUP_SLOT**>(loader->slots.data)[id] : nullptr;
  if (!slot) {
    // Ids skipped over by a growth stay without slot object.
    if (id >= loader->slots.count) {
      DWORD old = loader->slots.count;
      const void* none = nullptr;
      // With 3 items and id 6, item 6 is written as null and items 3 to 5 are cleared, so the
      // skipped ids read as having no slot.
      if (sh_set_grwblk_item(loader->pool, &loader->slots, id, &none, nullptr))
        memset(static_cast<OB_GROUP_SLOT**>(loader->slots.data) + old, 0, (id - old) * sizeof(void*));
    }
    // Testing the count again catches a failed growth, which then answers null.
    if (id < loader->slots.count && (slot = new_slot_object()) != nullptr)
      static_cast<OB_GROUP_SLOT**>(loader->slots.data)[id] = slot;
  }
  if (slot && loader->slot_count <= id) loader->slot_count = static_cast<uint16_t>(id + 1);
  LeaveCriticalSection(&loader->lock);
  return slot;
}

}  // namespace obloader

using namespace obloader;

int GroupLoader::add_slot(OB_LOADER_LIBRARY* library, OB_GROUP_SLOT* slot) {
  return sh_add_to_grwblk(pool, &library->slots, &slot, nullptr) >= 0;
}

// Moves the last item into the gap: removing A from A, B, C leaves C, B. Takes no lock itself.
void GroupLoader::remove_slot(OB_LOADER_LIBRARY* library, OB_GROUP_SLOT* slot) {
  OB_GROUP_SLOT** items = static_cast<OB_GROUP_SLOT**>(library->slots.data);
  for (DWORD i = 0; i < library->slots.count; ++i)
    if (items[i] == slot) {
      items[i] = items[--library->slots.count];
      return;
    }
}

int32_t GroupLoader::find_slot_in_library(obThis*, OB_LOADER_LIBRARY* library, uint16_t lowest, const char* entry,
                                          OB_GROUP_SLOT** out) {
  *out = nullptr;
  if (!library || !entry) return OB_LOADER_FAIL;
  lock_library(library);
  OB_GROUP_SLOT** items = static_cast<OB_GROUP_SLOT**>(library->slots.data);
  // Searches from the end of the list; with lowest 0 no id stops the walk early.
  for (DWORD i = library->slots.count; i-- > 0;) {
    OB_GROUP_SLOT* slot = items[i];
    if (static_cast<uint16_t>(slot->group_id) < lowest) break;
    if (slot->entry_name && lstrcmpiA(slot->entry_name, entry) == 0) {
      // Held before the lock is left, so that no release can free the group in between. The caller
      // has to give this hold back.
      InterlockedIncrement(count_of(slot));
      *out = slot;
      break;
    }
  }
  unlock_library(library);
  return *out ? OB_LOADER_OK : OB_LOADER_FAIL;
}

// Prefers an id already reserved for the name by an unbound slot. With slot_count 3 and
// "w_beta.win" unbound at id 2, that name gets 2 with fresh 0; an unknown name gets 3 with fresh
// 1, and slot_count becomes 4.
uint16_t GroupLoader::find_free_slot(obThis*, const char* entry, int* fresh) {
  *fresh = 0;
  OB_GROUP_SLOT** items = static_cast<OB_GROUP_SLOT**>(slots.data);
  // Both bounds are needed: slot_count advances here before any slot object is made, so it can
  // exceed the array's count.
  for (uint16_t id = 0; id < slot_count && id < slots.count; ++id) {
    OB_GROUP_SLOT* slot = items[id];
    if (slot && !slot->library && slot->entry_name && entry && lstrcmpiA(slot->entry_name, entry) == 0) return id;
  }
  *fresh = 1;
  uint16_t id = slot_count;
  slot_count = static_cast<uint16_t>(id + 1);
  return id;
}

void GroupLoader::release_slot(obThis* ctx, OB_GROUP_SLOT* slot) {
  if (!slot || InterlockedDecrement(count_of(slot)) > 0) return;
  OB_LOADER_LIBRARY* library = library_of(slot);
  lock_library(library);
  // The shared system type group belongs to the registry, whatever slot
  // it was read into.
  GroupLoaderRegistry* registry = GroupLoaderRegistry::get();
  bool shared = registry && slot->group == registry->system_group;
  // The count is read again under the lock: if a search took a hold after the decrement, it is 1
  // again and the group stays.
  if (slot->refcount == 0 && slot->group && slot->lock_kind != OB_LOCK_PERMANENT && !shared) {
    ob_del_group_structure(ctx, slot->group);
    slot->group = nullptr;
    slot->load_state = OB_LOAD_NONE;
  }
  unlock_library(library);
}

OBEXPORT int OBAPI ob_get_group_load_state(OB_GROUP_SLOT* slot) { return slot ? slot->load_state : OB_LOAD_NONE; }

// Takes no hold, so the caller needs one of its own for as long as it uses the group.
OBEXPORT OB_GROUP* OBAPI ob_get_groupref_group(OB_GROUP_SLOT* slot) { return slot ? slot->group : nullptr; }
