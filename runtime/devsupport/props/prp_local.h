// What the property-file files share: the entries' growable tables, finding
// and appending entries, the group object of a query or a creator, and the
// trace of category 54.
#pragma once

#include "devsupport/api/obprops.h"
#include "core/api/obmgr.h"

namespace obprops {

// The group pointer's value for "known to have no property entry".
inline void* no_properties() { return reinterpret_cast<void*>(~uintptr_t{0}); }

template <typename T>
T* item(const SH_GRWBLK& table, DWORD i) {
  return static_cast<T**>(table.data)[i];
}

// A new, empty group property object with its own sub-pool; pool: the
// constant pool read for it, or null for a new one.
OB_GROUP_PROPERTIES* new_object(obThis* ctx, OB_GROUP* group, KVSTG_SUBPOOL* sub, OB_CONPOOL* pool);
// A new empty entry appended to its owner's table; null when memory runs out.
OB_CLASS_PROPERTIES* append_class(OB_GROUP_PROPERTIES* props, uint16_t class_id);
OB_ROUTINE_PROPERTIES* append_routine(OB_CLASS_PROPERTIES* cls, uint16_t vtable_id);
OB_FIELD_PROPERTIES* append_field(OB_CLASS_PROPERTIES* cls, uint32_t field_id);
OB_ARG_PROPERTIES* append_arg(OB_ROUTINE_PROPERTIES* routine, uint32_t arg_id);
// The first entry of that id, or null.
OB_CLASS_PROPERTIES* find_class(const OB_GROUP_PROPERTIES* props, uint16_t class_id);
OB_ROUTINE_PROPERTIES* find_routine(const OB_CLASS_PROPERTIES* cls, uint16_t vtable_id);
OB_FIELD_PROPERTIES* find_field(const OB_CLASS_PROPERTIES* cls, uint32_t field_id);
OB_ARG_PROPERTIES* find_arg(const OB_ROUTINE_PROPERTIES* routine, uint32_t arg_id);
// The value of the set's first pair of that name, or null.
const char* lookup(const OB_PROPERTY_SET* set, const char* name);

// The group's property object for a query: the attached one, or the one
// read from the group's entry (remembered; a missing entry remembered as
// none); null for none.
OB_GROUP_PROPERTIES* object_for_query(obThis* ctx, OB_GROUP* group);
// The same for a creator: a stored entry is read first (so that writing
// the group keeps what was stored), else a new object is attached.
OB_GROUP_PROPERTIES* object_for_creator(obThis* ctx, OB_GROUP* group);

}  // namespace obprops

// One trace line of category 54 when the session traces it.
#define OB_PRP_LINE(ctx, ...)                                                             \
  do {                                                                                    \
    if (ob_traced((ctx), OB_TRACE_PROPERTIES)) _sh_dbg_out(OB_TRACE_PROPERTIES, __VA_ARGS__); \
  } while (0)
