/* Class groups of a session: the group record, the session's group table,
 * the group slot through which a table entry holds its group, and the
 * session's library list. */
#ifndef KV_OBGROUP_H
#define KV_OBGROUP_H

#include "kvstg.h"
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

/* Kinds of a library record. */
#define OB_LIB_LISTED 0
#define OB_LIB_SYSTEM 1
#define OB_LIB_OUTSIDE 2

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
  void* property_writer;   /* 0 or all ones: none */
  char* entry_name;        /* library entry name with extension */
} OB_GROUP;

/* A session's library record. */
typedef struct OB_LIBRARY_REC {
  int32_t kind;        /* OB_LIB_* */
  char* name;          /* library path, in the group sub-pool */
  SH_LIST* groups;     /* (group id + 1) of the groups bound from it */
  SH_LIST* entry_names; /* cached compiled entry names, or null */
  int32_t mark;        /* used while a new list is validated */
} OB_LIBRARY_REC;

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
#pragma pack(pop)
static_assert(sizeof(OB_GROUP_ENTRY) == 19 * 4, "group table entry: nineteen words");
static_assert(offsetof(OB_GROUP, shared_vars) == 18, "group header, then the group id");
static_assert(sizeof(OB_LIBRARY_REC) == 20, "library record: five words");

/* Group table. */
/* Installs the symbol-table key function of the session. */
OBEXPORT void OBAPI ob_group_init(struct obThis* ctx);
/* A new empty group named name; null when the name cannot be stored. */
OBEXPORT OB_GROUP* OBAPI ob_create_group_structure(struct obThis* ctx, const char* name);
/* Creates an empty group for the entry and registers it in the session's
 * table under the first free id; the group, or null. */
OBEXPORT OB_GROUP* OBAPI ob_new_group(struct obThis* ctx, const char* library, const char* entry, int lock_state,
                                      int load_state);
/* The loaded group of that id, or null (group status 6) when the table holds
 * none. */
OBEXPORT OB_GROUP* OBAPI ob_group_data_srch(struct obThis* ctx, uint16_t id);
/* Modification time of group and table entry := now. */
OBEXPORT void OBAPI ob_touch_group(struct obThis* ctx, OB_GROUP* group);
/* Frees the group with everything it owns. */
OBEXPORT void OBAPI ob_del_group_structure(struct obThis* ctx, OB_GROUP* group);
/* Frees one table entry: its group, name and shared-variable table; the id
 * leaves its library record; lock state 2. */
OBEXPORT void OBAPI ob_free_group_entry(struct obThis* ctx, OB_GROUP_ENTRY* table, uint16_t id);
/* Frees every entry and the table (session end). */
OBEXPORT void OBAPI ob_free_group_table(struct obThis* ctx);

/* Library list. */
/* Replaces the session's list: the system library first, then the names in
 * order; 1. */
OBEXPORT int OBAPI ob_set_liblist(struct obThis* ctx, const char* const* names, int count);
/* Appends a record with an empty group list; the record, or null. */
OBEXPORT OB_LIBRARY_REC* OBAPI ob_liblist_add(struct obThis* ctx, SH_LIST* list, const char* name, int kind);
/* The first record of that name (case-insensitive), current in the list. */
OBEXPORT OB_LIBRARY_REC* OBAPI ob_liblist_find(struct obThis* ctx, const char* name, SH_LIST* list);
/* Removes (id + 1) from the record's group list. */
OBEXPORT void OBAPI ob_liblist_forget_group(struct obThis* ctx, OB_LIBRARY_REC* rec, uint16_t id);
/* Frees every record's cached entry names. */
OBEXPORT void OBAPI ob_liblist_drop_entry_caches(struct obThis* ctx);
/* Frees the record and the table entries of its groups. */
OBEXPORT void OBAPI ob_liblist_free_record(struct obThis* ctx, OB_LIBRARY_REC* rec);
/* Frees every record and the list (session end). */
OBEXPORT void OBAPI ob_liblist_free(struct obThis* ctx, SH_LIST* list);

#endif
