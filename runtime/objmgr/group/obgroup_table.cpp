// The session's group table: creating groups, registering them, finding
// them by id and freeing them.
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>

#include "obconpool.h"
#include "obglbsym.h"
#include "obgroup.h"
#include "oblookup.h"
#include "obmgr.h"
#include "obtypedef.h"

namespace {

// Registers groups in a per-session table indexed by group id and takes them out again. A new
// group is built in a subpool of its own, listed with its library's record, and then reached
// through a table entry and a reference-counted slot. A null entry name marks an id as free, so
// freeing an entry makes its id available again. Table memory, entry names and groups come from
// the session's pool, while slots and their names come from the C heap. Growing the table may move
// it, so entry pointers must not be kept across the creation of a group.
KVSTG_POOL* pool_of(obThis* ctx) { return static_cast<KVSTG_POOL*>(ctx->pool); }
KVSTG_SUBPOOL* groups_of(obThis* ctx) { return static_cast<KVSTG_SUBPOOL*>(ctx->group_subpool); }
OB_GROUP_ENTRY* table_of(obThis* ctx) { return static_cast<OB_GROUP_ENTRY*>(ctx->group_table); }

// The name is stored as an offset into the group's constant pool, so a group without that pool yet
// yields an empty text.
const char* group_name(const OB_GROUP* group) {
  return group->conpool ? reinterpret_cast<const char*>(OB_CONST_ADDR(group->conpool, group->name)) : "";
}

// The id of the first free entry, growing the table by its growth step when
// every entry is taken; -1 when the table cannot grow.
long free_entry(obThis* ctx) {
  OB_GROUP_ENTRY* table = table_of(ctx);
  for (uint32_t id = 0; id < ctx->group_table_size; ++id)
    if (!table[id].entry_name) return static_cast<long>(id);
  uint32_t size = ctx->group_table_size;
  // A growth step of zero in the session falls back to the built-in step.
  uint32_t step = ctx->group_table_growth ? ctx->group_table_growth : OB_GROUP_TABLE_GROWTH;
  // Ids are 16 bits and 0xFFFF means none.
  if (size + step > OB_NO_GROUP) step = OB_NO_GROUP - size;
  // The step is cut so that the size never passes 0xFFFF: at size 65530 a step of 10 becomes 5,
  // and the last id handed out is 65534. At size 65535 nothing is left to add.
  if (step == 0) return -1;
  // On the first growth the table pointer is still null and the size 0. The session's pointer and
  // size change only once the new block is in hand.
  void* grown = kvstg_realc(pool_of(ctx), table, (size + step) * sizeof(OB_GROUP_ENTRY), groups_of(ctx));
  if (!grown) return -1;
  // Only the added part is cleared. The null entry names it gets are what marks these ids as free.
  memset(static_cast<OB_GROUP_ENTRY*>(grown) + size, 0, step * sizeof(OB_GROUP_ENTRY));
  ctx->group_table = grown;
  ctx->group_table_size = size + step;
  // The old size is the index of the first added entry: growing from 10 to 20 returns id 10.
  return static_cast<long>(size);
}

// Builds a slot on the C heap, so it must be released with free and not through the pool. The
// count of 1 is the hold of the table entry that will point to it. A failed name copy leaves
// nothing allocated.
OB_GROUP_SLOT* new_slot(uint16_t id, const char* entry, OB_GROUP* group, int load_state, int lock_kind,
                        OB_LIBRARY_REC* library) {
  OB_GROUP_SLOT* slot = static_cast<OB_GROUP_SLOT*>(calloc(1, sizeof(OB_GROUP_SLOT)));
  if (!slot) return nullptr;
  slot->entry_name = strdup(entry);
  if (!slot->entry_name) {
    free(slot);
    return nullptr;
  }
  slot->group_id = id;
  slot->refcount = 1;
  slot->group = group;
  slot->load_state = load_state;
  slot->lock_kind = lock_kind;
  slot->library = library;
  slot->new_flag = 1;
  return slot;
}

// Drops the entry's hold on its slot; the last hold deletes the group unless
// it is permanent.
void release_slot(obThis* ctx, OB_GROUP_SLOT* slot) {
  if (--slot->refcount > 0) return;
  // A permanent group stays in memory even though its slot is freed below.
  if (slot->group && slot->lock_kind != OB_LOCK_PERMANENT) ob_del_group_structure(ctx, slot->group);
  free(slot->entry_name);
  free(slot);
}

// Clearing the pointer makes repeated calls harmless. Freeing one entry can come here from
// remove_from_memory, from ob_del_group_structure and once more from ob_free_group_entry.
void free_shared_vars(obThis* ctx, OB_GROUP_ENTRY* entry) {
  if (!entry->shared_vars) return;
  ob_looksym_free(ctx, entry->shared_vars);
  kvstg_fee(pool_of(ctx), entry->shared_vars);
  entry->shared_vars = nullptr;
}

// Takes the entry's group out of memory; the entry keeps its name and
// library, so that the group can be registered again.
void remove_from_memory(obThis* ctx, OB_GROUP_ENTRY* entry) {
  // Traced before anything is released, because the name is read from the group's own constant
  // pool.
  if (ob_traced(ctx, OB_TRACE_LOADER) && entry->slot && entry->slot->group)
    _sh_dbg_out(OB_TRACE_LOADER, "*** Removing Group : %s OBTHIS : %x\n", group_name(entry->slot->group),
                (unsigned)(uintptr_t)ctx);
  // Only the list of instance pointers is freed here, not the instances. The free chain runs
  // through addresses inside that list, so its head has to be reset along with it.
  if (entry->instances.data) kvstg_fee(pool_of(ctx), entry->instances.data);
  sh_grwblk_init(&entry->instances, OB_INSTLIST_GROWTH, sizeof(void*));
  entry->free_head = nullptr;
  entry->instance_count = 0;
  if (entry->slot) {
    // Done before the slot is released, since a slot with further holds keeps its group and would
    // not lead to the entry's variables being freed.
    free_shared_vars(ctx, entry);
    release_slot(ctx, entry->slot);
    entry->slot = nullptr;
  }
  entry->validated = 0;
}

}  // namespace

// Starts with no table at all: the first free_entry call allocates it. An earlier table is not
// freed here, only forgotten.
OBEXPORT void OBAPI ob_group_init(obThis* ctx) {
  ctx->symbol_keyfunc = reinterpret_cast<void*>(ob_looksym_keyfunc);
  ctx->group_table = nullptr;
  ctx->group_table_size = 0;
}

// Builds an unregistered group whose parts are all created with one subpool, so that freeing the
// subpool is the whole cleanup, both on failure here and in ob_del_group_structure.
OBEXPORT OB_GROUP* OBAPI ob_create_group_structure(obThis* ctx, const char* name) {
  if (!name) return nullptr;
  KVSTG_POOL* pool = pool_of(ctx);
  KVSTG_SUBPOOL* sub = kvstg_new_pool_nofast(pool);
  if (!sub) return nullptr;
  kvstg_set_pool_name(pool, sub, name);
  OB_GROUP* group = static_cast<OB_GROUP*>(kvstg_alc(pool, sizeof(OB_GROUP), sub));
  if (!group) {
    kvstg_free_pool(pool, sub);
    return nullptr;
  }
  memset(group, 0, sizeof *group);
  group->subpool = sub;
  int looksym = ob_looksym_init(ctx, &group->shared_vars, OB_GROUP_SHRVAR_BUCKETS, OB_GROUP_SHRVAR_GROWTH,
                                OB_GROUP_SHRVAR_NAMEPOOL, sub);
  group->conpool = ob_init_conpool(ctx, OB_GROUP_CONPOOL_GROWTH, sub);
  group->type_table = ob_init_typedef(ctx, OB_GROUP_TYPEDEF_GROWTH1, OB_GROUP_TYPEDEF_GROWTH2, sub);
  group->glbsym = ob_init_glbsym(ctx, OB_GROUP_GLBSYM_GROWTH, sub);
  group->flags = static_cast<uint16_t>(group->flags & ~OB_GROUP_KIND_MASK);
  group->format_stamp = OB_GROUP_STAMP;
  // With this id the group belongs to no entry. The table size never exceeds 0xFFFF, so the range
  // checks in ob_touch_group and ob_del_group_structure skip the table.
  group->group_id = OB_NO_GROUP;
  // Preset to the failure value, so that one check below covers a part that could not be created
  // as well as a name that could not be stored.
  uint32_t offset = OB_CONST_FAIL;
  if (looksym == 0 && group->conpool && group->type_table && group->glbsym)
    offset = ob_add_const_data(ctx, group->conpool, name, OB_CONST_TEXT, 1, static_cast<uint32_t>(strlen(name) + 1));
  if (offset == OB_CONST_FAIL) {
    kvstg_free_pool(pool, sub);
    return nullptr;
  }
  group->name = offset;
  return group;
}

// Creates a group and registers it under the first free id. The table entry is written only after
// every step that can fail has succeeded.
OBEXPORT OB_GROUP* OBAPI ob_new_group(obThis* ctx, const char* library, const char* entry, int lock_state,
                                      int load_state) {
  if (!library || !entry) return nullptr;
  std::string name(entry);
  // Only the last extension is cut: "u_obj3.udo" names the group "u_obj3", and "a.b.win" gives
  // "a.b". The full name is kept as the entry name.
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  OB_GROUP* group = ob_create_group_structure(ctx, name.c_str());
  if (!group) return nullptr;

  SH_LIST* list = static_cast<SH_LIST*>(ctx->liblist);
  OB_LIBRARY_REC* rec = ob_liblist_find(ctx, library, list);
  if (!rec) rec = ob_liblist_add(ctx, list, library, OB_LIB_OUTSIDE);
  // Each step runs only if the one before succeeded, so a null slot stands for a failure in any of
  // them.
  long id = rec ? free_entry(ctx) : -1;
  char* copy = id >= 0 ? kvstg_strdup(pool_of(ctx), entry, groups_of(ctx)) : nullptr;
  OB_GROUP_SLOT* slot = copy ? new_slot(static_cast<uint16_t>(id), entry, group, load_state, lock_state, rec) : nullptr;
  // The list holds id + 1, because its walks end at null and id 0 would look like the end.
  if (!slot || !shlist_insert(rec->groups, reinterpret_cast<void*>(static_cast<uintptr_t>(id + 1)))) {
    // The slot is taken apart by hand, as release_slot could delete the group too, which is done
    // next. The group has no id yet, so its deletion touches no entry.
    if (slot) free(slot->entry_name);
    free(slot);
    ob_del_group_structure(ctx, group);
    kvstg_fee(pool_of(ctx), copy);
    return nullptr;
  }

  // Taken only now, since free_entry may have moved the table.
  OB_GROUP_ENTRY* e = &table_of(ctx)[id];
  memset(e, 0, sizeof *e);
  e->entry_name = copy;
  e->slot = slot;
  e->library = rec;
  e->lock_state = static_cast<uint32_t>(lock_state);
  e->source_word = static_cast<uint32_t>(slot->new_flag);
  sh_grwblk_init(&e->instances, OB_INSTLIST_GROWTH, sizeof(void*));
  // The id must be set before ob_touch_group, which uses it to stamp the entry with the same time.
  group->group_id = static_cast<uint16_t>(id);
  // Shared with the entry, which owns the string and frees it.
  group->entry_name = copy;
  ob_touch_group(ctx, group);
  group->changed = 1;
  return group;
}

// Answers only groups that are completely loaded. A miss sets the session's group status, but a
// hit does not reset it, so a caller that tests the status must clear it first.
OBEXPORT OB_GROUP* OBAPI ob_group_data_srch(obThis* ctx, uint16_t id) {
  if (id < ctx->group_table_size) {
    OB_GROUP_SLOT* slot = table_of(ctx)[id].slot;
    if (slot && slot->load_state == OB_LOAD_COMPLETE) return slot->group;
  }
  ctx->group_status = OB_GROUP_STATUS_NOT_FOUND;
  return nullptr;
}

OBEXPORT void OBAPI ob_touch_group(obThis* ctx, OB_GROUP* group) {
  uint32_t now = static_cast<uint32_t>(time(nullptr));
  group->mod_time = now;
  if (group->group_id < ctx->group_table_size) table_of(ctx)[group->group_id].mod_time = now;
}

// Frees the group's memory but leaves the entry's slot as it is; ob_free_group_entry is the way to
// clear both.
OBEXPORT void OBAPI ob_del_group_structure(obThis* ctx, OB_GROUP* group) {
  if (!group) {
    if (ob_traced(ctx, OB_TRACE_LOADER))
      _sh_dbg_out(OB_TRACE_LOADER, "*** ob_del_group_structure: ERROR-NULL pGroup, OBTHIS : %x\n",
                  (unsigned)(uintptr_t)ctx);
    return;
  }
  if (ob_traced(ctx, OB_TRACE_LOADER))
    _sh_dbg_out(OB_TRACE_LOADER, "Delete Group: %s (0x%08x) ObThis: 0x%08x ID: %d\n", group_name(group),
                (unsigned)(uintptr_t)group, (unsigned)(uintptr_t)ctx, (int)group->group_id);
  if (group->group_id < ctx->group_table_size) {
    OB_GROUP_ENTRY* entry = &table_of(ctx)[group->group_id];
    // The entry's variables go only if its slot still holds this very group, as the id alone does
    // not prove that.
    if (entry->slot && entry->slot->group == group) free_shared_vars(ctx, entry);
  }
  // The group itself lives in this subpool and must not be read afterwards.
  kvstg_free_pool(pool_of(ctx), group->subpool);
}

OBEXPORT void OBAPI ob_free_group_entry(obThis* ctx, OB_GROUP_ENTRY* table, uint16_t id) {
  if (!table || id >= ctx->group_table_size) return;
  OB_GROUP_ENTRY* entry = &table[id];
  // The group goes before the entry name, because it points to the same string.
  if (entry->slot) remove_from_memory(ctx, entry);
  kvstg_fee(pool_of(ctx), entry->entry_name);
  entry->entry_name = nullptr;
  // The library's list must drop the id, or it would refer to whatever group takes the id next.
  if (entry->library) ob_liblist_forget_group(ctx, entry->library, id);
  entry->library = nullptr;
  // Needed for an entry without a slot, for which remove_from_memory was not called.
  free_shared_vars(ctx, entry);
  entry->lock_state = OB_LOCK_UNLOCKED;
  entry->build_mark = 0;
}

OBEXPORT void OBAPI ob_free_group_table(obThis* ctx) {
  OB_GROUP_ENTRY* table = table_of(ctx);
  // The session's table pointer and size must stay valid through this loop, since freeing an entry
  // reads them again.
  for (uint32_t id = 0; id < ctx->group_table_size; ++id)
    if (table[id].entry_name || table[id].slot) ob_free_group_entry(ctx, table, static_cast<uint16_t>(id));
  kvstg_fee(pool_of(ctx), table);
  ctx->group_table = nullptr;
  ctx->group_table_size = 0;
}
