/* The chained hash table of the system: caller items in buckets, each bucket
 * an SH_LIST in insertion order, found by a key that a key function derives
 * from the item (no key function: the item is its own key). Keys are texts of
 * code page 932, equal under _mbscmp, or SH_LISTs of such texts. A unique
 * table refuses an item whose key is present. The table keeps a current
 * bucket and, through its list, a current position, so that a search can be
 * continued or its result removed. Items are never owned. The owner
 * serialises access. */
#ifndef KV_SHHASH_H
#define KV_SHHASH_H

#include "kvstg.h"
#include "shlist.h"

/* Key functions: with the item alone (shhash_new) or with the item and the
 * table's argument (shhash_new_arg). */
typedef void*(KVAPI* SH_HASH_KEY_FN)(void* item);
typedef void*(KVAPI* SH_HASH_KEY_ARG_FN)(void* item, void* arg);

#define SHHASH_KEY_TEXT 0 /* keys are texts */
#define SHHASH_KEY_LIST 1 /* keys are SH_LISTs of texts (any non-zero kind) */

#define SHHASH_INSERTED 1
#define SHHASH_DUPLICATE 2

typedef struct SH_HASH {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  SH_LIST** buckets; /* a list per bucket, null until an item lands there */
  union {
    SH_HASH_KEY_FN plain;
    SH_HASH_KEY_ARG_FN witharg;
  } keyfn;
  void* keyarg;
  LONG nbuckets; /* fixed at creation; a table without buckets holds nothing */
  LONG curbucket;
  DWORD count;
  LONG unique;
  LONG keykind;
  LONG keywitharg; /* the key function takes the argument (shhash_new_arg) */
} SH_HASH;

#ifdef __cplusplus
static_assert(__builtin_offsetof(SH_HASH, keyfn) == 12 && __builtin_offsetof(SH_HASH, nbuckets) == 20 &&
                  __builtin_offsetof(SH_HASH, count) == 28 && __builtin_offsetof(SH_HASH, keykind) == 36,
              "hash table field order");
#endif

/* Filled by shhash_statistics. */
typedef struct SH_HASH_STATS {
  double load;       /* items per bucket, at least 1.0 */
  double meanchain;  /* items per bucket that has a list */
  DWORD longest;     /* the longest list */
} SH_HASH_STATS;

#ifdef __cplusplus
static_assert(sizeof(SH_HASH_STATS) == 20 && __builtin_offsetof(SH_HASH_STATS, meanchain) == 8 &&
                  __builtin_offsetof(SH_HASH_STATS, longest) == 16,
              "statistics: f64 load, f64 mean chain, u32 longest chain");
#endif

/* A new empty table; null when no memory is left. */
KVEXPORT SH_HASH* KVAPI shhash_new(LONG nbuckets, SH_HASH_KEY_FN keyfn, LONG unique, LONG keykind,
                                   KVSTG_POOL* pool, KVSTG_SUBPOOL* sub);
KVEXPORT SH_HASH* KVAPI shhash_new_arg(LONG nbuckets, SH_HASH_KEY_ARG_FN keyfn, LONG unique, LONG keykind,
                                       KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, void* keyarg);
/* Frees the bucket lists, the bucket array and the header. */
KVEXPORT void KVAPI shhash_delete(SH_HASH* table);
/* When the table holds items: frees every bucket list; the count becomes 0. */
KVEXPORT void KVAPI shhash_clear(SH_HASH* table);

/* SHHASH_INSERTED; SHHASH_DUPLICATE when the table is unique and the key is
 * present; 0 when the item could not be stored. The item's node becomes the
 * current position. */
KVEXPORT int KVAPI shhash_insert(SH_HASH* table, void* item);
/* The first item with an equal key, or null; the found item becomes the
 * current position (after a miss there is none). */
KVEXPORT void* KVAPI shhash_search(SH_HASH* table, const void* key);
/* Continues the last search behind the current position; null at the end and
 * always for a unique table. */
KVEXPORT void* KVAPI shhash_searchNext(SH_HASH* table, const void* key);
/* Text keys: the first item with an equal key, without moving any position;
 * list keys: as shhash_search. */
KVEXPORT void* KVAPI shhash_search_unique(SH_HASH* table, const void* key);
/* Makes the key's bucket current and returns its list (null when it has
 * none). */
KVEXPORT SH_LIST* KVAPI shhash_searchSlot(SH_HASH* table, const void* key);
/* Removes the current position's item and returns it (null when there is
 * none). */
KVEXPORT void* KVAPI shhash_remove(SH_HASH* table);

/* Iteration in ascending bucket order, insertion order within a bucket. */
KVEXPORT void* KVAPI shhash_get_first(SH_HASH* table);
KVEXPORT void* KVAPI shhash_get_next(SH_HASH* table);
/* shlist_traversal over each bucket list in bucket order, stopping at the
 * first call that returns 0. */
KVEXPORT void KVAPI shhash_traversal(SH_HASH* table, void* arg, SH_TRAVERSE_FN fn);
KVEXPORT void KVAPI shhash_statistics(SH_HASH* table, SH_HASH_STATS* stats);

#endif
