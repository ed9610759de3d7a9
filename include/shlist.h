/* The general-purpose list: a circular doubly linked ring of nodes in a memory
 * pool with one current position that most operations read and move. Items
 * are caller pointers; a list owns them only for shlist_deleteFree. A null
 * list yields 0 or null and changes nothing. A list belongs to the thread
 * that uses it. */
#ifndef KV_SHLIST_H
#define KV_SHLIST_H

#include "kvstg.h"
#include "shgrwblk.h"

/* A node; it also serves as a position handle. The first node's prev is the
 * last node and the last node's next the first; iteration ends at the
 * header's last node, never at a null link. */
typedef struct SH_LIST_NODE {
  struct SH_LIST_NODE* prev;
  struct SH_LIST_NODE* next;
  void* item;
} SH_LIST_NODE;

/* first and last are null exactly when count is 0; curr may be null in a
 * non-empty list (no position). Header and nodes come from pool and sub. */
typedef struct SH_LIST {
  SH_LIST_NODE* first;
  SH_LIST_NODE* last;
  SH_LIST_NODE* curr;
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  DWORD count;
} SH_LIST;

#ifdef __cplusplus
static_assert(sizeof(SH_LIST_NODE) == 12 && __builtin_offsetof(SH_LIST_NODE, next) == 4 &&
                  __builtin_offsetof(SH_LIST_NODE, item) == 8,
              "list node: prev, next, item");
static_assert(sizeof(SH_LIST) == 24 && __builtin_offsetof(SH_LIST, curr) == 8 &&
                  __builtin_offsetof(SH_LIST, pool) == 12 && __builtin_offsetof(SH_LIST, sub) == 16 &&
                  __builtin_offsetof(SH_LIST, count) == 20,
              "list header: first, last, current, pool, sub-pool, count");
#endif

/* Called for each item by shlist_traversal; 0 stops the walk. */
typedef int(KVAPI* SH_TRAVERSE_FN)(void* item, void* arg);

/* Flags of shlist_sort. */
#define SHLIST_SORT_REBUILD 1 /* the list is left holding the sorted items */
#define SHLIST_SORT_DISCARD 2 /* the sorted array is freed and 0 returned */
#define SHLIST_SORT_EMPTY 4   /* the list is emptied */

/* A new empty list; null when no memory is left. */
KVEXPORT SH_LIST* KVAPI shlist_new(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub);
/* Frees the nodes and the header; the items are untouched. */
KVEXPORT void KVAPI shlist_delete(SH_LIST* list);
/* Frees every item (into the list's pool), the nodes and the header; 0. */
KVEXPORT int KVAPI shlist_deleteFree(SH_LIST* list);

/* Appends the item after the last node and makes it current; 1, or 0 for a
 * null list or when no memory is left. */
KVEXPORT int KVAPI shlist_insert(SH_LIST* list, void* item);
/* Inserts after (before) the current node and makes the new node current.
 * Refused with 0 when the list is not empty and has no current node. */
KVEXPORT int KVAPI shlist_addafter(SH_LIST* list, void* item);
KVEXPORT int KVAPI shlist_insert_at_curr(SH_LIST* list, void* item);
KVEXPORT int KVAPI shlist_addbefore(SH_LIST* list, void* item);
/* As shlist_addafter for a node the caller allocated from the list's pool
 * (its item already set); a refused node is freed. */
KVEXPORT int KVAPI shlist_putafter(SH_LIST* list, SH_LIST_NODE* node);
/* Removes the current node and returns its item (null without a current
 * node). The next node becomes current, except that removing the last node
 * leaves no current node. */
KVEXPORT void* KVAPI shlist_remove(SH_LIST* list);

/* Navigation: each returns the item at the new position. Moving past either
 * end (or from no position) leaves no current node and yields null. */
KVEXPORT void* KVAPI shlist_get_first(SH_LIST* list);
KVEXPORT void* KVAPI shlist_get_last(SH_LIST* list);
KVEXPORT void* KVAPI shlist_get_next(SH_LIST* list);
KVEXPORT void* KVAPI shlist_get_prev(SH_LIST* list);
KVEXPORT void* KVAPI shlist_get_curr(SH_LIST* list);
/* Replaces the current node's item (nothing without a current node). */
KVEXPORT void KVAPI shlist_update(SH_LIST* list, void* item);
KVEXPORT DWORD KVAPI shlist_get_count(SH_LIST* list);
/* The current node as a position handle, and back (the node is not checked
 * to belong to the list). */
KVEXPORT SH_LIST_NODE* KVAPI shlist_curr_node(SH_LIST* list);
KVEXPORT SH_LIST_NODE* KVAPI shlist_get_handle(SH_LIST* list);
KVEXPORT void KVAPI shlist_set_current(SH_LIST* list, SH_LIST_NODE* node);

/* Calls fn(item, arg) from the first item to the last while the previous
 * call returned non-zero; the last call's result, 1 for an empty list. The
 * current position is not moved. */
KVEXPORT int KVAPI shlist_traversal(SH_LIST* list, void* arg, SH_TRAVERSE_FN fn);

/* Heap-sorts the items by the comparison (null: lstrcmpA of the items as
 * texts). Flags 0 return a sorted array and leave the list alone; flags
 * REBUILD|DISCARD (3) sort the list in place; EMPTY (4) hands the items over
 * in a sorted array and empties the list. The array lies in the list's pool
 * and belongs to the caller; 0 for a null or empty list, with DISCARD, or
 * when no memory is left (the list is then unchanged). */
KVEXPORT void** KVAPI shlist_sort(SH_LIST* list, SH_COMPARE_FN compare, DWORD flags);
KVEXPORT void** KVAPI shlist_sort_param(SH_LIST* list, void* param, SH_COMPARE_PARAM_FN compare, DWORD flags);

#endif
