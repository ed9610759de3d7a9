/* Global symbol tables of class groups (the globals a group declares and
 * the globals of other groups it refers to), the names of group entries by
 * kind, listings of a library's entries and the per-library hashes of
 * global declarations. */
#ifndef KV_OBGLBSYM_H
#define KV_OBGLBSYM_H

#include <stdint.h>

#include "kvstg.h"
#include "lmi.h"
#include "obthis.h"
#include "obtypes.h"
#include "shlist.h"

/* Flags of an entry. */
#define OB_GLB_KIND_MASK 0x0007u
#define OB_GLB_VAR 0u
#define OB_GLB_CLASS 1u
#define OB_GLB_FUNC 2u
#define OB_GLB_ANY 3u /* searches: any kind */
#define OB_GLB_SCOPE_SHIFT 3
#define OB_GLB_SCOPE_MASK 0x0018u
#define OB_GLB_REF 0u  /* scope: a reference to a global declared elsewhere */
#define OB_GLB_DECL 1u /* scope: a declaration of this group */
#define OB_GLB_STATE_SHIFT 5
#define OB_GLB_STATE_MASK 0x0060u
#define OB_GLB_RESOLVED 1u
#define OB_GLB_LEVEL_SHIFT 7
#define OB_GLB_LEVEL_MASK 0x0380u
#define OB_GLB_LEVEL_FLAG 0x0400u
#define OB_GLB_KIND(flags) ((uint16_t)((flags) & OB_GLB_KIND_MASK))
#define OB_GLB_SCOPE(flags) ((uint16_t)(((flags) & OB_GLB_SCOPE_MASK) >> OB_GLB_SCOPE_SHIFT))
#define OB_GLB_STATE(flags) ((uint16_t)(((flags) & OB_GLB_STATE_MASK) >> OB_GLB_STATE_SHIFT))
#define OB_GLB_LEVEL(flags) ((uint16_t)(((flags) & OB_GLB_LEVEL_MASK) >> OB_GLB_LEVEL_SHIFT))

/* System class ids of the group kinds that have an entry suffix. */
#define OB_SYS_FUNCTION KV_SYSCLASS_FUNCTION_OBJECT /* ".fun" */
#define OB_SYS_STRUCTURE KV_SYSCLASS_STRUCTURE     /* ".str" */
#define OB_SYS_USEROBJECT KV_SYSCLASS_USEROBJECT   /* ".udo" */
#define OB_SYS_APPLICATION KV_SYSCLASS_APPLICATION /* ".apl" */
#define OB_SYS_ROWSCRIBER KV_SYSCLASS_ROWSCRIBER   /* ".rzo" */
#define OB_SYS_WINDOW KV_SYSCLASS_WINDOW           /* ".win" */
#define OB_SYS_MENU KV_SYSCLASS_MENU               /* ".men" */
#define OB_SYS_PROXY KV_SYSCLASS_REMOTEOBJECT      /* ".xxy" */

/* Buckets of a library's declaration hash. */
#define OB_GLOBDECL_BUCKETS 229

#pragma pack(push, 1)
typedef struct OB_GLBSYM_ENTRY {
  uint32_t name;     /* constant-pool offset of the name (bit 31 not part of it) */
  uint16_t group;    /* declaring group of a class; defining group of a resolved reference */
  uint16_t word6;    /* variable: type; class: system class it descends from; function: caller's word */
  uint16_t word8;    /* variable: shared-variable index; class: class id; function: caller's word */
  uint16_t flags;    /* OB_GLB_* */
} OB_GLBSYM_ENTRY;

/* Entry of the old stored form, widened when read. */
typedef struct OB_GLBSYM_ENTRY_OLD {
  uint16_t name;
  uint16_t group;
  uint16_t word6;
  uint16_t word8;
  uint16_t flags;
} OB_GLBSYM_ENTRY_OLD;

typedef struct OB_GLBSYM {
  uint16_t capacity;         /* entries allocated */
  OB_GLBSYM_ENTRY* entries;  /* the entry array */
  uint32_t growth_bytes;     /* growth * 12 */
  uint32_t alloc_bytes;      /* bytes of the entry array */
  uint32_t growth;           /* entries added at each growth */
  uint32_t count;            /* entries in use; entries are never removed */
} OB_GLBSYM;

/* One listed entry of a library's declaration hash. */
typedef struct OB_GLOBDECL {
  char* name;     /* the entry name cut at its suffix, an own copy */
  char* suffix;   /* the suffix within the copy */
  char* library;  /* the library's name, an own copy */
} OB_GLOBDECL;
#pragma pack(pop)

static_assert(sizeof(OB_GLBSYM_ENTRY) == 12, "global symbol entry is 12 bytes");
static_assert(sizeof(OB_GLBSYM_ENTRY_OLD) == 10, "old global symbol entry is 10 bytes");
static_assert(sizeof(OB_GLBSYM) == 22, "packed table record");

/* Tables. */
OBEXPORT OB_GLBSYM* OBAPI ob_init_glbsym(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub);
OBEXPORT void OBAPI ob_del_glbsym(obThis* ctx, OB_GLBSYM* table);
/* Add or update an entry of the group's table: the entry index, or 0xFFFF
 * when the name cannot be stored. */
OBEXPORT uint16_t OBAPI ob_add_glbsym_var(obThis* ctx, struct OB_GROUP* group, const char* name, uint16_t options,
                                          uint16_t type, uint16_t index);
OBEXPORT uint32_t OBAPI ob_add_glbsym_class(obThis* ctx, struct OB_GROUP* group, const char* name, uint16_t options,
                                            uint16_t level, uint16_t group_id, uint16_t class_id,
                                            uint16_t system_class);
OBEXPORT uint16_t OBAPI ob_add_glbsym_func(obThis* ctx, struct OB_GROUP* group, const char* name, uint16_t options,
                                           uint16_t word6, uint16_t word8);
OBEXPORT void OBAPI ob_lower_glbsym_level(obThis* ctx, OB_GLBSYM* table, uint16_t index, uint16_t level,
                                          uint16_t flag);
/* The declaration (scope 1) of that kind and name in the group, or null. */
OBEXPORT OB_GLBSYM_ENTRY* OBAPI ob_glbsym_decl_search(obThis* ctx, struct OB_GROUP* group, const char* name,
                                                      uint16_t kind);
/* Iteration from *position (0 at first); the position moves past the answer. */
OBEXPORT OB_GLBSYM_ENTRY* OBAPI ob_next_glbsym_decl(obThis* ctx, OB_GLBSYM* table, uint16_t kind,
                                                    uint32_t* position);
OBEXPORT OB_GLBSYM_ENTRY* OBAPI ob_next_glbsym_ref(obThis* ctx, OB_GLBSYM* table, uint32_t* position);
/* Stored form: u16 count, then the entries. Write: 0 or 3. */
OBEXPORT int OBAPI ob_glbsym_write(obThis* ctx, OB_GLBSYM* table);
OBEXPORT OB_GLBSYM* OBAPI ob_glbsym_read(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub);
OBEXPORT OB_GLBSYM* OBAPI ob_old_glbsym_read(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub);
/* A copy of the entry array (null for an empty table). */
OBEXPORT OB_GLBSYM_ENTRY* OBAPI ob_copy_glbsym_refs(obThis* ctx, OB_GLBSYM* table, KVSTG_SUBPOOL* sub);

/* Entry names. */
/* The name with the suffix of the kind (".grp" for any other id), a new
 * string in the value sub-pool. */
OBEXPORT char* OBAPI ob_get_qualified_name(obThis* ctx, const char* name, uint16_t system_class);
/* The source entry name of a compiled entry name (N.win gives N.srw, N.rzo
 * gives N.srd), a new string in the value sub-pool. */
OBEXPORT char* OBAPI ob_source_entry_name(obThis* ctx, const char* entry);

/* Listings. */
/* Lists the library's entries matching the pattern through the callback,
 * with the list as the context's entry-list target; 1, or 0 when the library
 * cannot be opened. */
OBEXPORT int OBAPI ob_list_lib_entries(obThis* ctx, const char* library, SH_LIST* list, LMI_LIST_FN callback,
                                       const char* pattern);
/* Listing callback (argument: the context): adds a copy of the entry name to
 * the context's entry-list target. */
OBEXPORT int OBAPI ob_get_group_in_list(LMI_ENTRY_INFO* info, void* context);
/* The names of the library's compiled group entries, a new list; null when
 * the library cannot be opened. */
OBEXPORT SH_LIST* OBAPI ob_list_lib_groups(obThis* ctx, const char* library, int with_applications,
                                           int with_rowscribers);
/* Frees every name of the list and the list. */
OBEXPORT void OBAPI ob_free_name_list(obThis* ctx, SH_LIST* list);
/* Names without suffix of the entries of that kind: one block in the result
 * sub-pool holding count pointers followed by the names; null and 0 when
 * there are none. */
OBEXPORT char** OBAPI ob_get_objnames_of_class(obThis* ctx, uint16_t system_class, uint32_t* count);
OBEXPORT char** OBAPI ob_get_objnames_of_class_in_lib(obThis* ctx, uint16_t system_class, uint32_t* count,
                                                      const char* library);
OBEXPORT int OBAPI ob_has_object_of_class(obThis* ctx, uint16_t system_class);

/* Declaration hashes: one SH_HASH per library of the list, in list order. */
OBEXPORT void* OBAPI ob_get_globdecl_hash_key(void* record);
/* Enumeration callback: adds a record for every entry but Rowscriber
 * objects; 1. */
OBEXPORT int OBAPI ob_add_global_decl_hash_entry(obThis* ctx, const char* library, const char* entry, void* hash);
/* Traversal callback (argument: the context): frees a record and its
 * strings; 1. */
OBEXPORT int OBAPI ob_clear_global_decl_hash_entry(void* record, void* context);
OBEXPORT SH_LIST* OBAPI ob_build_global_decl_hashes(obThis* ctx, KVSTG_SUBPOOL* sub);
OBEXPORT void OBAPI ob_free_global_decl_hashes(obThis* ctx, SH_LIST* hashes);
OBEXPORT OB_GLOBDECL* OBAPI ob_search_global_decl_hashes(obThis* ctx, SH_LIST* hashes, const char* name);

#endif
