// The session's library list: records in search order, the system library
// first.
#include <string.h>

#include <winnls.h>

#include "lmi.h"
#include "obgroup.h"
#include "obmgr.h"

namespace {

// Keeps the libraries a session searches, each record listing the ids of the groups that came from
// it. Setting a new list moves the records that are still wanted over from the old one, so their
// groups stay loaded, and then frees the rest together with their groups. Much of the code relies
// on a list's current position: a find or a walk leaves it on a record, and the removal that
// follows takes that record. Freeing works in both directions with the group table, as entries and
// records refer to each other.
KVSTG_POOL* pool_of(obThis* ctx) { return static_cast<KVSTG_POOL*>(ctx->pool); }
KVSTG_SUBPOOL* groups_of(obThis* ctx) { return static_cast<KVSTG_SUBPOOL*>(ctx->group_subpool); }

// The offset of one keeps id 0 from being stored as null, which ends a list walk. Id 0 is stored
// as 1, and item_id turns it back.
void* id_item(uint16_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id) + 1); }
uint16_t item_id(void* item) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(item) - 1); }

void free_entry_names(OB_LIBRARY_REC* rec) {
  if (rec->entry_names) shlist_deleteFree(rec->entry_names);
  rec->entry_names = nullptr;
}

// Moves the list's current record to the end of the other list.
void move_current(SH_LIST* from, SH_LIST* to) {
  // The current record is the one the caller's ob_liblist_find has just stopped at, so no other
  // walk of that list may come in between.
  void* rec = shlist_remove(from);
  if (rec) shlist_insert(to, rec);
}

}  // namespace

// Appends a record with its own copy of the name. Insertion comes last, so a failure has nothing
// to take out of the list, only the parts to free.
OBEXPORT OB_LIBRARY_REC* OBAPI ob_liblist_add(obThis* ctx, SH_LIST* list, const char* name, int kind) {
  if (!list || !name) return nullptr;
  OB_LIBRARY_REC* rec = static_cast<OB_LIBRARY_REC*>(kvstg_alc(pool_of(ctx), sizeof(OB_LIBRARY_REC), groups_of(ctx)));
  if (!rec) return nullptr;
  memset(rec, 0, sizeof *rec);
  rec->kind = kind;
  rec->name = kvstg_strdup(pool_of(ctx), name, groups_of(ctx));
  rec->groups = shlist_new(pool_of(ctx), groups_of(ctx));
  if (!rec->name || !rec->groups || !shlist_insert(list, rec)) {
    if (rec->groups) shlist_delete(rec->groups);
    kvstg_fee(pool_of(ctx), rec->name);
    kvstg_fee(pool_of(ctx), rec);
    return nullptr;
  }
  return rec;
}

// Compares without regard to case, but the text is otherwise taken as written: a bare file name
// does not match a full path. On a match the list's current position stays on the record, which
// move_current depends on.
OBEXPORT OB_LIBRARY_REC* OBAPI ob_liblist_find(obThis*, const char* name, SH_LIST* list) {
  if (!list || !name) return nullptr;
  for (void* p = shlist_get_first(list); p; p = shlist_get_next(list)) {
    OB_LIBRARY_REC* rec = static_cast<OB_LIBRARY_REC*>(p);
    if (lstrcmpiA(rec->name, name) == 0) return rec;
  }
  return nullptr;
}

OBEXPORT void OBAPI ob_liblist_forget_group(obThis*, OB_LIBRARY_REC* rec, uint16_t id) {
  if (!rec || !rec->groups) return;
  for (void* p = shlist_get_first(rec->groups); p; p = shlist_get_next(rec->groups))
    if (p == id_item(id)) {
      // Removes the item the walk has stopped at, and returns at once instead of going on from a
      // removed position.
      shlist_remove(rec->groups);
      return;
    }
}

OBEXPORT void OBAPI ob_liblist_drop_entry_caches(obThis* ctx) {
  SH_LIST* list = static_cast<SH_LIST*>(ctx->liblist);
  if (!list) return;
  // The position is saved and put back so that a walk the caller has under way is not disturbed.
  SH_LIST_NODE* here = shlist_curr_node(list);
  for (void* p = shlist_get_first(list); p; p = shlist_get_next(list)) free_entry_names(static_cast<OB_LIBRARY_REC*>(p));
  shlist_set_current(list, here);
}

// Frees a record that has already been taken out of its list, along with the groups it lists.
OBEXPORT void OBAPI ob_liblist_free_record(obThis* ctx, OB_LIBRARY_REC* rec) {
  if (!rec) return;
  OB_GROUP_ENTRY* table = static_cast<OB_GROUP_ENTRY*>(ctx->group_table);
  while (shlist_get_count(rec->groups) > 0) {
    shlist_get_first(rec->groups);
    // The id leaves the list before its entry is freed. That makes the loop end, and
    // ob_free_group_entry, which also asks the record to forget the id, then finds nothing to
    // remove.
    uint16_t id = item_id(shlist_remove(rec->groups));
    if (id >= ctx->group_table_size) continue;
    // The system group stays registered; only its pointer to the record that is about to go is
    // cleared.
    if (ctx->system_group && id == ctx->system_group_id)
      table[id].library = nullptr;
    else
      ob_free_group_entry(ctx, table, id);
  }
  shlist_delete(rec->groups);
  free_entry_names(rec);
  kvstg_fee(pool_of(ctx), rec->name);
  kvstg_fee(pool_of(ctx), rec);
}

OBEXPORT void OBAPI ob_liblist_free(obThis* ctx, SH_LIST* list) {
  if (!list) return;
  while (shlist_get_count(list) > 0) {
    shlist_get_first(list);
    ob_liblist_free_record(ctx, static_cast<OB_LIBRARY_REC*>(shlist_remove(list)));
  }
  shlist_delete(list);
}

// Replaces the search order. On a first call the old list may be null, which the find and free
// functions accept.
OBEXPORT int OBAPI ob_set_liblist(obThis* ctx, const char* const* names, int count) {
  ob_enter_critical_section(ctx);
  if (ob_traced(ctx, OB_TRACE_LOADER)) sh_dbg_enter(static_cast<SH_DBG_CONTEXT*>(ctx->trace), OB_TRACE_LOADER, "ob_set_liblist");
  SH_LIST* old = static_cast<SH_LIST*>(ctx->liblist);
  SH_LIST* list = shlist_new(pool_of(ctx), groups_of(ctx));
  ctx->liblist = list;

  const char* system = ctx->system_library ? ctx->system_library : OB_SYSTEM_LIBRARY;
  // The system library goes first whatever the names are, and a record that exists is moved so its
  // groups survive.
  if (ob_liblist_find(ctx, system, old))
    move_current(old, list);
  else
    ob_liblist_add(ctx, list, system, OB_LIB_SYSTEM);

  for (int i = 0; names && i < count; ++i) {
    if (!names[i]) continue;
    OB_LIBRARY_REC* rec = ob_liblist_find(ctx, names[i], old);
    if (rec) {
      // A library that was added only because a group was created from it becomes a listed one
      // here.
      rec->kind = OB_LIB_LISTED;
      move_current(old, list);
    } else {
      ob_liblist_add(ctx, list, names[i], OB_LIB_LISTED);
    }
  }
  // The libraries that are dropped take their groups along.
  ob_liblist_free(ctx, old);

  // By now the session holds the new list and the dropped records are gone.
  LMI_RefreshRuntimeLibraryList(ctx);
  if (ob_traced(ctx, OB_TRACE_LOADER)) sh_dbg_leave(static_cast<SH_DBG_CONTEXT*>(ctx->trace), OB_TRACE_LOADER, "ob_set_liblist");
  ob_leave_critical_section(ctx);
  return 1;
}
