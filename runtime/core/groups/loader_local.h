// Helpers shared by the loader's sources: slot objects, holds, the slot
// array and the trace lines of the loader category.
#pragma once

#include <stdint.h>

#include <winnls.h>

#include "core/api/obloader.h"
#include "core/api/obmgr.h"

namespace obloader {

inline volatile LONG* count_of(OB_GROUP_SLOT* slot) { return reinterpret_cast<volatile LONG*>(&slot->refcount); }
inline OB_LOADER_LIBRARY* library_of(OB_GROUP_SLOT* slot) { return static_cast<OB_LOADER_LIBRARY*>(slot->library); }
inline unsigned hex(const void* p) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)); }

// Enters / leaves the slot's library lock when it has a library.
void lock_library(OB_LOADER_LIBRARY* library);
void unlock_library(OB_LOADER_LIBRARY* library);

// One more hold of the slot, counted under its library's lock.
void hold_slot(OB_GROUP_SLOT* slot);
// Replaces the slot's entry name by a heap copy; false without memory.
bool set_slot_name(OB_GROUP_SLOT* slot, const char* entry);
// A fresh unbound slot object from the general allocator.
OB_GROUP_SLOT* new_slot_object();
void free_slot_object(OB_GROUP_SLOT* slot);

// The slot object at the id, made (unbound) when there is none; the slot
// count then covers the id. Takes the slot-array lock. Null without memory.
OB_GROUP_SLOT* slot_at(GroupLoader* loader, uint16_t id);
// The slot object at the id, or null; under the slot-array lock.
OB_GROUP_SLOT* existing_slot(GroupLoader* loader, uint16_t id);

// Reads the entry of the library: in full under the id, or only its header
// and global symbols; the group or null, with the read's status.
OB_GROUP* read_group(obThis* ctx, const char* library, const char* entry, uint16_t id, bool header_only,
                     int* status);
// The load state of a group read in full with that lock kind.
int full_load_state(const OB_GROUP* group, int lock_kind);

// "Loading Group: ..." trace line.
void trace_loading(obThis* ctx, GroupLoader* loader, uint16_t id);
// "Library Added ..." trace line.
void trace_library_added(obThis* ctx, OB_LOADER_LIBRARY* library);

}  // namespace obloader
