// What the files of the shared-object service share: making and ending
// entries, and making an entry's session and object.
#ifndef KV_OBJMGR_SHOBJ_INTERNAL_H
#define KV_OBJMGR_SHOBJ_INTERNAL_H

#include "core/api/obsharedobj.h"
#include "core/api/obthis.h"

// A new entry with one reference and copies of the names; null without
// memory.
OB_SHARED_OBJECT_ENTRY* ob_shobj_new_entry(const char* class_name, const char* instance_name);
// Takes one more reference.
void ob_shobj_add_ref(OB_SHARED_OBJECT_ENTRY* entry);
// Gives the session of a new entry a thread and creates the object there,
// on behalf of the calling session: 0 or OB_E_SHOBJ_NOT_CREATED.
int32_t ob_shobj_create_object(OB_SHARED_OBJECT_ENTRY* entry, obThis* caller);

// Calls visit for every live entry, under the registry lock; afterwards
// the dead entries met are unregistered (the last met first), each only
// while the table still holds that same entry: a name registered again
// meanwhile is left alone.
void ob_shobj_walk(OB_SHARED_OBJECT_REGISTRY* registry, void (*visit)(OB_SHARED_OBJECT_ENTRY* entry, void* arg),
                   void* arg);

#endif
