/* Sorting the primary buffer of a row store: the store's sort keys from a
 * sort text, the comparison of two rows key by key and the sort
 * itself. */
#ifndef RZ_ROWS_API_RZSORT_H
#define RZ_ROWS_API_RZSORT_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "core/api/rzparse.h"
#include "kvapi.h"
#include "rows/api/rzrowsapi.h"
#include "shgrwblk.h"

/* Sets *slot from a sort text. Column names or numbers each
 * followed by A or D are taken directly (an empty or all-blank text gives
 * no keys: *slot becomes null); any other text is parsed as expressions
 * with their directions (allow_empty as the expression parser takes it).
 * On success the old keys are freed, the instance's definition-changed
 * flag is set and the answer is 1; -1 when the text parses neither way or
 * is null (the old keys then stay). */
RZROWS int rzSortParse(RZ_INSTANCE* instance, RZ_PARSE_CONTEXT* context, const char* text, RZ_SORT_KEYS** slot,
                       int allow_empty);

/* The Sort message: sorts the primary buffer by the store's keys and shows
 * the rows again from the first, whose first cell becomes current. 1; 0
 * with nothing to sort (no store, no keys, no primary rows); -1 when the
 * pending edit text is refused. */
RZROWS int rzSort(RZ_INSTANCE* instance);

/* Sorts the primary buffer by the store's sort keys without redisplay: 1,
 * or 0 with nothing to sort (no store, no keys, no primary rows). Rows
 * with equal keys may change places. */
RZROWS int rzSortRows(RZ_INSTANCE* instance);

/* Compares two rows (RZ_ROW*) of the context's store (an RZ_EVAL_CONTEXT)
 * by its sort keys: negative when a sorts first. A null value sorts first
 * in either direction. */
KVEXPORT int KVAPI rzTableSortCmp(void* context, void* a, void* b);

/* Heap-sorts count pointers with the comparison and its parameter: the
 * ordinary heap sort while the primary buffer holds at most 16000 rows,
 * the huge-array variant beyond. Neither is stable. */
RZROWS void rzSortPointers(void* param, void** items, int32_t count, int32_t primary_rows,
                           SH_COMPARE_PARAM_FN compare);

/* Switches the keys that are nothing but a plain reference to a column of
 * the store to a kind compared on the stored items, and back. */
RZROWS void rzSortKeysFastPath(const struct RZ_ROW_STORE* store, RZ_SORT_KEYS* keys);
RZROWS void rzSortKeysRestore(RZ_SORT_KEYS* keys);

#endif
