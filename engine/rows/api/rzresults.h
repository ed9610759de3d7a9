/* What expressions read besides the items of a row: the cached results of
 * an aggregate list, the running totals of a cumulative sum, and the
 * retrieval-argument array (the store keeps a copy of the last retrieval's
 * arguments). The layouts are fixed for the i386 build. */
#ifndef RZ_ROWS_API_RZRESULTS_H
#define RZ_ROWS_API_RZRESULTS_H

#include <stddef.h>
#include <stdint.h>

#include "rows/api/rzcolumn.h"

/* The results of one aggregate list: the list's count, then one pointer per
 * entry, null until computed: a double, an SH_TIME, a counted text (one
 * reference held by the array) or an RZ_CUMSUM_ARRAY. */
typedef struct RZ_AGGR_RESULTS {
  int16_t count;
  uint16_t pad;
  void* entry[1]; /* count entries */
} RZ_AGGR_RESULTS;

/* The running totals of a cumulative sum over rows [first, end): the total
 * that row r shows is totals[r - first]; totals points just past these
 * fields, inside the same block. */
typedef struct RZ_CUMSUM_ARRAY {
  int32_t first;
  int32_t end;
  uint32_t references;
  double* totals;
} RZ_CUMSUM_ARRAY;

/* A retrieval argument's type is one of the RZ_ARG_* codes of a
 * definition (rzcolumn.h). */
/* One retrieval argument: its type, -1 for a single value or the number of
 * values of a list (read as unsigned 16 bits: up to 65,534), and the value
 * (text, double or SH_TIME; for a list an array of list-count value
 * pointers). */
#pragma pack(push, 1)
typedef struct RZ_RETRIEVE_ARG {
  uint8_t type;
  int16_t listCount;
  void* value;
} RZ_RETRIEVE_ARG;

typedef struct RZ_RETRIEVE_ARGS {
  int16_t count;
  RZ_RETRIEVE_ARG entry[1]; /* count entries */
} RZ_RETRIEVE_ARGS;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(offsetof(RZ_AGGR_RESULTS, entry) == 4, "aggregate results: count, then the entry pointers");
static_assert(offsetof(RZ_CUMSUM_ARRAY, references) == 8 && offsetof(RZ_CUMSUM_ARRAY, totals) == 12 &&
                  sizeof(RZ_CUMSUM_ARRAY) == 16,
              "running totals: first, end, references, totals");
static_assert(sizeof(RZ_RETRIEVE_ARG) == 7 && offsetof(RZ_RETRIEVE_ARG, listCount) == 1 &&
                  offsetof(RZ_RETRIEVE_ARG, value) == 3,
              "retrieval argument: 7 packed bytes");
static_assert(offsetof(RZ_RETRIEVE_ARGS, entry) == 2, "retrieval arguments: i16 count, then the entries");
#endif

#endif
