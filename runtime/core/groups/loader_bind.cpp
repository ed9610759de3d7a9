// Binding a loader slot to a session's group table entry, with the
// session's own copy of the group's shared variables.
#include <string.h>

#include "loader_local.h"
#include "core/api/oblookup.h"
#include "core/api/obroutine.h"
#include "core/api/obmgr.h"

using namespace obloader;

namespace {

KVSTG_SUBPOOL* groups_of(obThis* ctx) { return ctx->group_subpool; }
OB_GROUP_ENTRY* table_of(obThis* ctx) { return ctx->group_table; }

// Grows the table the session uses to cover the id: to id + 1, or by the
// growth step when that is more; new entries are zeroed. The table is the
// root's: it grows in the root's pool, and the root and every session
// derived from it take the grown one. The table moves under the lock,
// which every session of the family holds while it walks the family.
bool cover_id(obThis* ctx, uint16_t id) {
  obThis* owner = ob_root_context(ctx);
  ob_enter_critical_section(owner);
  uint32_t size = owner->group_table_size;
  bool covered = id < size;
  if (!covered) {
    uint32_t step = owner->group_table_growth ? owner->group_table_growth : OB_GROUP_TABLE_GROWTH;
    uint32_t want = id + 1u > size + step ? id + 1u : size + step;
    void* grown = kvstg_realc(ob_pool(owner), owner->group_table, want * sizeof(OB_GROUP_ENTRY), groups_of(owner));
    if (grown) {
      memset(static_cast<OB_GROUP_ENTRY*>(grown) + size, 0, (want - size) * sizeof(OB_GROUP_ENTRY));
      ob_set_group_table(owner, grown, want);
      covered = true;
    }
  }
  ob_leave_critical_section(owner);
  return covered;
}

}  // namespace

void GroupLoader::bind_slot(obThis* ctx, OB_GROUP_SLOT* slot, int lock_state, int copy) {
  uint16_t id = static_cast<uint16_t>(slot->group_id);
  if (id == OB_NO_GROUP || !cover_id(ctx, id)) return;
  OB_GROUP_ENTRY* entry = &table_of(ctx)[id];
  if (entry->slot) return;
  OB_LOADER_LIBRARY* library = library_of(slot);
  const char* word = "Update";
  if (!entry->library && library) {
    word = "Adding";
    // The library list and the entry are the table owner's, as is what
    // they hold.
    obThis* owner = ob_root_context(ctx);
    SH_LIST* list = owner->liblist;
    OB_LIBRARY_REC* rec = ob_liblist_find(owner, library->name, list);
    if (!rec) rec = ob_liblist_add(owner, list, library->name, OB_LIB_OUTSIDE);
    if (rec && shlist_insert(rec->groups, reinterpret_cast<void*>(static_cast<uintptr_t>(id) + 1))) entry->library = rec;
    kvstg_fee(ob_pool(owner), entry->entry_name);
    entry->entry_name =
        slot->entry_name ? kvstg_strdup(ob_pool(owner), slot->entry_name, groups_of(owner)) : nullptr;
    sh_grwblk_init(&entry->instances, OB_INSTLIST_GROWTH, sizeof(void*));
    entry->free_head = nullptr;
    entry->instance_count = 0;
    entry->lock_count = 0;
    entry->gc_mark = 0;
  }
  if (slot->group) {
    if (copy) ob_copy_shared_vars(ctx, id, slot->group, slot->load_state != OB_LOAD_GLBSYM);
    entry->slot = slot;
    hold_slot(slot);
  }
  if (entry->lock_state != OB_LOCK_PERMANENT) entry->lock_state = static_cast<uint32_t>(lock_state);
  entry->source_word = static_cast<uint32_t>(slot->new_flag);
  if (ob_traced(ctx, OB_TRACE_LOADER))
    _sh_dbg_out(OB_TRACE_LOADER,
                "%s Group : %s (%s)\n                 GroupPtr:0x%08x ObThis:0x%08x Group ID : %d\n", word,
                slot->entry_name ? slot->entry_name : "", library ? library->name : "", hex(slot->group), hex(ctx),
                (int)id);
}
