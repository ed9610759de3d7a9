/* The library list of a session: an ordered SH_LIST of library records, the
 * system library first, then the application's libraries in its order. */
#ifndef KV_OBLIBLIST_H
#define KV_OBLIBLIST_H

#include "obthis.h"
#include "obtypes.h"
#include "shlist.h"

/* Kinds of a library record. */
#define OB_LIB_LISTED 0
#define OB_LIB_SYSTEM 1
#define OB_LIB_OUTSIDE 2 /* reached outside the list (a bound group, a search by library) */

/* Answer of ob_validate_liblist when a dropped library still has a group in
 * use. */
#define OB_LIBLIST_IN_USE (-2)

#pragma pack(push, 1)
/* A session's library record. */
typedef struct OB_LIBRARY_REC {
  int32_t kind;         /* OB_LIB_* */
  char* name;           /* library path, in the group sub-pool */
  SH_LIST* groups;      /* (group id + 1) of the groups bound from it */
  SH_LIST* entry_names; /* cached compiled entry names, or null */
  int32_t mark;         /* used while a new list is validated */
} OB_LIBRARY_REC;
#pragma pack(pop)
#ifdef __cplusplus
static_assert(sizeof(OB_LIBRARY_REC) == 20, "library record: five words");
#endif

struct OB_GROUP_ENTRY;

/* Replaces the session's list: the system library first, then the names in
 * order; carries the groups that stay reachable over to the loader of the
 * new list; 1. A dropped library whose groups still have instances stays
 * as a library reached outside the list until a later change finds it
 * without instances. */
OBEXPORT int OBAPI ob_set_liblist(struct obThis* ctx, const char* const* names, int count);
/* 1 when the list may be replaced by these names; OB_LIBLIST_IN_USE when a
 * library that would be dropped still has a group with instances. */
OBEXPORT int OBAPI ob_validate_liblist(struct obThis* ctx, const char* const* names, int count);
/* One block of the session's pool: count string pointers followed by the
 * names of the listed libraries (kind 0) in list order; null and count 0
 * when there are none. */
OBEXPORT char** OBAPI ob_get_liblist(struct obThis* ctx, int* count);
/* Stores a copy of the application's library name and its entry name (the
 * application name followed by ".apl"), freeing the previous ones. */
OBEXPORT void OBAPI ob_set_default_appl(struct obThis* ctx, const char* library, const char* application);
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
