// Clearing unlocked groups from memory and resetting the groups at the end
// of a run, with the objects made for their variables.
#include "core/groups/group_local.h"
#include "core/api/oblocks.h"
#include "core/api/obproto.h"
#include "core/api/obroutine.h"
#include "core/api/obtypedef.h"

using namespace obgroup;

namespace {

// A fresh session copy of the group's stored shared-variable table in place
// of the session's, keeping the header words that name the group's pools.
void restore_shared_vars(obThis* ctx, OB_GROUP_ENTRY* entry, OB_GROUP* group) {
  if (!entry->shared_vars) return;
  ob_del_lookup(ctx, entry->shared_vars->lookup);
  entry->shared_vars->lookup =
      group->shared_vars.lookup ? ob_lookup_copy(ctx, group->shared_vars.lookup, groups_of(ctx)) : nullptr;
}

// Clears the native function of every prototype of the group's classes, so
// that native routines are bound again in the next run.
void unbind_routines(OB_GROUP* group) {
  for_each_class(group, [](const OB_TYPE_RECORD&, OB_CLASS_DEF& def) {
    for (uint32_t p = 0; def.header && def.proto_list && p < def.header->protos; ++p) def.proto_list[p].native = nullptr;
    return true;
  });
}

}  // namespace

OBEXPORT void OBAPI ob_clear_unlocked_groups(obThis* ctx) {
  for (uint32_t id = 0; id < ctx->group_table_size; ++id) {
    OB_GROUP_ENTRY* e = ob_group_entry(ctx, static_cast<uint16_t>(id));
    if (e->lock_state != OB_LOCK_UNLOCKED) continue;
    if (e->slot)
      ob_remove_group_from_memory(ctx, e->slot->group);
    else if (OB_GROUP_ENTRY* own = ob_find_group_state(ctx, static_cast<uint16_t>(id))) {
      ob_clear_table_objects(ctx, own->shared_vars);
      free_shared_vars(ctx, own);
    }
  }
}

OBEXPORT void OBAPI ob_clear_all_other_unlocked_groups(obThis* ctx, uint16_t id) {
  int held = ob_is_group_unlocked(ctx, id) ? ob_lock_group(ctx, id, 1) : 0;
  ob_clear_unlocked_groups(ctx);
  if (held) ob_unlock_group(ctx, id);
}

OBEXPORT void OBAPI ob_init_locked_groups(obThis* ctx) {
  for (uint32_t id = 0; id < ctx->group_table_size; ++id) {
    OB_GROUP_ENTRY* e = ob_group_entry(ctx, static_cast<uint16_t>(id));
    if (e->slot && e->slot->group && ob_is_group_locked(ctx, static_cast<uint16_t>(id)))
      ob_init_group_vars(ctx, e->slot->group);
  }
}

OBEXPORT void OBAPI ob_reset_locked_groups(obThis* ctx) {
  for (uint32_t id = ctx->group_table_size; id-- > 0;) {
    OB_GROUP_ENTRY* e = ob_group_entry(ctx, static_cast<uint16_t>(id));
    OB_GROUP* group = e->slot ? e->slot->group : nullptr;
    OB_GROUP_ENTRY* own = ob_find_group_state(ctx, static_cast<uint16_t>(id));
    if (!group || !own) continue;
    // The objects made for the group's variables go with the run, before
    // the instances and before a fresh copy of the variables replaces
    // their holders.
    ob_clear_table_objects(ctx, own->shared_vars);
    ob_release_instlist(ctx, own);
    if (group->private_shared && ob_is_group_locked(ctx, static_cast<uint16_t>(id)))
      restore_shared_vars(ctx, own, group);
  }
  // The prototypes are the family's: while another session of it lives,
  // it may be calling the functions bound to them.
  if (ob_family_shared(ctx)) return;
  for (uint32_t id = 0; id < ctx->group_table_size; ++id) {
    OB_GROUP_ENTRY* e = ob_group_entry(ctx, static_cast<uint16_t>(id));
    if (!e->slot || !e->slot->group) continue;
    // A system type group shared from another session is that session's,
    // which goes on calling the functions bound to its prototypes.
    if (ctx->system_group_source && e->slot->group == ctx->system_group) continue;
    unbind_routines(e->slot->group);
  }
}
