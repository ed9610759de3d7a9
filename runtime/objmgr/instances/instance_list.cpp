// The session's list of the live instances of a group: a slot freed by a
// destroyed instance holds the next free slot (an address inside the list,
// 0 at the chain's end) and is taken again before the list grows.
#include "obgroup.h"
#include "obinst.h"
#include "obmgr.h"

#include "instance_private.h"

namespace {

// The session's record of the instance's group entry, which holds the
// session's instance list of the group: made on first use when joining,
// only looked up when leaving (a session without one holds nothing there).
OB_GROUP_ENTRY* entry_of(obThis* ctx, OB_OBJECT_LOCAL* inst, bool make) {
  OB_GROUP* group = inst->runtime_class ? inst->runtime_class->group : nullptr;
  if (!group) return nullptr;
  return make ? ob_group_state(ctx, group->group_id) : ob_find_group_state(ctx, group->group_id);
}

const char* group_text(obThis* ctx, OB_GROUP* group) {
  const char* name = ob_get_group_name(ctx, group->group_id);
  return name ? name : "";
}

}  // namespace

bool ob_instlist_join(obThis* ctx, OB_OBJECT_LOCAL* inst) {
  OB_GROUP_ENTRY* entry = entry_of(ctx, inst, true);
  if (!entry) return false;
  void* item = inst;
  if (entry->free_head) {
    void** slot = static_cast<void**>(entry->free_head);
    entry->free_head = *slot;
    *slot = item;
    inst->instlist_slot = static_cast<uint32_t>(slot - static_cast<void**>(entry->instances.data));
  } else {
    LONG index = sh_add_to_grwblk(static_cast<KVSTG_POOL*>(ctx->pool), &entry->instances, &item,
                                  static_cast<KVSTG_SUBPOOL*>(ctx->group_subpool));
    if (index < 0) return false;
    inst->instlist_slot = static_cast<uint32_t>(index);
  }
  entry->instance_count++;
  OB_GROUP* group = inst->runtime_class->group;
  if (ob_traced(ctx, OB_TRACE_INSTLIST))
    _sh_dbg_out(OB_TRACE_INSTLIST, "Adding object to group %d '%s' instlist: %#08lX\n", group->group_id,
                group_text(ctx, group), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(inst)));
  return true;
}

void ob_instlist_leave(obThis* ctx, OB_OBJECT_LOCAL* inst) {
  OB_GROUP_ENTRY* entry = entry_of(ctx, inst, false);
  // A list emptied with its group no longer holds the instance.
  if (!entry || !entry->instances.data || inst->instlist_slot >= entry->instances.count) return;
  void** slot = static_cast<void**>(entry->instances.data) + inst->instlist_slot;
  if (*slot != inst) return;
  *slot = entry->free_head;
  entry->free_head = slot;
  entry->instance_count--;
  OB_GROUP* group = inst->runtime_class->group;
  if (ob_traced(ctx, OB_TRACE_INSTLIST))
    _sh_dbg_out(OB_TRACE_INSTLIST, "Removing object to group %d '%s' instlist: %#08lX\n", group->group_id,
                group_text(ctx, group), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(inst)));
}
