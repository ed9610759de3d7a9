// Joining and leaving a session's instance list of a group, for local
// instances and proxies alike.
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"

namespace {

void trace(obThis* ctx, const char* format, OB_GROUP* group, void* inst) {
  if (!ob_traced(ctx, OB_TRACE_INSTLIST)) return;
  const char* name = ob_get_group_name(ctx, group->group_id);
  _sh_dbg_out(OB_TRACE_INSTLIST, format, group->group_id, name ? name : "",
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(inst)));
}

}  // namespace

// Works on the session's own record, which ob_group_state makes for a derived session that has
// none yet. The returned index is the slot ob_instlist_remove expects; -1 means nothing was added.
int32_t ob_instlist_add(obThis* ctx, OB_GROUP* group, void* inst) {
  OB_GROUP_ENTRY* entry = group ? ob_group_state(ctx, group->group_id) : nullptr;
  if (!entry) return -1;
  int32_t index;
  // Vacated slots form a chain, each holding the address of the next: after slots 1 and then 3 are
  // removed, the next add returns 3, the one after it 1. The block grows only when the chain is
  // empty, so no chained address goes stale if growth moves it.
  if (entry->free_head) {
    void** slot = static_cast<void**>(entry->free_head);
    entry->free_head = *slot;
    *slot = inst;
    index = static_cast<int32_t>(slot - static_cast<void**>(entry->instances.data));
  } else {
    index = sh_add_to_grwblk(ob_pool(ctx), &entry->instances, &inst, ctx->group_subpool);
    if (index < 0) return -1;
  }
  entry->instance_count++;
  trace(ctx, "Adding object to group %d '%s' instlist: %#08lX\n", group, inst);
  return index;
}

int ob_instlist_remove(obThis* ctx, OB_GROUP* group, void* inst, uint32_t slot) {
  OB_GROUP_ENTRY* entry = group ? ob_find_group_state(ctx, group->group_id) : nullptr;
  if (!entry || !entry->instances.data || slot >= entry->instances.count) return 0;
  void** item = static_cast<void**>(entry->instances.data) + slot;
  // A vacated slot holds a chain link instead of the instance, so a second removal stops here and
  // the count drops only once.
  if (*item != inst) return 0;
  *item = entry->free_head;
  entry->free_head = item;
  entry->instance_count--;
  trace(ctx, "Removing object to group %d '%s' instlist: %#08lX\n", group, inst);
  return 1;
}
