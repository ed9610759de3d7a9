// Helpers shared by the sources of the group table.
#pragma once

#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "core/api/obtypedef.h"

namespace obgroup {

inline KVSTG_SUBPOOL* groups_of(obThis* ctx) { return ctx->group_subpool; }
inline OB_GROUP_ENTRY* table_of(obThis* ctx) { return ctx->group_table; }
inline unsigned hex(const void* p) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)); }

// The group's name from its constant pool ("" without pool).
inline const char* group_name(const OB_GROUP* group) {
  return group->conpool ? reinterpret_cast<const char*>(OB_CONST_ADDR(group->conpool, group->name & 0x7FFFFFFFu))
                        : "";
}

// The session's loader, made from the registry for the session's library
// list when it has none yet; null when none can be made.
GroupLoader* session_loader(obThis* ctx);

// Frees the session's copy of the entry's shared variables: its own lookup
// table (name pool and symbol table are the group's) and the record. Only
// memory is freed, no value is released and no script runs, so it may be
// called under the lock.
void free_shared_vars(obThis* ctx, OB_GROUP_ENTRY* entry);

// Of the other sessions of the session's family (its root and the sessions
// derived from it), in obgroup_state.cpp: whether one has instances of the
// group of the id or a copy of its shared variables; the instances of the
// group that all of them, the session too, have made; freeing every copy
// of the group's shared variables; destroying every instance of the group;
// both of the last two (when the group's record goes). The family is
// walked under the lock, instances are destroyed outside it.
bool held_elsewhere(obThis* ctx, uint16_t id);
uint32_t family_instance_count(obThis* ctx, uint16_t id);
void free_family_shared_vars(obThis* ctx, uint16_t id);
void release_family_instances(obThis* ctx, uint16_t id);
void release_family_state(obThis* ctx, uint16_t id);

// Calls visit(record, definition) for each class definition of the group
// in use with descriptor kind 0, in descriptor order, until it answers
// false.
template <class Visit>
void for_each_class(OB_GROUP* group, Visit visit) {
  OB_TYPE_DESCRIPT* d = group->type_table ? group->type_table->descript : nullptr;
  for (uint32_t i = 0; d && i < d->used; ++i) {
    const OB_TYPE_RECORD& rec = d->records[i];
    if (!(rec.flags & OB_TREC_INUSE) || OB_TREC_KIND(rec.flags) != OB_DESC_CLASS) continue;
    if (!visit(rec, d->defs[i])) return;
  }
}

// The entry name's extension from its '.', or "".
const char* extension_of(const char* entry);

}  // namespace obgroup

// Binds the native method tables of a loaded group (obgroup_bind.cpp).
void ob_group_bind_natives(obThis* ctx, OB_GROUP* group, const char* entry, const char* library);
