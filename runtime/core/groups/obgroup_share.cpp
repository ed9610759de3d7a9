// Sharing the system type group of another session: the group is
// registered in this session's table under the same id, with the
// registrations of its native binding.
#include "group_local.h"
#include "core/api/obroutine.h"

using namespace obgroup;

namespace {

// The session's group-id map (native registration index -> group id).
SH_GRWBLK* id_map(obThis* ctx) { return ctx->group_id_map; }

// Gives this session's map, at the first index where the other's map holds
// the group id, that group id too.
void copy_map_entry(obThis* ctx, obThis* other, uint16_t id) {
  SH_GRWBLK* from = id_map(other);
  if (!from || !from->data) return;
  const uint16_t* items = static_cast<const uint16_t*>(from->data);
  for (DWORD index = 0; index < from->count; ++index) {
    if (items[index] != id) continue;
    SH_GRWBLK* to = id_map(ctx);
    if (!to) return;
    // Indexes not registered in this session hold no group.
    const uint16_t none = OB_NO_GROUP;
    while (to->count < index && sh_set_grwblk_item(ob_pool(ctx), to, to->count, &none, nullptr)) {
    }
    sh_set_grwblk_item(ob_pool(ctx), to, index, &id, nullptr);
    return;
  }
}

}  // namespace

OBEXPORT int OBAPI ob_share_typedef_group(obThis* ctx, obThis* other) {
  OB_GROUP* group = other ? other->system_group : nullptr;
  uint16_t id = other ? other->system_group_id : OB_NO_GROUP;
  OB_GROUP_ENTRY* source = group ? ob_group_entry(other, id) : nullptr;
  // A list change of the other session gave its entry's slot back; the
  // group is reached again, which binds the entry in its present loader.
  if (source && !source->slot && ob_group_find(other, id) != group) return 0;
  GroupLoader* loader = source && source->slot ? session_loader(ctx) : nullptr;
  if (!loader || !source->library) return 0;
  if (loader->register_group(ctx, group, source->library->name, source->entry_name,
                             static_cast<int>(source->lock_state), source->slot->load_state, 0, id) != OB_LOADER_OK)
    return 0;
  ob_push_current_group(ctx, group);
  ctx->system_group = group;
  ctx->system_group_id = id;
  ctx->system_group_source = other;
  copy_map_entry(ctx, other, id);
  if (other->group_validation) return 1;
  for (uint32_t i = 0; i < other->group_table_size; ++i) {
    OB_GROUP_ENTRY* theirs = ob_group_entry(other, static_cast<uint16_t>(i));
    const char* name = theirs->slot ? theirs->slot->entry_name : nullptr;
    if (name && name[0] == '_') continue;
    if (name) copy_map_entry(ctx, other, static_cast<uint16_t>(i));
    OB_GROUP_ENTRY* mine = ob_group_entry(ctx, static_cast<uint16_t>(i));
    if (!mine) continue;
    mine->lock_state = OB_LOCK_UNLOCKED;
    if (OB_GROUP_ENTRY* own = ob_find_group_state(ctx, static_cast<uint16_t>(i))) ob_release_instlist(ctx, own);
  }
  return 1;
}

OBEXPORT void OBAPI ob_unshare_typedef_group(obThis* ctx) {
  if (!ctx->system_group_source) return;
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, ctx->system_group_id);
  OB_GROUP_ENTRY* own = ob_find_group_state(ctx, ctx->system_group_id);
  if (!entry || !own) return;
  ob_clear_table_objects(ctx, own->shared_vars);
  ob_release_instlist(ctx, own);
  free_shared_vars(ctx, own);
  OB_GROUP_SLOT* slot = entry->slot;
  entry->slot = nullptr;
  if (GroupLoader* loader = ob_loader_of(ctx)) loader->release_slot(ctx, slot);
}
