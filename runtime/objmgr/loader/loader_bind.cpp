// Binding a loader slot to a session's group table entry, with the
// session's own copy of the group's shared variables.
#include <string.h>

#include "loader_local.h"
#include "oblookup.h"
#include "obroutine.h"
#include "obmgr.h"

using namespace obloader;

namespace {

KVSTG_SUBPOOL* groups_of(obThis* ctx) { return static_cast<KVSTG_SUBPOOL*>(ctx->group_subpool); }
OB_GROUP_ENTRY* table_of(obThis* ctx) { return static_cast<OB_GROUP_ENTRY*>(ctx->group_table); }

// Grows the session's table to cover the id: to id + 1, or by the growth
// step when that is more; new entries are zeroed.
bool cover_id(obThis* ctx, uint16_t id) {
  uint32_t size = ctx->group_table_size;
  if (id < size) return true;
  uint32_t step = ctx->group_table_growth ? ctx->group_table_growth : OB_GROUP_TABLE_GROWTH;
  uint32_t want = id + 1u > size + step ? id + 1u : size + step;
  void* grown = kvstg_realc(ob_pool(ctx), ctx->group_table, want * sizeof(OB_GROUP_ENTRY), groups_of(ctx));
  if (!grown) return false;
  memset(static_cast<OB_GROUP_ENTRY*>(grown) + size, 0, (want - size) * sizeof(OB_GROUP_ENTRY));
  ctx->group_table = grown;
  ctx->group_table_size = want;
  return true;
}

// The session's copy of the group's shared variables: the header, the name
// pool and symbol table of the group, and a lookup table of its own, so
// that the values are per session while the group is shared; initialised
// from their declarations unless the session builds.
void copy_shared_vars(obThis* ctx, OB_GROUP_ENTRY* entry, OB_GROUP* group, bool initialise) {
  if (entry->shared_vars && entry->shared_vars->lookup) return;
  OB_LOOKSYM* copy = entry->shared_vars;
  if (!copy) copy = static_cast<OB_LOOKSYM*>(kvstg_alc(ob_pool(ctx), sizeof(OB_LOOKSYM), groups_of(ctx)));
  if (!copy) return;
  const OB_LOOKSYM& from = group->shared_vars;
  *copy = OB_LOOKSYM{from.grow_count, from.pool_size, from.buckets, nullptr, from.names, from.symtab};
  if (from.lookup) copy->lookup = ob_lookup_copy(ctx, from.lookup, groups_of(ctx));
  entry->shared_vars = copy;
  if (initialise && copy->lookup && ctx->run_mode != OB_MODE_COMPILE_LIST && ctx->run_mode != OB_MODE_BUILD)
    ob_init_table_values(ctx, group, copy, nullptr);
  if (ob_traced(ctx, OB_TRACE_LOADER))
    _sh_dbg_out(OB_TRACE_LOADER,
                "Copying shared symbol table Group : %s\n                 GroupPtr:0x%08x ObThis:0x%08x Group ID : "
                "%d\n",
                entry->entry_name ? entry->entry_name : "", hex(group), hex(ctx), (int)group->group_id);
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
    SH_LIST* list = static_cast<SH_LIST*>(ctx->liblist);
    OB_LIBRARY_REC* rec = ob_liblist_find(ctx, library->name, list);
    if (!rec) rec = ob_liblist_add(ctx, list, library->name, OB_LIB_OUTSIDE);
    if (rec && shlist_insert(rec->groups, reinterpret_cast<void*>(static_cast<uintptr_t>(id) + 1))) entry->library = rec;
    kvstg_fee(ob_pool(ctx), entry->entry_name);
    entry->entry_name = slot->entry_name ? kvstg_strdup(ob_pool(ctx), slot->entry_name, groups_of(ctx)) : nullptr;
    sh_grwblk_init(&entry->instances, OB_INSTLIST_GROWTH, sizeof(void*));
    entry->free_head = nullptr;
    entry->instance_count = 0;
    entry->lock_count = 0;
    entry->gc_mark = 0;
  }
  if (slot->group) {
    if (copy) copy_shared_vars(ctx, entry, slot->group, slot->load_state != OB_LOAD_GLBSYM);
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
