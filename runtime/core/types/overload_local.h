// Reading prototypes and parameter descriptors of a group, shared by the
// resolution's files.
#ifndef KV_OVERLOAD_LOCAL_H
#define KV_OVERLOAD_LOCAL_H

#include "core/api/obclassref.h"
#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/oboverload.h"

namespace overload {

// The prototype's name in its group.
inline const char* proto_name(const OB_GROUP* group, const OB_PROTOTYPE* rec) {
  return ob_const_text(group->type_table->proto_names, rec->name);
}

// The class definition of a class id of the group, or null.
OB_CLASS_DEF* class_def(obThis* ctx, OB_GROUP* group, uint16_t class_id);

// The group of a group id, near when it is that group; null for none.
inline OB_GROUP* group_of(obThis* ctx, OB_GROUP* near, uint16_t id) {
  if (id == OB_NO_GROUP) return nullptr;
  return near && near->group_id == id ? near : ob_group_find(ctx, id);
}

// The definition of the class behind a handle, resolved through
// indirection (group and class id set to it); null when it does not
// resolve or has no header.
inline OB_CLASS_DEF* resolved_class(obThis* ctx, OB_CLASS_HNDL cls, OB_GROUP** group, uint16_t* class_id) {
  *group = ob_group_find(ctx, OB_HNDL_GROUP(cls));
  *class_id = OB_HNDL_CLASS(cls);
  if (!*group || !ob_class_indirect(ctx, group, class_id)) return nullptr;
  OB_CLASS_DEF* def = class_def(ctx, *group, *class_id);
  return def && def->header ? def : nullptr;
}

// The routine id at a slot of the class, as ob_get_routid_from_vtable_id
// answers it, kept or found in one look; *kept is cleared unless the answer
// is kept under the generation given.
uint16_t kept_slot_routine(obThis* ctx, OB_CLASS_HNDL cls, uint16_t slot, uint32_t generation, bool* kept);

// The routine behind one virtual-table slot.
struct SlotRoutine {
  uint16_t slot;
  OB_GROUP* group;   // implementing group and class
  uint16_t class_id;
  uint16_t proto;    // index in the implementing class's prototype list
  OB_PROTO_ENTRY* entry;
};

// Calls visit(const SlotRoutine&) for each slot of the class, in slot
// order, that holds a routine, until it answers false. Group and class id
// move to the class resolved through indirection; false when it does not
// resolve.
template <class Visit>
bool each_slot_routine(obThis* ctx, OB_GROUP** group, uint16_t* class_id, Visit visit) {
  if (!*group || !ob_class_indirect(ctx, group, class_id)) return false;
  OB_CLASS_DEF* def = class_def(ctx, *group, *class_id);
  if (!def || !def->header) return false;
  for (uint16_t s = 0; def->vtable && s < def->header->vtable_size; s++) {
    const OB_VTABLE_ENTRY& e = def->vtable[s];
    if (e.routine_id == OB_NO_INDEX || e.proto == OB_NO_INDEX) continue;
    OB_GROUP* impl_group = group_of(ctx, *group, e.group_id);
    OB_CLASS_DEF* impl = class_def(ctx, impl_group, e.class_id);
    if (!impl || !impl->header || e.proto >= impl->header->protos) continue;
    if (!visit(SlotRoutine{s, impl_group, e.class_id, e.proto, &impl->proto_list[e.proto]})) break;
  }
  return true;
}

}  // namespace overload

#endif
