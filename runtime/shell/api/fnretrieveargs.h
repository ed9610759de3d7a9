/* Retrieval arguments from script values: the packed block a pipeline's
 * start hands to its run, one entry per argument, each a single value or
 * an array of element values, every value a block of the session's pool.
 * The block and its values belong to the caller, which frees them with
 * FN_RetrieveArgsFree. */
#ifndef KV_FNRETRIEVEARGS_H
#define KV_FNRETRIEVEARGS_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"

#pragma pack(push, 1)
/* One argument: its kind (FN_RARG_*; a script type without a kind keeps
 * its type code), FN_RARG_SINGLE or the element count of an array, and the
 * value (a text, an 8-byte double, a 12-byte date and time record) or the
 * array of element-count value pointers; a null pointer is a null value. */
typedef struct RZ_RETRIEVE_ARG {
  uint8_t kind;
  uint16_t count;
  void* value;
} RZ_RETRIEVE_ARG;
/* The block: the argument count, then the entries, unaligned. */
typedef struct RZ_RETRIEVE_ARGS {
  uint16_t count;
  RZ_RETRIEVE_ARG entry[1];
} RZ_RETRIEVE_ARGS;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(RZ_RETRIEVE_ARG) == 7, "a retrieval argument entry is 7 bytes");
static_assert(sizeof(RZ_RETRIEVE_ARGS) == 9, "the entries follow the 16-bit count");
#endif

/* Kinds of a retrieval argument. */
#define FN_RARG_STRING 1
#define FN_RARG_NUMBER 2
#define FN_RARG_DATETIME 3
#define FN_RARG_DATE 4
#define FN_RARG_TIME 5
/* The count of an entry holding one value. */
#define FN_RARG_SINGLE 0xFFFFu

#ifdef __cplusplus
extern "C" {
#endif

/* A zero-filled block with room for count entries (its count set), or
 * null when the pool has no room. */
RZ_RETRIEVE_ARGS* OBAPI FN_RetrieveArgsAlloc(struct obThis* C, uint16_t count);
/* Entry index filled from a single value item: its kind, FN_RARG_SINGLE
 * and a copy of the value (null for a null value or a type without a
 * kind). The item's own data is freed when the call owns it. */
void OBAPI FN_RetrieveArgValue(struct obThis* C, RZ_RETRIEVE_ARGS* block, uint16_t index, OT_DATA_NODE* item);
/* Entry index filled from an array value item: its kind, the element
 * count and the element copies (all null for a null array; an empty
 * unbounded array: count 0, no pointer array). An array of any whose
 * elements are not all of one kind sets *mismatch to 1 and leaves the
 * entry unwritten. The script array is freed in either case. */
void OBAPI FN_RetrieveArgArray(struct obThis* C, RZ_RETRIEVE_ARGS* block, uint16_t index, OT_DATA_NODE* item,
                               int32_t* mismatch);
/* The block with the values of its first entries entries. */
void OBAPI FN_RetrieveArgsFree(struct obThis* C, RZ_RETRIEVE_ARGS* block, uint16_t entries);

#ifdef __cplusplus
}
#endif

#endif
