/* Aggregate functions over ranges of primary rows: the evaluation of an
 * aggregate list into its results array, when the lists of a control are
 * recomputed (at once, or deferred while redraw is off), the sorted values
 * behind median, mode, large and small with their comparator, and the
 * distinct filter. Rows that carry the deleted mark take part in no
 * aggregate; null values are ignored. */
#ifndef RZ_ROWS_API_RZAGGR_H
#define RZ_ROWS_API_RZAGGR_H

#include <stddef.h>
#include <stdint.h>

#include "core/api/rzeval.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzinstance.h"
#include "kvapi.h"
#include "rows/api/rzresults.h"
#include "rows/api/rzrowsapi.h"
#include "shdt.h"
#include "shhash.h"

/* An aggregate node as the parser builds it: the value expression, the
 * distinct list (a value-list node, null without a distinct clause), the
 * range code (RZ_RANGE_* or a group level index) and, for large and small
 * only, the order and the rank expressions. */
typedef struct RZ_AGGR_NODE {
  uint16_t opcode;
  uint16_t zero;
  void* value;
  void* distinct;
  int16_t range;
  uint16_t pad;
  void* order; /* large and small only */
  void* rank;  /* large and small only */
} RZ_AGGR_NODE;

/* The distinct list: its expressions (none: the aggregate's own value, the
 * order expression for large and small). */
typedef struct RZ_AGGR_DISTINCT_LIST {
  uint16_t opcode; /* RZX_VALUELIST */
  uint16_t zero;
  uint16_t count;
  uint16_t kind;
  void* entries[1]; /* count entries */
} RZ_AGGR_DISTINCT_LIST;

#ifdef __cplusplus
static_assert(offsetof(RZ_AGGR_NODE, value) == 4 && offsetof(RZ_AGGR_NODE, distinct) == 8 &&
                  offsetof(RZ_AGGR_NODE, range) == 12 && offsetof(RZ_AGGR_NODE, order) == 16 &&
                  offsetof(RZ_AGGR_NODE, rank) == 20,
              "aggregate node: value, distinct list, range code, order, rank");
static_assert(offsetof(RZ_AGGR_DISTINCT_LIST, count) == 4 && offsetof(RZ_AGGR_DISTINCT_LIST, entries) == 8,
              "distinct list: a value list");
#endif

/* What an entry of a results array holds, by the aggregate's opcode. */
typedef enum RZ_AGGR_RESULT_KIND {
  RZ_AGGR_NOT_AN_ENTRY = 0, /* an opcode no list evaluates: its entry is left */
  RZ_AGGR_NUMBER = 1,       /* a double owned by the array */
  RZ_AGGR_TEXT = 2,         /* a counted text, one reference the array's */
  RZ_AGGR_DATETIME = 3,     /* an SH_TIME owned by the array */
  RZ_AGGR_CUMULATIVE = 4    /* an RZ_CUMSUM_ARRAY shared by its count */
} RZ_AGGR_RESULT_KIND;

RZROWS RZ_AGGR_RESULT_KIND rzAggrResultKind(uint16_t opcode);
/* Releases one entry of a results array made for the list entry node: a
 * shared block loses one reference (freed at zero), any other is freed. */
RZROWS void rzAggrEntryRelease(RZ_INSTANCE* instance, const void* node, void* entry);
/* Releases every entry of the array (by the list's nodes) and the array. */
RZROWS void rzAggrResultsFree(RZ_INSTANCE* instance, const RZ_AGGR_LIST* list, RZ_AGGR_RESULTS* results);
/* A zeroed results array of count entries; null when no memory is left. */
RZROWS RZ_AGGR_RESULTS* rzAggrResultsNew(RZ_INSTANCE* instance, int16_t count);

/* Nonzero when the instance has a page list or a table list. */
RZROWS int rzAggrAnyPresent(RZ_INSTANCE* instance);
/* The table list over all primary rows; while redraw is off (and the device
 * is no printer) only the aggregates-pending flag is set. */
RZROWS void rzAggrRecalc(RZ_INSTANCE* instance);
/* Clears the pending flag and evaluates the table list over all primary
 * rows whatever the redraw state. */
RZROWS void rzAggrRecalcNow(RZ_INSTANCE* instance);
/* The page list over the visible rows (none when the store has no last
 * visible row), deferred while redraw is off. */
RZROWS void rzAggrRecalcPage(RZ_INSTANCE* instance);
/* The table list over [0, primary count) into the table results. */
RZROWS void rzAggrRecalcTable(RZ_INSTANCE* instance);
/* After a definition change: table and page lists, and with groups the
 * breaks, the layout, the visible rows and the scroll bars; deferred. */
RZROWS void rzAggrRecalcAfterModify(RZ_INSTANCE* instance);
/* After the current row changed and after a row was inserted: the table
 * and the page lists, deferred. */
RZROWS void rzAggrRecalcOnRowChange(RZ_INSTANCE* instance);
RZROWS void rzAggrRecalcOnInsert(RZ_INSTANCE* instance);
/* After an item value changed: the table and page lists; when a group has
 * aggregates also the breaks, the layout (the vertical scroll position
 * kept) and a redraw. Deferred, also while the window is invisible. */
RZROWS void rzRecalcAfterItemChange(RZ_INSTANCE* instance);

/* Evaluates every entry of the list over rows [first, end) of the primary
 * buffer into results (reused when its count is the list's, else released
 * and made afresh); the results array, null when no memory is left. */
RZROWS RZ_AGGR_RESULTS* rzAggrEvalList(RZ_EVAL_CONTEXT* context, const RZ_AGGR_LIST* list, RZ_AGGR_RESULTS* results,
                                      int32_t first, int32_t end);
/* The object's slice of the object-range list over [first, end) into the
 * object-range results; only for graph, crosstab and OLE objects. */
RZROWS void rzAggrEvalRange(RZ_INSTANCE* instance, RZ_OBJECT* object, int32_t first, int32_t end);

/* The values of an order expression over a range, sorted: null sorts
 * first. An entry: {i32 row, value} with a counted text (own reference or
 * null), a double or an SH_TIME by the value type. */
typedef struct RZ_AGGR_SORTED {
  void** entries;
  void* storage;
  int32_t count;
  int16_t descending;
  uint16_t value_type; /* 0 text, 1 number, 5 time, 6 date or datetime */
} RZ_AGGR_SORTED;

#pragma pack(push, 4)
typedef struct RZ_AGGR_SORTED_TEXT {
  int32_t row;
  RZ_COUNTED_TEXT* text;
} RZ_AGGR_SORTED_TEXT;
typedef struct RZ_AGGR_SORTED_NUMBER {
  int32_t row;
  double number;
} RZ_AGGR_SORTED_NUMBER;
typedef struct RZ_AGGR_SORTED_TIME {
  int32_t row;
  SH_TIME time;
} RZ_AGGR_SORTED_TIME;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(RZ_AGGR_SORTED) == 16 && offsetof(RZ_AGGR_SORTED, value_type) == 14,
              "sorted values: entries, storage, count, descending, value type");
static_assert(sizeof(RZ_AGGR_SORTED_NUMBER) == 12 && sizeof(RZ_AGGR_SORTED_TIME) == 16,
              "sorted entries: row, then the value");
#endif

/* Builds and sorts the values of the order expression over [first, end);
 * a deleted row and a row the distinct filter drops hold the null of the
 * type. Null when the primary buffer is empty or the expression's type has
 * no entries (neither text, number, time nor date). */
RZROWS RZ_AGGR_SORTED* rzAggrSortedValues(RZ_EVAL_CONTEXT* context, const void* order, const RZ_AGGR_NODE* node,
                                          int32_t first, int32_t end);
RZROWS void rzAggrSortedValuesFree(RZ_EVAL_CONTEXT* context, RZ_AGGR_SORTED* sorted);
/* The index of the first entry whose value is not null; 0 when none is. */
RZROWS int32_t rzAggrFirstNonNullIndex(RZ_EVAL_CONTEXT* context, const RZ_AGGR_SORTED* sorted);
/* The order of two entries of the sorted values (the header the
 * parameter): -1, 0 or 1, nulls first. */
KVEXPORT int KVAPI rzTableAggrSortCmp(void* sorted, void* a, void* b);

/* The distinct filter of one aggregate over one range. */
typedef struct RZ_AGGR_DISTINCT {
  SH_HASH* keys; /* null without a distinct clause */
  RZ_EVAL_CONTEXT* context;
  const RZ_AGGR_NODE* node;
} RZ_AGGR_DISTINCT;

RZROWS void rzAggrDistinctBegin(RZ_AGGR_DISTINCT* state, RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node,
                                int32_t first, int32_t end);
/* 1 to keep the context's row, 0 when its distinct values came before. A
 * null distinct value keeps the row. */
RZROWS int rzAggrDistinctTest(RZ_AGGR_DISTINCT* state);
RZROWS void rzAggrDistinctEnd(RZ_AGGR_DISTINCT* state);

#endif
