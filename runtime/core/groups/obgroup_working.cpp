// Putting another group record into a table entry's slot: a newly compiled
// group in place of the loaded one, and the working-group bracket that
// keeps a group record aside while the entry is read again.
#include "group_local.h"

using namespace obgroup;

namespace {

// The entry gets a fresh session copy of the shared variables of the
// slot's group: the slot is bound to the entry again.
void rebind_shared_vars(obThis* ctx, OB_GROUP_ENTRY* entry) {
  GroupLoader* loader = ob_loader_of(ctx);
  OB_GROUP_SLOT* slot = entry->slot;
  if (!loader || !slot) return;
  free_family_shared_vars(ctx, static_cast<uint16_t>(slot->group_id));
  entry->slot = nullptr;
  loader->bind_slot(ctx, slot, static_cast<int>(entry->lock_state), 1);
  // Binding took a hold of its own; the entry keeps the one it had.
  loader->release_slot(ctx, slot);
}

}  // namespace

OBEXPORT void OBAPI ob_replace_group(obThis* ctx, uint16_t id, OB_GROUP* group) {
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
  if (!entry || !entry->slot || !group) return;
  // The shared variables go with the rebinding below.
  release_family_instances(ctx, id);
  OB_GROUP_SLOT* slot = entry->slot;
  OB_GROUP* old = slot->group;
  slot->group = group;
  slot->load_state = OB_LOAD_COMPLETE;
  group->group_id = id;
  group->entry_name = slot->entry_name;
  rebind_shared_vars(ctx, entry);
  // The replaced record is no longer reachable from any slot.
  if (old && old != group) ob_del_group_structure(ctx, old);
}

OBEXPORT void OBAPI ob_save_working_group(obThis* ctx, uint16_t id) {
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
  OB_GROUP_SLOT* slot = entry ? entry->slot : nullptr;
  if (!slot || !slot->group) return;
  ctx->working_group = slot->group;
  release_family_state(ctx, id);
  slot->group = nullptr;
  slot->load_state = OB_LOAD_NONE;
  slot->new_flag = 0;
  entry->slot = nullptr;
  if (GroupLoader* loader = ob_loader_of(ctx)) loader->release_slot(ctx, slot);
}

OBEXPORT void OBAPI ob_restore_working_group(obThis* ctx) {
  OB_GROUP* working = ctx->working_group;
  OB_GROUP_ENTRY* entry = working ? ob_group_entry(ctx, working->group_id) : nullptr;
  if (!entry) return;
  if (!entry->slot) ob_group_data_srch(ctx, working->group_id);
  OB_GROUP_SLOT* slot = entry->slot;
  if (!slot) return;
  if (slot->group && slot->group != working) {
    release_family_instances(ctx, working->group_id);
    OB_GROUP* read = slot->group;
    slot->group = nullptr;
    ob_del_group_structure(ctx, read);
  }
  slot->group = working;
  slot->load_state = OB_LOAD_COMPLETE;
  slot->new_flag = 1;
  rebind_shared_vars(ctx, entry);
  working->entry_name = slot->entry_name;
  ctx->working_group = nullptr;
}

OBEXPORT void OBAPI ob_delete_working_group(obThis* ctx) {
  if (ctx->working_group) ob_del_group_structure(ctx, ctx->working_group);
  ctx->working_group = nullptr;
}
