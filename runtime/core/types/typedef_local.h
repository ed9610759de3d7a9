/* Helpers shared by the type-table sources. */
#ifndef KV_TYPEDEF_LOCAL_H
#define KV_TYPEDEF_LOCAL_H

#include <string.h>

#include "kvstg.h"
#include "core/api/obgroup.h"
#include "core/api/obthis.h"
#include "core/api/obtypedef.h"
#include "core/api/obmgr.h"


/* The class-table entry of an index of the group's own table, or null when
 * the index lies beyond the table. */
static inline OB_CLASS_ENTRY* td_entry(OB_GROUP* group, uint32_t index) {
  if (!group || !group->type_table) return nullptr;
  OB_LOOKUP* lookup = group->type_table->classes.lookup;
  if (!lookup || index >= lookup->count || !lookup->entries) return nullptr;
  return &lookup->entries[index];
}

static inline bool td_entry_in_use(const OB_CLASS_ENTRY* e) { return e && (e->value.flags & OT_FLAG_INUSE); }

static inline uint16_t td_entry_kind(const OB_CLASS_ENTRY* e) { return e->value.flags & OB_CENTRY_KIND_MASK; }

/* The descriptor index an entry carries, or -1 when it has none of its own
 * (no storage style yet, an external reference, or a descriptor no longer
 * in use). */
static inline int32_t td_entry_descriptor(const OB_TYPEDEF* td, const OB_CLASS_ENTRY* e) {
  if (!td_entry_in_use(e) || OT_STYLE(e->value.flags) == 0 || td_entry_kind(e) == OB_CENTRY_EXTERNAL) return -1;
  uint32_t d = e->value.value & 0xFFFFu;
  if (d >= td->descript->used || !(td->descript->records[d].flags & OB_TREC_INUSE)) return -1;
  return (int32_t)d;
}

/* The name text of a class-table entry; an empty text for a name offset
 * beyond the name pool (a damaged stored entry). */
static inline const char* td_entry_name(const OB_TYPEDEF* td, const OB_CLASS_ENTRY* e) {
  if ((e->name & OB_CONST_OFFSET_MASK) >= td->classes.names->data_used) return "";
  return (const char*)OB_CONST_ADDR(td->classes.names, e->name);
}

/* Whether a resolution of the class id from the group to that group was a
 * direct one: the class of that id in the group itself, or a system class
 * in the session's system type group, whose entry is the class's own (no
 * external reference, no inherited placeholder). What a direct resolution
 * finds changes only with the group generation. */
static inline bool td_direct(obThis* ctx, const OB_GROUP* from, uint16_t class_id, OB_GROUP* group) {
  const bool own_group =
      group == from || (OB_CLASS_KIND(class_id) == OB_KIND_SYSTEM && group == ctx->system_group);
  const OB_CLASS_ENTRY* e = own_group ? td_entry(group, OB_CLASS_INDEX(class_id)) : nullptr;
  return td_entry_in_use(e) && td_entry_kind(e) == OB_CENTRY_LOCAL;
}

/* Resolves (group, class id) in place and answers the definition of the
 * class, or null (group and id then name nothing) when it does not resolve
 * or has no definition. */
OB_CLASS_DEF* td_resolve(obThis* ctx, OB_GROUP** group, uint16_t* class_id);

/* The definition of a class descriptor (kind 0 with a header), or null. */
static inline OB_CLASS_DEF* td_class_def(OB_CLASS_DEF* def) {
  return def && def->header && OB_TREC_KIND(def->record->flags) == OB_DESC_CLASS ? def : nullptr;
}

/* A definition as a new or freshly read descriptor has it: only its record
 * pointer, the spare cells and an inherited field count still to compute. */
static inline void td_init_definition(OB_CLASS_DEF* def, OB_TYPE_RECORD* record) {
  memset(def, 0, sizeof *def);
  def->record = record;
  def->inherited_fields = -1;
  for (OB_SPARE_CELL& cell : def->spare) cell.word = 0xFFFF;
}

/* Adding a descriptor (and growing the table for it) and storing a class's
 * runtime record happen under the lock of the groups' sub-pools
 * (ob_group_pool_lock): a group is shared by sessions on other threads.
 * Growth moves the arrays into larger blocks and keeps the old ones until
 * the table is freed, so that a definition found before the growth stays
 * readable; what is stored goes into the current block. */
/* Under that lock: the definition of the table's current block that holds
 * the descriptor def names (def itself when it lies there, or lies in no
 * block of the table). */
OB_CLASS_DEF* td_current_def(OB_TYPE_DESCRIPT* d, OB_CLASS_DEF* def);

/* Longest ancestor chain followed: a stored table whose ancestors form a
 * cycle must not make a walk run without end. */
constexpr int kTdMaxChain = 1024;

#endif
