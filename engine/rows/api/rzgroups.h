/* Group levels over the primary buffer: the break pass that records in the
 * rows where the runs of each level begin and end and gives every row of a
 * run the run's group aggregates, the comparison of by-values, the sort of
 * whole runs by the groups' sort keys with its comparator, and the test of
 * the sparse objects whose values repeat the row above. */
#ifndef RZ_ROWS_API_RZGROUPS_H
#define RZ_ROWS_API_RZGROUPS_H

#include <stdint.h>

#include "core/api/rzeval.h"
#include "core/api/rzinstance.h"
#include "core/api/rzstatement.h"
#include "kvapi.h"
#include "rows/api/rzrowsapi.h"
#include "shdt.h"

/* rzGroupBreaksCompute with sorting allowed. */
RZROWS void rzGroupsRecalc(RZ_INSTANCE* instance);
/* Recomputes every row's break record and the group aggregates of every
 * run; with sort allowed and a group that has sort keys, sorts the runs and
 * recomputes once more. Nothing happens without rows or groups. */
RZROWS void rzGroupBreaksCompute(RZ_INSTANCE* instance, int32_t sort_allowed);
/* Closes the runs of the group and of every group after it at end
 * (exclusive): each group's aggregate list over [run start, end) into the
 * run's first row, and the values shared or copied into every other row of
 * the run. */
RZROWS void rzGroupAggrDistribute(RZ_INSTANCE* instance, RZ_GROUP* group, int32_t end);
/* 0 when the statement gives equal values for rows a and b; otherwise
 * negative when a sorts first, positive when b does (nulls first). A
 * statement of a kind without comparison always differs (-1). */
RZROWS int16_t rzGroupValueCompare(RZ_EVAL_CONTEXT* context, int32_t row_a, int32_t row_b,
                                   const RZ_STATEMENT* statement);
/* Reorders the primary buffer run by run by the groups' sort keys and
 * recomputes the breaks. */
RZROWS void rzGroupSort(RZ_INSTANCE* instance);
/* The group sort's comparison of two rows (RZ_ROW*); the parameter is an
 * RZ_EVAL_CONTEXT {instance, 0, row store}. -1, 0 or 1. */
KVEXPORT int KVAPI rzTableGroupSortCmp(void* context, void* a, void* b);
/* Sets or clears the repeated-value mark (RZ_OBJF_REPEAT_HIDDEN) of every
 * sparse object for row r of the primary buffer. */
RZROWS void rzSuppressRepeatCheck(RZ_INSTANCE* instance, int32_t row);

/* The order of two date-time values: a value without a date sorts before
 * one with a date, among them one without a time first; the sign of the
 * first differing field otherwise. *by_missing (when given) tells whether a
 * missing date on one side, or a missing time on one side of two values
 * without a date, decided. */
RZROWS int rzDateTimeOrder(const SH_TIME* a, const SH_TIME* b, int* by_missing);

#endif
