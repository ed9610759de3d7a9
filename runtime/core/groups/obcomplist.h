/* Lists for the development tools: the ordered list of source entries to
 * compile, and the hierarchy of the entries of one object kind. */
#ifndef KV_OBCOMPLIST_H
#define KV_OBCOMPLIST_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"

/* Compile states of an examined entry. */
#define OB_CMP_INHERITED 0
#define OB_CMP_REFERENCE 1
#define OB_CMP_VERSION 2
#define OB_CMP_PARTIALLY_BUILT 3
#define OB_CMP_DONTCOMPILE 4
#define OB_CMP_DEFERRED 5

/* Status bits of the compile list. */
#define OB_CMPLIST_OLD_VERSION 1u
#define OB_CMPLIST_PARTLY_BUILT 2u

#pragma pack(push, 1)
typedef struct OB_CMP_NODE {
  char* entry;
  char* library;
  char* key;        /* library, one blank, entry */
  uint32_t state;   /* OB_CMP_* */
  uint32_t stamp;   /* latest modification time of the entry and those below it */
} OB_CMP_NODE;

typedef struct OB_CMPLIST_REC {
  char* library;
  char* entry;
} OB_CMPLIST_REC;

typedef struct OB_HIERLIST_REC {
  char* name;            /* entry name without suffix */
  OB_CLASS_HNDL handle;
  uint32_t ancestor;     /* index of the ancestor's record, 0xFFFF none */
} OB_HIERLIST_REC;

typedef struct OB_HIERLIST_ITEM {
  char* key;
  uint32_t index;
} OB_HIERLIST_ITEM;
#pragma pack(pop)

#ifdef __cplusplus
extern "C" {
#endif

/* The trace name of a compile state ("<unknown>" for others). */
OBEXPORT const char* OBAPI ob_cmp_state_name(uint32_t state);
OBEXPORT uint32_t OBAPI ob_build_ordered_compile_list(struct obThis* ctx, int mode, OB_CMPLIST_REC** out,
                                                      uint32_t* status);
OBEXPORT void OBAPI ob_free_ordered_compile_list(struct obThis* ctx, OB_CMPLIST_REC* list, uint32_t count);
OBEXPORT uint32_t OBAPI ob_build_hierarchy_list(struct obThis* ctx, OB_HIERLIST_REC** out, uint32_t kind);
OBEXPORT void OBAPI ob_free_hierarchy_list(struct obThis* ctx, OB_HIERLIST_REC* list, uint32_t count);
OBEXPORT void* OBAPI ob_get_cmplist_hash_key(void* node);
OBEXPORT int OBAPI ob_clear_cmplist_hash_node(void* node, void* context);
OBEXPORT void* OBAPI ob_get_hierlist_hash_key(void* item);
OBEXPORT int OBAPI ob_clear_hierlist_hash_node(void* item, void* context);

#ifdef __cplusplus
}
#endif

#endif
