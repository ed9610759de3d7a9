/* Class groups of a session: the group record, the session's group table,
 * and the group slot through which a table entry holds its group; the
 * library list is in obliblist.h. */
#ifndef KV_OBGROUP_H
#define KV_OBGROUP_H

#include "kvstg.h"
#include "obliblist.h"
#include "obmgr.h"
#include "oblookup.h"
#include "obthis.h"
#include "obtypes.h"
#include "shgrwblk.h"
#include "shlist.h"

/* Format stamp of a group created in memory. */
#define OB_GROUP_STAMP 0x00030092u
/* Group kind: bits 2-4 of the group flags. */
#define OB_GROUP_KIND_MASK 0x001Cu
#define OB_GROUP_KIND(flags) ((((uint16_t)(flags)) & OB_GROUP_KIND_MASK) >> 2)
/* Growth of a new group's constant pool, type table and global symbols. */
#define OB_GROUP_CONPOOL_GROWTH 200
#define OB_GROUP_TYPEDEF_GROWTH1 10
#define OB_GROUP_TYPEDEF_GROWTH2 20
#define OB_GROUP_GLBSYM_GROWTH 10
/* Shared-variable lookup table of a new group. */
#define OB_GROUP_SHRVAR_BUCKETS 8
#define OB_GROUP_SHRVAR_GROWTH 16
#define OB_GROUP_SHRVAR_NAMEPOOL 50
/* Entries added to the group table at a time. */
#define OB_GROUP_TABLE_GROWTH 10
/* Items added to an entry's instance list at a time. */
#define OB_INSTLIST_GROWTH 20

/* Lock states of a table entry. */
#define OB_LOCK_READ 0
#define OB_LOCK_PERMANENT 1
#define OB_LOCK_UNLOCKED 2
#define OB_LOCK_WRITE 3

/* Load states of a group slot. */
#define OB_LOAD_NONE 0
#define OB_LOAD_GLBSYM 1   /* header and global symbols only */
#define OB_LOAD_KIND1 2    /* read from an entry of group kind 1 */
#define OB_LOAD_COMPLETE 3

/* Group status codes left in the session. */
#define OB_GROUP_STATUS_NOT_FOUND 6

#pragma pack(push, 1)
/* One loaded group, allocated in its own sub-pool. */
typedef struct OB_GROUP {
  uint32_t name;          /* constant-pool offset of the name (& 0x7FFFFFFF) */
  uint32_t mod_time;      /* seconds since 1970 of the last change */
  uint32_t build_time;    /* seconds since 1970 of the compile */
  uint16_t flags;         /* bits 2-4: group kind */
  uint16_t header_word;   /* as stored in the group header */
  uint16_t group_id;      /* table index; 0xFFFF until registered */
  OB_LOOKSYM shared_vars; /* shared variables */
  struct OB_CONPOOL* conpool;
  struct OB_TYPEDEF* type_table;
  struct OB_GLBSYM* glbsym;
  KVSTG_SUBPOOL* subpool; /* everything the group owns */
  uint32_t format_stamp;
  uint32_t private_shared; /* 1 once the shared-variable symbols are a private copy */
  uint32_t changed;
  uint16_t stored_word;    /* second word of the stored group header */
  void* property_writer;   /* property object; 0: not read yet, all ones: none */
  char* entry_name;        /* library entry name with extension */
} OB_GROUP;

/* The record of one group id through which table entries hold a group. */
typedef struct OB_GROUP_SLOT {
  void* vtbl;
  int32_t group_id;    /* -1 when unbound */
  char* entry_name;
  int32_t refcount;
  OB_GROUP* group;
  int32_t load_state;  /* OB_LOAD_* */
  int32_t lock_kind;
  void* library;
  int32_t new_flag;    /* 1 for a group created in memory */
} OB_GROUP_SLOT;

/* One entry of the session's group table, indexed by group id. */
typedef struct OB_GROUP_ENTRY {
  char* entry_name;        /* with its kind extension; null: a free entry */
  OB_GROUP_SLOT* slot;     /* null while the group is only declared */
  OB_LIBRARY_REC* library;
  uint32_t mod_time;
  uint32_t build_mark;
  uint32_t lock_state;     /* OB_LOCK_* */
  uint32_t source_word;
  uint32_t lock_count;
  uint32_t validated;
  uint32_t libcheck;
  OB_LOOKSYM* shared_vars; /* the session's copy of the group's shared variables */
  SH_GRWBLK instances;     /* 4-byte items */
  void* free_head;         /* first free slot of the instance list */
  uint32_t instance_count;
  uint32_t gc_mark;
} OB_GROUP_ENTRY;
/* A group's native binding descriptor, constant data: the function table
 * (entry 0 is {0, 0}, the runs of the classes follow from entry 1) and the
 * class-range table, one record for every class the group defines, in the
 * group's order. */
typedef struct OB_NATIVE_DESCRIPTOR {
  const struct OB_NATIVE_BINDING* functions;
  const struct OB_NATIVE_CLASS_RANGE* ranges;
} OB_NATIVE_DESCRIPTOR;
#pragma pack(pop)
/* The registration function of a group: session, the group's id in the
 * session, and the word that receives the descriptor's address; it removes
 * its 12 bytes of arguments and answers nothing. Its export name is
 * "_getVtableInfo_<entry name up to its first '.', as identifier>@12", or in
 * the runtime library "getVtableInfo_<entry name up to its first '.'>"; the
 * stdcall decoration is removed before the export is looked up. */
typedef void(OBAPI* OB_NATIVE_ENTRY_FN)(struct obThis* ctx, uint32_t group_id, uint32_t* out);
static_assert(sizeof(OB_GROUP_ENTRY) == 19 * 4, "group table entry: nineteen words");
static_assert(offsetof(OB_GROUP, shared_vars) == 18, "group header, then the group id");

/* Group table. */
/* Installs the symbol-table key function of the session. */
OBEXPORT void OBAPI ob_group_init(struct obThis* ctx);
/* A new empty group named name; null when the name cannot be stored. */
OBEXPORT OB_GROUP* OBAPI ob_create_group_structure(struct obThis* ctx, const char* name);
/* Has the session's loader create an empty group for the entry and register
 * it in the session's table; the group, or null. */
OBEXPORT OB_GROUP* OBAPI ob_new_group(struct obThis* ctx, const char* library, const char* entry, int lock_state,
                                      int load_state);
/* The loaded group of that id, loading it on demand; null when it cannot be
 * loaded (the error code is left in the session's group status). */
OBEXPORT OB_GROUP* OBAPI ob_group_data_srch(struct obThis* ctx, uint16_t id);
/* Its common case in line: the group of table entry id when the entry's
 * slot holds it read completely; null otherwise, when ob_group_data_srch
 * loads it or fails. */
static inline OB_GROUP* ob_group_complete(const struct obThis* ctx, uint16_t id) {
  if (id >= ctx->group_table_size) return 0;
  const OB_GROUP_SLOT* slot = ctx->group_table[id].slot;
  return slot && slot->load_state == OB_LOAD_COMPLETE ? slot->group : 0;
}
/* The inline lookup: status cleared; 0xFFFF gives none; a registered entry
 * whose slot is not only partly read gives its group; else
 * ob_group_data_srch. */
OBEXPORT OB_GROUP* OBAPI ob_group_find(struct obThis* ctx, uint16_t id);
/* Called by the loader after a group was read into the session's table
 * entry id: validation, native binding. 1, or 0 when the load fails (the
 * group is then out of memory and the entry without slot). */
OBEXPORT int OBAPI ob_group_loaded(struct obThis* ctx, OB_GROUP* group, const char* entry, const char* library,
                                   int load_state);
/* Qualified entry name of the group, loaded with lock state 2, adding the
 * library to the loader when needed; the group id or -1. */
OBEXPORT int OBAPI ob_group_declare(struct obThis* ctx, const char* library, const char* name, uint16_t kind);
/* As declare, the library already known (null: the library holding the
 * entry is searched); the group id or 0xFFFF. */
OBEXPORT uint16_t OBAPI ob_group_reference(struct obThis* ctx, const char* library, const char* name,
                                           uint16_t kind);
/* The loader's find-or-load by name; the group or null. */
OBEXPORT OB_GROUP* OBAPI ob_load_group_by_name(struct obThis* ctx, const char* library, const char* entry,
                                               int lock_state, int add);
/* The registered group, else one read with its header and global symbols
 * only (load state 1). */
OBEXPORT OB_GROUP* OBAPI ob_open_group_glbsym(struct obThis* ctx, const char* library, const char* entry);
/* Id of the group registered from that library entry (names compared
 * case-insensitively), or 0xFFFF. */
OBEXPORT uint16_t OBAPI ob_find_group_id_in_lib(struct obThis* ctx, const char* library, const char* entry);
/* Id of the known group, else the first free entry, else the table size. */
OBEXPORT uint16_t OBAPI ob_find_free_group_id(struct obThis* ctx, const char* entry, const char* library);
OBEXPORT uint16_t OBAPI ob_is_group_in_memory(struct obThis* ctx, const char* library, const char* entry);
/* The group's name / the name of its entry's library; null without one. */
OBEXPORT const char* OBAPI ob_get_group_name(struct obThis* ctx, uint16_t id);
OBEXPORT const char* OBAPI ob_get_group_lib(struct obThis* ctx, uint16_t id);
/* Loads the group's source entries once; 1, or 0 with the group status. */
OBEXPORT int OBAPI ob_load_group_source(struct obThis* ctx, uint16_t id);
/* Makes the group current (pushed); 1, or 0 when it cannot be loaded. */
OBEXPORT int OBAPI ob_open_group_id(struct obThis* ctx, uint16_t id);
/* Pop the current group. */
OBEXPORT void OBAPI ob_close_group(struct obThis* ctx);
OBEXPORT void OBAPI ob_close_typedef_group(struct obThis* ctx);
/* Copy / move a library entry with its source and property entries. */
OBEXPORT int OBAPI ob_copy_group_with_name(struct obThis* ctx, const char* entry, const char* source,
                                           const char* target);
OBEXPORT int OBAPI ob_move_group_with_name(struct obThis* ctx, const char* entry, const char* source,
                                           const char* target);
/* Deletes the group's entries from its library. */
OBEXPORT int OBAPI ob_delete_group(struct obThis* ctx, uint16_t id);
/* Deletes the entries, then frees the table entry of a registered group. */
OBEXPORT int OBAPI ob_delete_group_with_name(struct obThis* ctx, const char* library, const char* name,
                                             uint16_t kind);
/* Moves the group's id to the target library's record; 1. */
OBEXPORT int OBAPI ob_move_group(struct obThis* ctx, uint16_t id, const char* target);
/* 1, or 0 with group status 10 when the name cannot be stored. */
OBEXPORT int OBAPI ob_rename_group(struct obThis* ctx, uint16_t id, const char* name);
/* Installs a compiled group in place of the loaded one. */
OBEXPORT void OBAPI ob_replace_group(struct obThis* ctx, uint16_t id, OB_GROUP* group);
/* Takes the group out of memory; the next lookup reads it again. */
OBEXPORT void OBAPI ob_restore_group(struct obThis* ctx, uint16_t id);
/* Writes the group to the library (registering it there first when it lives
 * in another); 1 on success. */
OBEXPORT int OBAPI ob_group_save(struct obThis* ctx, uint16_t id, const char* library, int option);
/* Working-group bracket. */
OBEXPORT void OBAPI ob_save_working_group(struct obThis* ctx, uint16_t id);
OBEXPORT void OBAPI ob_restore_working_group(struct obThis* ctx);
OBEXPORT void OBAPI ob_delete_working_group(struct obThis* ctx);
/* Uses the other session's system type group in this session (same id,
 * current group, native registrations); 0 when the other has none. */
OBEXPORT int OBAPI ob_share_typedef_group(struct obThis* ctx, struct obThis* other);
/* Gives a shared system type group back; nothing when it is not shared. */
OBEXPORT void OBAPI ob_unshare_typedef_group(struct obThis* ctx);
/* Gives the group a private copy of its shared-variable symbol table. */
OBEXPORT void OBAPI ob_copy_group_shrsym_data(struct obThis* ctx, OB_GROUP* group);
/* A new list of the live instances of the group (null when none) / frees it. */
OBEXPORT SH_LIST* OBAPI ob_get_group_instlist_as_shlist(struct obThis* ctx, uint16_t id);
OBEXPORT void OBAPI ob_delete_instlist_shlist(struct obThis* ctx, SH_LIST* list);
/* A new list of the ids (as pointer-sized values) of all groups with a slot
 * / frees it. */
OBEXPORT SH_LIST* OBAPI ob_get_groups_shlist(struct obThis* ctx);
OBEXPORT void OBAPI ob_delete_groups_shlist(struct obThis* ctx, SH_LIST* list);
/* Modification time of group and table entry := now. */
OBEXPORT void OBAPI ob_touch_group(struct obThis* ctx, OB_GROUP* group);
/* Next value of a process-wide counter starting at 0. */
OBEXPORT int OBAPI ob_group_get_next_index(struct obThis* ctx);
/* Loads the application group named in the session; 1 when it loaded. */
OBEXPORT int OBAPI ob_load_appl_group(struct obThis* ctx);
/* The group of that library entry, loaded when needed; null when none is
 * registered. */
OBEXPORT OB_GROUP* OBAPI ob_get_group_by_lib(struct obThis* ctx, const char* library, const char* entry);
/* Destroys the instances of the entry's instance list and empties it. */
OBEXPORT void OBAPI ob_release_instlist(struct obThis* ctx, OB_GROUP_ENTRY* entry);
/* Takes the group out of memory: instances, instance list, slot; the entry
 * keeps its name and library. */
OBEXPORT void OBAPI ob_remove_group_from_memory(struct obThis* ctx, OB_GROUP* group);
/* Frees the group with everything it owns. */
OBEXPORT void OBAPI ob_del_group_structure(struct obThis* ctx, OB_GROUP* group);
/* A process-wide number, raised whenever a group is made, taken out of
 * memory or freed, or a class's routine table is built: what a caller
 * worked out from groups' class tables (a call's routine for a slot) holds
 * while the number stays the same. */
OBEXPORT uint32_t OBAPI ob_group_generation(void);
OBEXPORT void OBAPI ob_group_generation_raise(void);
/* Frees one table entry: its group, name and shared-variable table; the id
 * leaves its library record; lock state 2. */
OBEXPORT void OBAPI ob_free_group_entry(struct obThis* ctx, OB_GROUP_ENTRY* table, uint16_t id);
/* Frees every entry and the table (session end). */
OBEXPORT void OBAPI ob_free_group_table(struct obThis* ctx);
/* The session's table entry of the id, or null beyond the table. */
OBEXPORT OB_GROUP_ENTRY* OBAPI ob_group_entry(struct obThis* ctx, uint16_t id);

/* Sessions derived from a root share its group table: its entries, their
 * groups and class definitions, lock states and collector marks. Each
 * session keeps for itself the fields shared_vars, instances, free_head and
 * instance_count of an entry: its own values of the group's shared
 * variables and the list of the instances it made. A root keeps them in
 * the table entry; a derived session in a record of its own per id, in its
 * pool, whose other fields stay unused. */
/* The session's record of those fields for the id, made on first use; null
 * beyond the table. The record's address does not change while the session
 * lives. */
OBEXPORT OB_GROUP_ENTRY* OBAPI ob_group_state(struct obThis* ctx, uint16_t id);
/* The record when the session has one, else null (nothing is made). */
OBEXPORT OB_GROUP_ENTRY* OBAPI ob_find_group_state(struct obThis* ctx, uint16_t id);
/* Calls visit(session, record) for each session of the family that has a
 * record of the id, until visit answers false; under the rules of
 * ob_for_each_family_member. */
template <class Visit>
inline void ob_for_each_family_state(struct obThis* ctx, uint16_t id, Visit visit) {
  ob_for_each_family_member(ctx, [&](struct obThis* s) {
    OB_GROUP_ENTRY* own = ob_find_group_state(s, id);
    return !own || visit(s, own);
  });
}
/* A session's list of the live instances of a group, in its record of the
 * group's id: a slot freed by a destroyed instance holds the next free slot
 * (an address inside the list's own block, 0 at the chain's end) and is
 * taken again before the list grows. */
/* Whether an item of the list holds an instance. */
inline bool ob_instlist_holds(const SH_GRWBLK& list, const void* item) {
  const char* begin = static_cast<const char*>(list.data);
  const char* p = static_cast<const char*>(item);
  return p && !(p >= begin && p < begin + list.capacity * list.itemsize);
}
/* Puts the instance (an OB_OBJECT) into the session's list of the group,
 * making the session's record of the id on first use; the instance's slot,
 * or -1 without memory. */
int32_t ob_instlist_add(struct obThis* ctx, OB_GROUP* group, void* inst);
/* Frees the instance's slot of the session's list of the group when the
 * slot still holds it (a list emptied with its group holds it no more; a
 * session without a record of the id holds nothing, and none is made); 1
 * when it left. */
int ob_instlist_remove(struct obThis* ctx, OB_GROUP* group, void* inst, uint32_t slot);
/* A loaded group is shared by sessions on other threads, and its sub-pool
 * is not locked: a block taken from a group's sub-pool, or given back to
 * it, while such sessions may run goes through these, under one
 * process-wide lock (a block of another sub-pool may go through them too).
 * A step that changes more than the pool under the lock (adding a
 * descriptor to a group's type table, copying an instance image's values
 * into the group's sub-pool) holds it with ob_group_pool_lock and calls the
 * pool itself meanwhile. Nothing that takes another lock runs under it but
 * the trace, whose lock is the last one taken. */
void* ob_group_pool_alc(struct obThis* ctx, KVSTG_SUBPOOL* sub, uint32_t bytes);
char* ob_group_pool_strdup(struct obThis* ctx, KVSTG_SUBPOOL* sub, const char* text);
void ob_group_pool_fee(struct obThis* ctx, void* block);
void ob_group_pool_lock();
void ob_group_pool_unlock();
/* A class's instance image is built again, and copied into a new instance,
 * under this process-wide lock: a session rebuilding an outdated image
 * frees the old one and its values, which another session sharing the
 * group may be copying. It is taken before the pool lock, never under it,
 * and the same thread may take it again. */
void ob_image_lock();
void ob_image_unlock();
/* The session's copy of the group's shared variables, made from the
 * group's declarations on first use when the group is the loaded group of
 * its entry; null otherwise. */
OBEXPORT OB_LOOKSYM* OBAPI ob_session_shared_vars(struct obThis* ctx, OB_GROUP* group);
/* Gives the session's record of the id a copy of the group's shared
 * variables unless it has one: the group's header, name pool and symbol
 * table with a lookup table of the session's own, initialised from the
 * declarations when initialise is set and the session does not build. */
OBEXPORT void OBAPI ob_copy_shared_vars(struct obThis* ctx, uint16_t id, OB_GROUP* group, int initialise);
/* The root of the session and every session derived from it take the
 * table (after it grew or moved). */
OBEXPORT void OBAPI ob_set_group_table(struct obThis* ctx, void* table, uint32_t size);
/* A newly derived session joins its parent's root: it takes the root's
 * library list, group table and system type group and is told of the
 * table's growth until it leaves. */
OBEXPORT void OBAPI ob_join_group_table(struct obThis* ctx, struct obThis* parent);
/* A derived session leaves its root: its instances are destroyed and its
 * records with its copies of shared variables freed; it is then a session
 * of its own, without parent, library list or group table. */
OBEXPORT void OBAPI ob_leave_group_table(struct obThis* ctx);

#endif
