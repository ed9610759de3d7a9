/* Symbol tables and lookup tables: every named thing of a group lives in a
 * lookup table (a growable array of 20-byte entries that is stored entry by
 * entry) and a symbol table (a hash from name to entry index, never stored,
 * rebuilt on the first lookup). The names are kept in a constant pool. The
 * three together form a lookup symbol table, OB_LOOKSYM, embedded by value
 * in its owner. */
#ifndef KV_OBLOOKUP_H
#define KV_OBLOOKUP_H

#include "kvstg.h"
#include "obconpool.h"
#include "obthis.h"
#include "obtypes.h"
#include "shhash.h"

/* Status codes of declarations, renames and lookups. */
#define OB_SYM_OK 0
#define OB_SYM_DECLARED 1 /* already declared */
#define OB_SYM_NOMEM 2    /* out of memory (the name or the entry could not be added) */
#define OB_SYM_NOTFOUND 3 /* not found, or no symbol table */

/* Largest byte size of an entry array (its size word is 16 bits). */
#define OB_LOOKUP_MAX_BYTES 0xFFFFu
/* The extra word of a freshly declared entry. */
#define OB_LOOKUP_NO_EXTRA 0xFFFFu

#pragma pack(push, 1)
/* One symbol: the index of its lookup entry and its name's pool offset. */
typedef struct OB_SYM_NODE {
  uint16_t index;
  uint32_t name;
} OB_SYM_NODE;

typedef struct OB_SYMTAB {
  SH_HASH* hash;          /* of OB_SYM_NODE, not unique, text keys */
  uint32_t buckets;
  uint32_t count;         /* nodes declared; a new node takes it as index */
  OB_CONPOOL* names;      /* pool of the names */
  KVSTG_SUBPOOL* sub;     /* holds the table and its nodes */
} OB_SYMTAB;

/* One lookup entry; the same layout in memory and in the stored group. */
typedef struct OB_LOOKUP_ENTRY {
  uint16_t attributes;    /* meaning given by the owner */
  uint16_t unused;
  uint32_t extra;         /* 0xFFFF after declaration; array definition offset */
  uint32_t name;          /* name-pool offset (bit 31 no part of it) */
  OT_DATA_NODE value;     /* flags bit 8 (OT_FLAG_INUSE): entry in use */
} OB_LOOKUP_ENTRY;

typedef struct OB_LOOKUP {
  uint16_t byte_size;     /* bytes allocated for the entry array */
  OB_LOOKUP_ENTRY* entries; /* null while empty */
  uint32_t grow_size;     /* grow count x 20 */
  uint32_t capacity;      /* entries allocated */
  uint32_t grow_count;
  uint32_t count;         /* one more than the highest index ever declared */
  OB_SYMTAB* symtab;      /* or null */
  OB_CONPOOL* names;      /* or null until the symbol table is built */
  KVSTG_SUBPOOL* sub;
} OB_LOOKUP;

/* A lookup symbol table, embedded in its owner. */
typedef struct OB_LOOKSYM {
  uint16_t grow_count;    /* entries added at each growth */
  uint16_t pool_size;     /* initial bytes of the name pool */
  uint16_t buckets;       /* of the symbol table */
  OB_LOOKUP* lookup;
  OB_CONPOOL* names;
  OB_SYMTAB* symtab;      /* null until first needed */
} OB_LOOKSYM;

/* Header of a stored lookup symbol table. */
typedef struct OB_LOOKSYM_HEAD {
  uint16_t grow_count;
  uint16_t pool_size;
  uint16_t buckets;
} OB_LOOKSYM_HEAD;
#pragma pack(pop)

static_assert(sizeof(OB_SYM_NODE) == 6, "symbol node");
static_assert(sizeof(OB_SYMTAB) == 20, "symbol table field order");
static_assert(sizeof(OB_LOOKUP_ENTRY) == 20 && offsetof(OB_LOOKUP_ENTRY, value) == 12, "lookup entry is 20 bytes");
static_assert(sizeof(OB_LOOKUP) == 34 && offsetof(OB_LOOKUP, entries) == 2, "lookup table field order");
static_assert(sizeof(OB_LOOKSYM) == 18 && offsetof(OB_LOOKSYM, lookup) == 6, "lookup symbol table field order");
static_assert(sizeof(OB_LOOKSYM_HEAD) == 6, "stored lookup symbol table header");

/* Symbol tables. */
OBEXPORT OB_SYMTAB* OBAPI ob_init_symtab(obThis* ctx, uint32_t buckets, OB_CONPOOL* names, KVSTG_SUBPOOL* sub);
OBEXPORT void OBAPI ob_del_symtab(obThis* ctx, OB_SYMTAB* table);
/* The node of the name: a new one (name added to the pool), or the existing
 * one unless ctx->dup_decl is set (then null, status 1); null and status 2
 * when the name cannot be pooled. */
OBEXPORT OB_SYM_NODE* OBAPI ob_sym_declare(obThis* ctx, OB_SYMTAB* table, const char* name, int* status);
/* Always a new node for the name; null with status 2 when memory runs out. */
OBEXPORT OB_SYM_NODE* OBAPI ob_dup_sym_declare(obThis* ctx, OB_SYMTAB* table, const char* name, int* status);
/* Inserts a node for a pooled name with the given index; the hash insert's
 * result. */
OBEXPORT int OBAPI ob_sym_insert(obThis* ctx, OB_SYMTAB* table, uint32_t name, uint16_t index);
/* Index of the first node with the name, or 0xFFFF. */
OBEXPORT uint16_t OBAPI ob_sym_reference(obThis* ctx, OB_SYMTAB* table, const char* name);
/* Index of the next node with the name after the last search, or 0xFFFF. */
OBEXPORT uint16_t OBAPI ob_sym_next_reference(obThis* ctx, OB_SYMTAB* table, const char* name);
OBEXPORT void OBAPI ob_sym_delete(obThis* ctx, OB_SYMTAB* table, const char* name);
OBEXPORT void OBAPI ob_sym_delete_dup(obThis* ctx, OB_SYMTAB* table, const char* name, uint16_t index);
OBEXPORT void OBAPI ob_sym_delete_current(obThis* ctx, OB_SYMTAB* table);
/* Status 3 when the old name is absent, 2 when the new one cannot be
 * pooled; the renamed node or null. */
OBEXPORT OB_SYM_NODE* OBAPI ob_sym_rename(obThis* ctx, OB_SYMTAB* table, const char* old_name,
                                         const char* new_name, int* status);
/* Traversal callback freeing one node; 1. */
OBEXPORT int OBAPI ob_sym_node_del(void* node, void* table);

/* Lookup tables. */
OBEXPORT OB_LOOKUP* OBAPI ob_init_lookup(obThis* ctx, uint32_t grow_count, OB_CONPOOL* names, OB_SYMTAB* symtab,
                                         KVSTG_SUBPOOL* sub);
/* Frees the entry array and the record (not the symbol table or pool). */
OBEXPORT void OBAPI ob_del_lookup(obThis* ctx, OB_LOOKUP* table);
/* The entry index, or 0xFFFF (status 1 or 2) when none was made; a table
 * that would have to grow past 65,535 bytes refuses with status 2. */
OBEXPORT uint16_t OBAPI ob_lookup_declare(obThis* ctx, OB_LOOKUP* table, const char* name, int* status);
/* The entry index of a new duplicate, or 0 when none was made (status 2). */
OBEXPORT uint16_t OBAPI ob_dup_lookup_declare(obThis* ctx, OB_LOOKUP* table, const char* name, int* status);
/* Makes the entry of the node's index in use; the index, or 0xFFFF when the
 * entry array cannot grow (table unchanged). */
OBEXPORT uint16_t OBAPI ob_lookup_add_entry(obThis* ctx, OB_LOOKUP* table, OB_SYM_NODE* node);
/* Clears the entry's in-use bit; the count stays. */
OBEXPORT void OBAPI ob_lookup_delete(obThis* ctx, OB_LOOKUP* table, uint16_t index);
OBEXPORT int OBAPI ob_lookup_rename(obThis* ctx, OB_LOOKUP* table, const char* old_name, const char* new_name);
/* A copy of the header and of the first count entries, sharing symbol table
 * and name pool; null when memory runs out. */
OBEXPORT OB_LOOKUP* OBAPI ob_lookup_copy(obThis* ctx, OB_LOOKUP* table, KVSTG_SUBPOOL* sub);
/* Builds and attaches the symbol table of a lookup table (run mode 3 skips
 * deleted entries); null when memory runs out. */
OBEXPORT OB_SYMTAB* OBAPI ob_build_symtab(obThis* ctx, uint32_t buckets, OB_LOOKUP* table, OB_CONPOOL* names,
                                          KVSTG_SUBPOOL* sub);
/* Stored form: u16 L = count x 20, then the entries. 0 or the write's code. */
OBEXPORT int OBAPI ob_lookup_write(obThis* ctx, OB_LOOKUP* table);
/* Null when the entry is short or memory runs out. */
OBEXPORT OB_LOOKUP* OBAPI ob_lookup_read(obThis* ctx, uint32_t grow_count, KVSTG_SUBPOOL* sub);

/* Lookup symbol tables. Init and reset answer 0, or 2 when memory runs out. */
OBEXPORT int OBAPI ob_looksym_init(obThis* ctx, OB_LOOKSYM* table, uint16_t buckets, uint16_t grow_count,
                                   uint16_t pool_size, KVSTG_SUBPOOL* sub);
OBEXPORT int OBAPI ob_looksym_reset(obThis* ctx, OB_LOOKSYM* table);
OBEXPORT void OBAPI ob_looksym_free(obThis* ctx, OB_LOOKSYM* table);
OBEXPORT uint16_t OBAPI ob_looksym_declare(obThis* ctx, OB_LOOKSYM* table, const char* name, int* status);
OBEXPORT uint16_t OBAPI ob_looksym_dup_declare(obThis* ctx, OB_LOOKSYM* table, const char* name, int* status);
OBEXPORT uint16_t OBAPI ob_looksym_reference(obThis* ctx, OB_LOOKSYM* table, const char* name);
OBEXPORT uint16_t OBAPI ob_looksym_next_reference(obThis* ctx, OB_LOOKSYM* table, const char* name);
OBEXPORT int OBAPI ob_looksym_rename(obThis* ctx, OB_LOOKSYM* table, const char* old_name, const char* new_name);
OBEXPORT void OBAPI ob_looksym_delete(obThis* ctx, OB_LOOKSYM* table, uint16_t index);
OBEXPORT void OBAPI ob_remove_routine_name(obThis* ctx, OB_LOOKSYM* table, uint16_t index);
OBEXPORT void OBAPI ob_looksym_delete_current(obThis* ctx, OB_LOOKSYM* table, uint16_t index);
/* Frees the heap values of the entries (see the owner's entry kinds). */
OBEXPORT void OBAPI ob_looksym_free_values(obThis* ctx, OB_LOOKSYM* table);
/* Whether an entry's value may have a block to let go: it is set and held
 * on the heap. ob_looksym_free_values passes every other value by. */
static inline int ob_lookup_value_on_heap(const OT_DATA_NODE* value) {
  return !(value->flags & OT_FLAG_NULL) && OT_STYLE(value->flags) == OT_STYLE_HEAP;
}
/* Whether such a value's data is the entry's own: entries of kinds 1 and 2
 * (flags bits 6-7) hold no values of their own, kind 3 entries only an
 * object reference held on the heap. */
static inline int ob_lookup_value_owned(const OT_DATA_NODE* value) {
  const uint16_t kind = (uint16_t)((value->flags & 0x00C0u) >> 6);
  if (kind == 1 || kind == 2) return 0;
  if (kind == 3)
    return value->type >= 0x4000u && OT_STYLE(value->flags) == OT_STYLE_HEAP && !(value->flags & OT_FLAG_ARRAY);
  return 1;
}
/* Key function of symbol tables: the name text of a node in the pool. */
OBEXPORT void* OBAPI ob_looksym_keyfunc(void* node, void* names);
/* Stored form: 6-byte header, the name pool, the lookup table. */
OBEXPORT int OBAPI ob_looksym_write(obThis* ctx, OB_LOOKSYM* table);
/* 0, or 1 when any step fails. */
OBEXPORT int OBAPI ob_looksym_read(obThis* ctx, OB_LOOKSYM* table, KVSTG_SUBPOOL* sub);

/* Variables. Failure statuses: already declared 2, out of memory 1, no
 * symbol table 3; the index is then 0xFFFF. */
OBEXPORT uint16_t OBAPI ob_var_declare(obThis* ctx, OB_LOOKSYM* table, const char* name, uint16_t flags,
                                       uint16_t attributes, uint16_t type, int* status);
/* The definition: u16 form and dimension count (count in bits 0-13), u16,
 * two u32 bounds per dimension. */
OBEXPORT uint16_t OBAPI ob_array_declare(obThis* ctx, OB_LOOKSYM* table, const char* name, uint16_t flags,
                                         uint16_t attributes, uint16_t type, uint16_t* definition, int* status);
OBEXPORT uint16_t OBAPI ob_var_reference(obThis* ctx, OB_LOOKSYM* table, const char* name, uint16_t* type,
                                         uint16_t* flags);

#endif
