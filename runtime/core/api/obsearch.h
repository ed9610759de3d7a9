/* Finding classes, global variables and global functions by name over the
 * session's library list (built-in types first, then the application
 * group, then the libraries in list order: the first that declares a name
 * wins), the library of a group entry, the system-class test, the
 * application class, the global variables of a class, and the class
 * handles of the main classes of a library's entries. */
#ifndef KV_OBSEARCH_H
#define KV_OBSEARCH_H

#include <stdint.h>

#include "obgroup.h"
#include "obthis.h"
#include "obtypes.h"

/* Declaration kinds searched. */
#define OB_SRCH_VAR 0
#define OB_SRCH_CLASS 1
#define OB_SRCH_FUNC 2

#pragma pack(push, 1)
/* Search record of one entry search over a library's entries. */
typedef struct OB_SEARCH_REC {
  const char* entry;    /* entry name to match exactly, or null */
  const char* name;     /* plain name of the declaration */
  uint16_t* group_id;   /* out: group of the declaration */
  uint16_t* word6;      /* out: word 6 of the declaration */
  uint16_t system_class; /* system class of the entry kind, 0xC000 any */
  uint16_t kind;        /* OB_SRCH_* */
  int32_t* loaded;      /* out: 0 when a matching entry's group could not be loaded */
  uint16_t result;      /* word 8 of the declaration, 0xFFFF while none */
} OB_SEARCH_REC;

/* Record of ob_grp_srch_callback. */
typedef struct OB_GRP_SEARCH {
  const char* name;
  int32_t found;
} OB_GRP_SEARCH;

/* Record of ob_get_global_vars_of_class: only the name is filled here. */
typedef struct OB_GLOBAL_VAR_REC {
  uint16_t word;
  uint32_t name;
  uint8_t spare[68];
} OB_GLOBAL_VAR_REC;
#pragma pack(pop)
static_assert(sizeof(OB_GLOBAL_VAR_REC) == 74, "global variable record");

#ifdef __cplusplus
extern "C" {
#endif

/* The class handle of the name (a built-in type answers the system type
 * group and its code), or 0xFFFFFFFF; the flag is 1 for an enumeration. */
OBEXPORT OB_CLASS_HNDL OBAPI ob_get_class_from_name(struct obThis* ctx, const char* name, int* enum_flag);
OBEXPORT uint16_t OBAPI ob_global_class_search(struct obThis* ctx, const char* name, uint16_t* group_id);
OBEXPORT uint16_t OBAPI ob_global_decl_search(struct obThis* ctx, const char* name, uint16_t* group_id);
OBEXPORT uint16_t OBAPI ob_global_func_decl_search(struct obThis* ctx, const char* name, uint16_t* group_id,
                                                   uint16_t* word6);
OBEXPORT uint16_t OBAPI ob_global_func_srch_in_lib(struct obThis* ctx, const char* name, const char* library,
                                                   uint16_t* group_id, uint16_t* word6, int* loaded);
OBEXPORT uint16_t OBAPI ob_global_srch_in_lib(struct obThis* ctx, OB_LIBRARY_REC* library, const char* name,
                                              uint16_t* group_id, uint16_t* word6, uint16_t system_class,
                                              uint16_t kind, int* loaded);
/* The class id of the name in the library's entry of that kind (the name
 * with the suffix of the system class id kind), 0xFFFF when the entry or
 * its declaration is absent; a library outside the list is reached without
 * joining it. */
OBEXPORT uint16_t OBAPI ob_class_srch_in_entry(struct obThis* ctx, const char* library, const char* name,
                                               uint16_t kind);
/* Enumeration callbacks: 0 stops the enumeration. */
OBEXPORT int OBAPI ob_global_srch_in_group(struct obThis* ctx, const char* library, const char* entry,
                                           OB_SEARCH_REC* rec);
OBEXPORT int OBAPI ob_grp_srch_callback(struct obThis* ctx, const char* library, const char* entry,
                                        OB_GRP_SEARCH* rec);
/* Calls the callback with each compiled entry name of the library until it
 * answers 0; the last answer (1 for an empty library). */
typedef int (*OB_LIB_ENTRY_FN)(struct obThis* ctx, const char* library, const char* entry, void* arg);
OBEXPORT int OBAPI ob_enum_lib_entries(struct obThis* ctx, OB_LIBRARY_REC* library, OB_LIB_ENTRY_FN callback,
                                       void* arg);
/* The name of the first library of the list holding the entry, or null. */
OBEXPORT const char* OBAPI ob_find_group_library(struct obThis* ctx, const char* entry);
OBEXPORT int OBAPI ob_is_a_system_class(struct obThis* ctx, const char* name);
/* The application group and its class named like the application entry;
 * null without application. */
OBEXPORT OB_GROUP* OBAPI ob_get_appl_info(struct obThis* ctx, uint16_t* class_id);
OBEXPORT OB_GLOBAL_VAR_REC* OBAPI ob_get_global_vars_of_class(struct obThis* ctx, uint16_t class_id,
                                                              uint32_t* count);
OBEXPORT char** OBAPI ob_get_global_func_names_in_lib(struct obThis* ctx, uint32_t* count, const char* library);
OBEXPORT OB_CLASS_HNDL OBAPI ob_get_sec_class_ancestor(struct obThis* ctx, OB_CLASS_HNDL handle);

/* The class handle of the class named like the entry (without suffix) in
 * the entry's group; (0xFFFF, 0xC000) when there is none. */
OBEXPORT OB_CLASS_HNDL OBAPI ob_find_class_by_qualified_name(struct obThis* ctx, const char* library,
                                                             const char* entry);
/* The class handles of the main classes of all entries of that kind over
 * the library list, in the result sub-pool; null and 0 when there are none. */
OBEXPORT OB_CLASS_HNDL* OBAPI ob_get_obj_classhndls_of_class(struct obThis* ctx, uint16_t system_class,
                                                             uint32_t* count);

#ifdef __cplusplus
}
#endif

#endif
