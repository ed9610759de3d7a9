/* Type tables of class groups: the class table, the descriptor table with
 * its records, class headers and class definitions, runtime classes, and
 * the operations that declare, find, store and test types and ancestry. */
#ifndef KV_OBTYPEDEF_H
#define KV_OBTYPEDEF_H

#include <stddef.h>
#include <stdint.h>

#include "obtypes.h"
#include "oblookup.h"

struct OB_PROTO_ENTRY;
struct KVSTG_SUBPOOL;

/* Descriptor kinds (bits 1-3 of a descriptor record's flags). */
#define OB_DESC_CLASS 0u
#define OB_DESC_ENUM 1u
#define OB_DESC_INITSRC 2u
#define OB_DESC_VARSRC 4u
#define OB_DESC_INHERITED 5u

/* Flags of a descriptor record. */
#define OB_TREC_INUSE 0x0001u
#define OB_TREC_KIND_SHIFT 1
#define OB_TREC_KIND_MASK 0x000Eu
#define OB_TREC_SOURCES_MASK 0x0070u /* the three further source blocks */
#define OB_TREC_DECLSRC 0x0080u      /* declaration source present */
#define OB_TREC_AUTOINST 0x0100u
#define OB_TREC_KIND(flags) ((((uint16_t)(flags)) & OB_TREC_KIND_MASK) >> OB_TREC_KIND_SHIFT)

/* Class-table entries: value flags when declared, and the entry kind in
 * bits 6-7 of those flags. */
#define OB_CENTRY_DECLARED 0x1500u
#define OB_CENTRY_KIND_MASK 0x00C0u
#define OB_CENTRY_LOCAL 0x0000u
#define OB_CENTRY_EXTERNAL 0x0040u
#define OB_CENTRY_INHERITED 0x0080u

/* The system structure class, root of every structure. */
#define OB_SYSCLASS_STRUCTURE KV_SYSCLASS_STRUCTURE

/* Growth counts of a group's type table. */
#define OB_TYPEDEF_TYPE_GROWTH 10u
#define OB_TYPEDEF_ENUM_GROWTH 20u

#pragma pack(push, 1)

/* Descriptor record, 16 bytes, stored as in memory. */
typedef struct OB_TYPE_RECORD {
  uint16_t flags;    /* OB_TREC_* and the descriptor kind */
  uint16_t class_id; /* the type's class id, with its kind bits */
  uint16_t word4;    /* enum: value count; placeholder: class id in the other group */
  uint16_t word6;    /* placeholder: class of this group reaching the other group */
  uint32_t spare8;
  uint32_t spare12;
} OB_TYPE_RECORD;
static_assert(sizeof(OB_TYPE_RECORD) == 16, "type record is 16 bytes");

/* Class header, 32 bytes, stored as in memory. */
typedef struct OB_CLASS_HEADER {
  uint16_t ancestor;        /* 0xC000 none */
  uint16_t outer;           /* 0xC000 for a primary class */
  uint16_t protos;          /* number of prototypes */
  uint16_t func_protos;
  uint16_t event_protos;
  uint16_t scripted_events; /* events that have a script */
  uint16_t edit_pos;        /* last edit position in the source */
  uint16_t last_proto;      /* last declared prototype, 0xFFFF an event */
  uint16_t vtable_size;     /* slots */
  uint16_t func_slots;      /* function slots of the ancestry */
  uint16_t event_slots;     /* event slots of the ancestry */
  uint16_t event_pairs;     /* event map pairs */
  uint16_t overrides;       /* overrides in the stored form */
  uint16_t indattr_funcs;   /* indirect-attribute function records */
  uint16_t fields;          /* instance fields, inherited included */
  uint16_t base_fields;     /* fields of the nearest system ancestor */
} OB_CLASS_HEADER;
static_assert(sizeof(OB_CLASS_HEADER) == 32, "class header is 32 bytes");
static_assert(offsetof(OB_CLASS_HEADER, last_proto) == 14, "last declared prototype at 14");
static_assert(offsetof(OB_CLASS_HEADER, base_fields) == 30, "base field count at 30");

/* One virtual-table slot: all 0xFFFF when empty. */
typedef struct OB_VTABLE_ENTRY {
  uint16_t routine_id; /* routine of the implementing class, 0xFFFF none */
  uint16_t proto;      /* prototype index in the implementing class */
  uint16_t group_id;   /* group of the implementing class */
  uint16_t class_id;   /* implementing class */
} OB_VTABLE_ENTRY;
static_assert(sizeof(OB_VTABLE_ENTRY) == 8, "vtable entry is 8 bytes");

/* Event map pair, sorted by token. */
typedef struct OB_EVENT_PAIR {
  uint16_t token; /* system event id */
  uint16_t slot;
} OB_EVENT_PAIR;
static_assert(sizeof(OB_EVENT_PAIR) == 4, "event pair is 4 bytes");

/* A slot that a class fills with its own routine, kept around I/O only. */
typedef struct OB_VTABLE_OVERRIDE {
  uint16_t slot;
  uint16_t proto;
  uint16_t class_id;
} OB_VTABLE_OVERRIDE;
static_assert(sizeof(OB_VTABLE_OVERRIDE) == 6, "override is 6 bytes");

/* Indirect-attribute function record. */
typedef struct OB_INDATTR_FUNC {
  uint32_t word0;
  uint32_t word4;
  uint16_t word8;
  uint16_t word10;
  uint8_t spare[4];
} OB_INDATTR_FUNC;
static_assert(sizeof(OB_INDATTR_FUNC) == 16, "indirect-attribute record is 16 bytes");

/* Enumeration item of a descriptor of kind 1. */
typedef struct OB_ENUM_ITEM {
  uint32_t name; /* offset in the enumeration value table's name pool */
  int16_t value;
  uint8_t spare[2];
} OB_ENUM_ITEM;
static_assert(sizeof(OB_ENUM_ITEM) == 8, "enumeration item is 8 bytes");

/* A text with its length (sources). */
typedef struct OB_SOURCE_BLOCK {
  char* text;
  uint32_t length;
} OB_SOURCE_BLOCK;

/* Spare cell of a class definition, not used by the object manager. */
typedef struct OB_SPARE_CELL {
  uint16_t word;  /* 0xFFFF when created */
  uint32_t value; /* 0 when created */
} OB_SPARE_CELL;

/* A reflection cache owned by development support. */
typedef struct OB_REFLECT_CACHE {
  void* items;
  uint32_t count;
} OB_REFLECT_CACHE;

/* What development support does when the object manager lets go of its
 * reflection caches: a class record freed with non-empty caches hands them
 * over (both slots, then cleared), and a run's end lets go of the session's
 * reflection runtimes. Installed once by development support. */
typedef struct OB_REFLECT_HOOKS {
  void(OBAPI* release_class)(struct obThis* ctx, OB_REFLECT_CACHE caches[2]);
  void(OBAPI* end_run)(struct obThis* ctx);
} OB_REFLECT_HOOKS;
/* Installs the hooks (null: none); answers the ones before. */
OBEXPORT const OB_REFLECT_HOOKS* OBAPI ob_set_reflect_hooks(const OB_REFLECT_HOOKS* hooks);
/* The installed hooks, or null. */
OBEXPORT const OB_REFLECT_HOOKS* OBAPI ob_reflect_hooks(void);

/* Runtime record of a class, in the group's sub-pool. */
typedef struct OB_RUNTIME_CLASS {
  struct OB_GROUP* group;
  uint16_t class_id;
  uint16_t depth;                    /* 0 without ancestor */
  void** natives;                    /* one function per slot, or null */
  struct OB_RUNTIME_CLASS* ancestor; /* or null */
  char* name;
  uint32_t field_count;
  OT_DATA_NODE* image;
  uint32_t build_stamp; /* seconds since 1970 of the last image build */
} OB_RUNTIME_CLASS;

/* Class definition of a descriptor. */
typedef struct OB_CLASS_DEF {
  char* source;
  uint32_t source_length;
  OB_TYPE_RECORD* record;
  OB_CLASS_HEADER* header;        /* null for descriptors that are no class */
  OB_LOOKSYM fields;              /* instance variables of this class */
  struct OB_PROTOTYPE* proto_records; /* header.protos records of 44 bytes */
  struct OB_PROTO_ENTRY* proto_list;  /* one entry per prototype */
  OB_LOOKSYM routine_names;       /* routine names -> prototype indexes */
  struct OB_ROUTLIST* routlist;
  OB_VTABLE_ENTRY* vtable;        /* vtable_size + 1 entries */
  OB_EVENT_PAIR* event_map;
  OB_VTABLE_OVERRIDE* overrides;  /* only around writing and reading */
  OB_INDATTR_FUNC* indattr;
  OT_DATA_NODE* image;            /* initial instance image */
  OB_SOURCE_BLOCK blocks[3];      /* further source blocks */
  int32_t inherited_fields;       /* -1 until computed */
  OB_SPARE_CELL spare[3];
  OB_ENUM_ITEM* enum_items;       /* descriptor kind 1 */
  OB_RUNTIME_CLASS* runtime_class;
  OB_REFLECT_CACHE caches[2];
} OB_CLASS_DEF;

/* Descriptor table. */
typedef struct OB_TYPE_DESCRIPT {
  uint16_t capacity;        /* descriptors allocated */
  uint16_t header_capacity; /* class headers allocated */
  OB_TYPE_RECORD* records;
  OB_CLASS_DEF* defs;
  OB_CLASS_HEADER* headers;
  uint32_t records_bytes;
  uint32_t records_growth;
  uint32_t defs_bytes;
  uint32_t defs_growth;
  uint32_t headers_bytes;
  uint32_t headers_growth;
  uint16_t growth; /* descriptors added at each growth */
  uint32_t used;
  uint32_t headers_used;
  struct OB_RETIRED_BLOCK* retired; /* arrays given up by growth, freed with the table */
} OB_TYPE_DESCRIPT;

/* Type table of a group. */
typedef struct OB_TYPEDEF {
  OB_LOOKSYM classes;      /* entries are OB_CLASS_ENTRY */
  OB_LOOKSYM enum_values;  /* enumeration value table */
  struct OB_CONPOOL* proto_names;
  OB_TYPE_DESCRIPT* descript;
  struct OB_CONPOOL* proto_args;
} OB_TYPEDEF;

/* A class-table entry is a lookup entry. */
typedef OB_LOOKUP_ENTRY OB_CLASS_ENTRY;

/* Record of ob_list_group_classes. */
typedef struct OB_GROUP_CLASS {
  uint32_t name; /* pointer to the name text */
  uint16_t group_id;
  uint16_t class_id;
} OB_GROUP_CLASS;

/* Native binding of one slot: an entry of a group's function table. */
typedef struct OB_NATIVE_BINDING {
  uint16_t slot;
  uint32_t function;
} OB_NATIVE_BINDING;

/* The run of one class in a group's function table: a record of the
 * class-range table. The binder reads count as 16 bits and first whole;
 * class id, end (first + count) and the reserved word stay unread. */
typedef struct OB_NATIVE_CLASS_RANGE {
  uint16_t class_id;
  uint32_t count;
  uint32_t first; /* index of the class's first entry */
  uint32_t end;
  uint32_t reserved; /* 0 */
} OB_NATIVE_CLASS_RANGE;

#pragma pack(pop)

static_assert(sizeof(OB_NATIVE_BINDING) == 6, "function table entry: six bytes");
static_assert(sizeof(OB_NATIVE_CLASS_RANGE) == 18, "class-range record: eighteen bytes");

#ifdef __cplusplus
extern "C" {
#endif

/* --- type table --- */
/* ob_add_type_descript answers the new descriptor's index, or 0xFFFF when
 * the descriptor table cannot grow. ob_typedef_write answers 0 or the first
 * write error; ob_typedef_read attaches the table to the group on success
 * and answers null on the first failure. ob_build_typedef_tables: 1 or 0. */
OBEXPORT OB_TYPEDEF* OBAPI ob_init_typedef(struct obThis* ctx, uint32_t type_growth, uint32_t enum_growth,
                                           struct KVSTG_SUBPOOL* sub);
OBEXPORT OB_TYPE_DESCRIPT* OBAPI ob_init_type_descript(struct obThis* ctx, uint32_t growth, struct KVSTG_SUBPOOL* sub);
OBEXPORT uint32_t OBAPI ob_add_type_descript(struct obThis* ctx, struct OB_GROUP* group, uint32_t kind,
                                             uint16_t class_id);
OBEXPORT void OBAPI ob_del_type_descript(struct obThis* ctx, OB_TYPEDEF* td, uint32_t index);
OBEXPORT void OBAPI ob_del_typedef(struct obThis* ctx, OB_TYPEDEF* td);
OBEXPORT int OBAPI ob_typedef_write(struct obThis* ctx, OB_TYPEDEF* td);
OBEXPORT OB_TYPEDEF* OBAPI ob_typedef_read(struct obThis* ctx, uint32_t growth, struct OB_GROUP* group,
                                           struct KVSTG_SUBPOOL* sub);
OBEXPORT int OBAPI ob_build_typedef_tables(struct obThis* ctx, struct OB_GROUP* group);

/* --- declaring and finding types --- */
/* Declarations answer the class id and status 0, or 0xC000 and status 1
 * when the name cannot be stored. ob_type_declare_vtab answers the class id
 * (0xC000 when it has no class definition, status 2) with the status of its
 * last step: 1 when the virtual table failed, else the inherited field and
 * structure types' status (0, or 2). */
OBEXPORT uint16_t OBAPI ob_type_declare(struct obThis* ctx, struct OB_GROUP* group, const char* name,
                                        uint32_t id_kind, uint32_t desc_kind, uint16_t ancestor, uint16_t outer,
                                        int autoinst, int* status);
OBEXPORT uint16_t OBAPI ob_type_declare_class(struct obThis* ctx, struct OB_GROUP* group, const char* name,
                                              uint32_t id_kind, uint32_t desc_kind, uint16_t ancestor,
                                              uint16_t outer, int autoinst, int* status);
OBEXPORT uint16_t OBAPI ob_type_declare_vtab(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                             uint16_t ancestor, int* status);
OBEXPORT uint16_t OBAPI ob_inherited_type_declare(struct obThis* ctx, struct OB_GROUP* group, const char* name,
                                                  uint32_t id_kind, uint16_t other_class, uint16_t reaching_class,
                                                  int* status);
OBEXPORT uint16_t OBAPI ob_indirect_type_declare(struct obThis* ctx, struct OB_GROUP* group, const char* name,
                                                 uint16_t glbsym_index, int* status);
OBEXPORT uint16_t OBAPI ob_type_reference(struct obThis* ctx, struct OB_GROUP* group, const char* name);
/* Declares the group's pseudo-class of the name: "_initsrc" (descriptor kind
 * 2, the initialisation source), "_globsrc" or "_sharsrc" (kind 4, the
 * global or shared variable source), with no ancestor, no outer class and
 * no virtual table. Its class id (the existing entry's when declared
 * before); 0xC000 for another name, a name the table holds as another
 * type, or when it cannot be stored. */
OBEXPORT uint16_t OBAPI ob_pseudo_class_declare(struct obThis* ctx, struct OB_GROUP* group, const char* name);
OBEXPORT uint16_t OBAPI ob_find_sec_class_in_ancestry(struct obThis* ctx, struct OB_GROUP** group,
                                                      uint16_t class_id, const char* name);
OBEXPORT OB_CLASS_DEF* OBAPI ob_get_class_entry(struct obThis* ctx, struct OB_GROUP** group, uint16_t class_id);
OBEXPORT int OBAPI ob_is_class_indirect(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id);
OBEXPORT uint16_t OBAPI ob_get_nested_class(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id);
OBEXPORT void OBAPI ob_type_delete(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id);
OBEXPORT int OBAPI ob_type_rename(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                  const char* new_name);
/* The table keeps its own copy of the text. */
OBEXPORT void OBAPI ob_set_class_source(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id, char* text,
                                        uint32_t length);
OBEXPORT char* OBAPI ob_get_class_source(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                         uint32_t* length);
OBEXPORT void OBAPI ob_type_decl_process(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id);
OBEXPORT int OBAPI ob_type_init_process(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                        int enum_flag);
/* Entries not in use and external references (which have no descriptor of
 * their own) are passed over; the cursor is the session's type_cursor. */
OBEXPORT const char* OBAPI ob_get_first_type(struct obThis* ctx, struct OB_GROUP* group, uint16_t* class_id,
                                             uint32_t* kind);
OBEXPORT const char* OBAPI ob_get_next_type(struct obThis* ctx, struct OB_GROUP* group, uint16_t* class_id,
                                            uint32_t* kind);
OBEXPORT OB_GROUP_CLASS* OBAPI ob_list_group_classes(struct obThis* ctx, struct OB_GROUP* group, uint32_t* count);
OBEXPORT void OBAPI ob_sort_names(struct obThis* ctx, struct OB_CONPOOL* pool, uint32_t* offsets, uint32_t count);

/* Resolves a class id of a group to the group and id that define it:
 * external references through the group's global symbols, inherited
 * placeholders through their reaching class, system classes in the system
 * type group. 1 resolved; 0 failed (group null, class id 0xC000). */
OBEXPORT int OBAPI ob_class_indirect(struct obThis* ctx, struct OB_GROUP** group, uint16_t* class_id);

/* --- runtime classes --- */
/* ob_bind_runtime_class_natives: a fresh array of the class's virtual-table
 * size, the ancestor's functions at the ancestor's slots, then the record's
 * entries (its count read as 16 bits); entries whose slot lies beyond the
 * virtual table are left out; 1. */
OBEXPORT OB_RUNTIME_CLASS* OBAPI ob_get_runtime_class(struct obThis* ctx, struct OB_GROUP* group,
                                                      uint16_t class_id);
OBEXPORT OB_RUNTIME_CLASS* OBAPI ob_create_runtime_class(struct obThis* ctx, struct OB_GROUP* group,
                                                         uint16_t class_id, uint16_t ancestor,
                                                         struct KVSTG_SUBPOOL* sub);
OBEXPORT int OBAPI ob_bind_runtime_class_natives(struct obThis* ctx, struct OB_GROUP* group, OB_CLASS_DEF* def,
                                                 const OB_NATIVE_CLASS_RANGE* rec,
                                                 const OB_NATIVE_BINDING* entries);
OBEXPORT struct OB_ROUTINE* OBAPI ob_fetch_routine(struct obThis* ctx, OB_CLASS_DEF* def, uint16_t routine_id,
                                                   uint32_t* external);

/* --- ancestry --- */
OBEXPORT uint16_t OBAPI ob_get_ancestor_system_class(struct obThis* ctx, struct OB_GROUP** group,
                                                     uint16_t class_id);
/* The id of the nearest system class among the class's ancestors (the
 * class itself when it is one) in the low 16 bits; OB_NO_CLASS for a handle
 * that names no class. */
OBEXPORT uint32_t OBAPI ob_get_system_class(struct obThis* ctx, OB_CLASS_HNDL cls);
OBEXPORT int OBAPI ob_is_an_ancestor(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                     struct OB_GROUP* cand_group, uint16_t candidate, int* status);
OBEXPORT int OBAPI ob_is_an_ancestor_excl(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                          struct OB_GROUP* cand_group, uint16_t candidate, int* status);
OBEXPORT int OBAPI ob_is_class_descendant(struct obThis* ctx, OB_CLASS_HNDL a, OB_CLASS_HNDL b);
OBEXPORT int OBAPI ob_find_type_ancestor(struct obThis* ctx, struct OB_GROUP* group1, uint16_t class1,
                                         struct OB_GROUP* group2, uint16_t class2);
OBEXPORT int OBAPI ob_is_class_assignable(struct obThis* ctx, struct OB_GROUP* group1, uint16_t class1,
                                          struct OB_GROUP* group2, uint16_t class2);
OBEXPORT uint16_t OBAPI ob_find_common_ancestor(struct obThis* ctx, struct OB_GROUP* group1, uint16_t class1,
                                                struct OB_GROUP** group2, uint16_t class2);
OBEXPORT uint16_t OBAPI ob_match_sec_class_ancestry(struct obThis* ctx, struct OB_GROUP** group1,
                                                    uint16_t class1, struct OB_GROUP* group2, uint16_t class2);
OBEXPORT int OBAPI ob_is_ancestry_outdated(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id);

#ifdef __cplusplus
}
#endif

#endif
