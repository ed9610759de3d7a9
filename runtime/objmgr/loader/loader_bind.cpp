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

// The session that owns the group table: a derived session borrows its
// root's table, so what it adds to the table lives in the root's pool and
// is freed at the root's end, not at its own.
obThis* table_owner(obThis* ctx) {
  while (ctx->parent) ctx = ctx->parent;
  return ctx;
}

// Grows the table the session uses to cover the id: to id + 1, or by the
// growth step when that is more; new entries are zeroed. The owner's table
// grows, and the session and each session it derives from take the grown
// one.
bool cover_id(obThis* ctx, uint16_t id) {
  obThis* owner = table_owner(ctx);
  uint32_t size = owner->group_table_size;
  if (id < size) {
    ctx->group_table = owner->group_table;
    ctx->group_table_size = size;
    return true;
  }
  uint32_t step = owner->group_table_growth ? owner->group_table_growth : OB_GROUP_TABLE_GROWTH;
  uint32_t want = id + 1u > size + step ? id + 1u : size + step;
  void* grown = kvstg_realc(ob_pool(owner), owner->group_table, want * sizeof(OB_GROUP_ENTRY), groups_of(owner));
  if (!grown) return false;
  memset(static_cast<OB_GROUP_ENTRY*>(grown) + size, 0, (want - size) * sizeof(OB_GROUP_ENTRY));
  for (obThis* c = ctx; c; c = c->parent) {
    c->group_table = grown;
    c->group_table_size = want;
  }
  return true;
}

// The session's copy of the group's shared variables: the header, the name
// pool and symbol table of the group, and a lookup table of its own, so
// that the values are per session while the group is shared; initialised
// from their declarations unless the session builds.
void copy_shared_vars(obThis* ctx, OB_GROUP_ENTRY* entry, OB_GROUP* group, bool initialise) {
  if (entry->shared_vars && entry->shared_vars->lookup) return;
  // The copy belongs to the table's entry, and so to the table's owner.
  obThis* owner = table_owner(ctx);
  OB_LOOKSYM* copy = entry->shared_vars;
  if (!copy) copy = static_cast<OB_LOOKSYM*>(kvstg_alc(ob_pool(owner), sizeof(OB_LOOKSYM), groups_of(owner)));
  if (!copy) return;
  const OB_LOOKSYM& from = group->shared_vars;
  *copy = OB_LOOKSYM{from.grow_count, from.pool_size, from.buckets, nullptr, from.names, from.symtab};
  if (from.lookup) copy->lookup = ob_lookup_copy(owner, from.lookup, groups_of(owner));
  entry->shared_vars = copy;
  if (initialise && copy->lookup && ctx->run_mode != OB_MODE_COMPILE_LIST && ctx->run_mode != OB_MODE_BUILD)
    ob_init_table_values(owner, group, copy, nullptr);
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
    // The library list and the entry are the table owner's, as is what
    // they hold.
    obThis* owner = table_owner(ctx);
    SH_LIST* list = static_cast<SH_LIST*>(owner->liblist);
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
