// What each session of a family keeps for itself of the group table it
// shares with its root: its copies of the groups' shared variables and its
// instance lists; and the family's list, through which every derived session
// takes the root's table when it grows.
#include <string.h>

#include <utility>
#include <vector>

#include "group_local.h"
#include "core/api/oblookup.h"
#include "core/api/obroutine.h"

using namespace obgroup;

namespace {

OB_GROUP_ENTRY** own_records(obThis* ctx) { return static_cast<OB_GROUP_ENTRY**>(ctx->own_entries); }

// Covers the id with the derived session's array of record pointers,
// growing it to the table's size; false without memory. Another session's
// collection may read the array: it grows under the lock.
bool cover_own(obThis* ctx, uint16_t id) {
  if (id < ctx->own_entry_count) return true;
  ob_enter_critical_section(ctx);
  uint32_t want = ctx->group_table_size > id ? ctx->group_table_size : id + 1u;
  auto** grown =
      static_cast<OB_GROUP_ENTRY**>(kvstg_realc(ob_pool(ctx), ctx->own_entries, want * sizeof(OB_GROUP_ENTRY*), nullptr));
  if (grown) {
    memset(grown + ctx->own_entry_count, 0,
           (want - ctx->own_entry_count) * sizeof(OB_GROUP_ENTRY*));
    ctx->own_entries = grown;
    ctx->own_entry_count = want;
  }
  ob_leave_critical_section(ctx);
  return grown != nullptr;
}

// Its records and their array, freed once its instances are gone; the
// array leaves the session under the lock.
void free_own_records(obThis* ctx) {
  ob_enter_critical_section(ctx);
  OB_GROUP_ENTRY** records = own_records(ctx);
  const uint32_t count = ctx->own_entry_count;
  ctx->own_entries = nullptr;
  ctx->own_entry_count = 0;
  ob_leave_critical_section(ctx);
  for (uint32_t id = 0; id < count; ++id) kvstg_fee(ob_pool(ctx), records[id]);
  kvstg_fee(ob_pool(ctx), records);
}

}  // namespace

namespace obgroup {

bool held_elsewhere(obThis* ctx, uint16_t id) {
  bool held = false;
  ob_for_each_family_state(ctx, id, [&](obThis* s, const OB_GROUP_ENTRY* own) {
    held = s != ctx && (own->instance_count || own->shared_vars);
    return !held;
  });
  return held;
}

uint32_t family_instance_count(obThis* ctx, uint16_t id) {
  uint32_t count = 0;
  ob_for_each_family_state(ctx, id, [&](obThis*, const OB_GROUP_ENTRY* own) {
    count += own->instance_count;
    return true;
  });
  return count;
}

void free_family_shared_vars(obThis* ctx, uint16_t id) {
  // A copy is freed as memory only (none of its values is released), so no
  // script runs and it is freed in the walk.
  ob_for_each_family_state(ctx, id, [&](obThis* s, OB_GROUP_ENTRY* own) {
    free_shared_vars(s, own);
    return true;
  });
}

void release_family_instances(obThis* ctx, uint16_t id) {
  // The holding sessions are taken under the lock; the instances are
  // destroyed outside it (their destroy events run scripts, which may end a
  // session or drop its record), so each holder is found in the family and
  // its record looked up again before its instances go. The objects its
  // copy of the group's variables holds go first: the copy is then freed
  // as memory only.
  std::vector<obThis*> holders;
  ob_for_each_family_state(ctx, id, [&](obThis* s, OB_GROUP_ENTRY* own) {
    if (own->instance_count || own->instances.data || own->shared_vars) holders.push_back(s);
    return true;
  });
  for (obThis* holder : holders) {
    OB_GROUP_ENTRY* record = nullptr;
    ob_for_each_family_state(ctx, id, [&](obThis* s, OB_GROUP_ENTRY* own) {
      if (s == holder) record = own;
      return !record;
    });
    if (!record) continue;
    ob_clear_table_objects(holder, record->shared_vars);
    ob_release_instlist(holder, record);
  }
}

void release_family_state(obThis* ctx, uint16_t id) {
  release_family_instances(ctx, id);
  free_family_shared_vars(ctx, id);
}

}  // namespace obgroup

OBEXPORT OB_GROUP_ENTRY* OBAPI ob_find_group_state(obThis* ctx, uint16_t id) {
  if (!ctx->parent) return ob_group_entry(ctx, id);
  return id < ctx->own_entry_count && id < ctx->group_table_size ? own_records(ctx)[id] : nullptr;
}

OBEXPORT OB_GROUP_ENTRY* OBAPI ob_group_state(obThis* ctx, uint16_t id) {
  if (!ctx->parent) return ob_group_entry(ctx, id);
  if (id >= ctx->group_table_size || !cover_own(ctx, id)) return nullptr;
  OB_GROUP_ENTRY*& own = own_records(ctx)[id];
  if (own) return own;
  // One record each, so that its address stays while instances are made.
  own = static_cast<OB_GROUP_ENTRY*>(kvstg_alc(ob_pool(ctx), sizeof(OB_GROUP_ENTRY), nullptr));
  if (!own) return nullptr;
  memset(own, 0, sizeof *own);
  sh_grwblk_init(&own->instances, OB_INSTLIST_GROWTH, sizeof(void*));
  return own;
}

OBEXPORT void OBAPI ob_copy_shared_vars(obThis* ctx, uint16_t id, OB_GROUP* group, int initialise) {
  OB_GROUP_ENTRY* own = ob_group_state(ctx, id);
  if (!own || !group || (own->shared_vars && own->shared_vars->lookup)) return;
  OB_LOOKSYM* copy = own->shared_vars;
  if (!copy) copy = static_cast<OB_LOOKSYM*>(kvstg_alc(ob_pool(ctx), sizeof(OB_LOOKSYM), groups_of(ctx)));
  if (!copy) return;
  const OB_LOOKSYM& from = group->shared_vars;
  *copy = OB_LOOKSYM{from.grow_count, from.pool_size, from.buckets, nullptr, from.names, from.symtab};
  if (from.lookup) copy->lookup = ob_lookup_copy(ctx, from.lookup, groups_of(ctx));
  own->shared_vars = copy;
  if (initialise && copy->lookup && ctx->run_mode != OB_MODE_COMPILE_LIST && ctx->run_mode != OB_MODE_BUILD)
    ob_init_table_values(ctx, group, copy, nullptr);
  if (ob_traced(ctx, OB_TRACE_LOADER)) {
    const OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
    _sh_dbg_out(OB_TRACE_LOADER,
                "Copying shared symbol table Group : %s\n                 GroupPtr:0x%08x ObThis:0x%08x Group ID : "
                "%d\n",
                entry && entry->entry_name ? entry->entry_name : "", hex(group), hex(ctx), (int)group->group_id);
  }
}

OBEXPORT OB_LOOKSYM* OBAPI ob_session_shared_vars(obThis* ctx, OB_GROUP* group) {
  OB_GROUP_ENTRY* entry = group ? ob_group_entry(ctx, group->group_id) : nullptr;
  if (!entry) return nullptr;
  // Every access to a shared variable comes here: a root's own fields are
  // the entry's.
  OB_GROUP_ENTRY* own = ctx->parent ? ob_find_group_state(ctx, group->group_id) : entry;
  if (own && own->shared_vars && own->shared_vars->lookup) return own->shared_vars;
  const OB_GROUP_SLOT* slot = entry->slot;
  if (!slot || slot->group != group || slot->load_state == OB_LOAD_NONE || slot->load_state == OB_LOAD_GLBSYM)
    return nullptr;
  ob_copy_shared_vars(ctx, group->group_id, group, 1);
  own = ob_find_group_state(ctx, group->group_id);
  return own ? own->shared_vars : nullptr;
}

OBEXPORT void OBAPI ob_set_group_table(obThis* ctx, void* table, uint32_t size) {
  ob_for_each_family_member(ctx, [&](obThis* s) {
    s->group_table = static_cast<OB_GROUP_ENTRY*>(table);
    s->group_table_size = size;
    return true;
  });
}

OBEXPORT void OBAPI ob_join_group_table(obThis* ctx, obThis* parent) {
  ob_enter_critical_section(parent);
  obThis* const root = ob_root_context(parent);
  ctx->parent = parent;
  ctx->next_derived = root->first_derived;
  root->first_derived = ctx;
  ctx->liblist = root->liblist;
  ctx->group_table = root->group_table;
  ctx->group_table_size = root->group_table_size;
  ctx->group_table_growth = root->group_table_growth;
  ob_leave_critical_section(parent);
}

OBEXPORT void OBAPI ob_leave_group_table(obThis* ctx) {
  if (!ctx->parent) return;
  // Destroying an instance may make records: the array is read again.
  for (uint32_t id = 0; id < ctx->own_entry_count; ++id) {
    if (OB_GROUP_ENTRY* own = own_records(ctx)[id]) ob_clear_table_objects(ctx, own->shared_vars);
    if (OB_GROUP_ENTRY* own = own_records(ctx)[id]) ob_release_instlist(ctx, own);
    if (OB_GROUP_ENTRY* own = own_records(ctx)[id]) free_shared_vars(ctx, own);
  }
  free_own_records(ctx);
  // The session's root is read under the lock, which is then held through
  // the root: the session's own parent goes below, and with it the way
  // from the session to the root's lock.
  ob_enter_critical_section(ctx);
  obThis* const root = ob_root_context(ctx);
  ob_enter_critical_section(root);
  ob_leave_critical_section(ctx);
  // The record is packed: the links are read and written as fields, never
  // through their addresses.
  if (root->first_derived == ctx) {
    root->first_derived = ctx->next_derived;
  } else {
    for (obThis* s = root->first_derived; s; s = s->next_derived) {
      if (s->next_derived != ctx) continue;
      s->next_derived = ctx->next_derived;
      break;
    }
  }
  ctx->next_derived = nullptr;
  // Sessions derived from this one reach the root through its parent from
  // now on.
  for (obThis* s = root->first_derived; s; s = s->next_derived)
    if (s->parent == ctx) s->parent = ctx->parent;
  // What it borrowed of the root goes while the lock is held, as the
  // family's walks read and write these fields of every member.
  ctx->parent = nullptr;
  ctx->liblist = nullptr;
  ctx->group_table = nullptr;
  ctx->group_table_size = 0;
  ob_leave_critical_section(root);
}
