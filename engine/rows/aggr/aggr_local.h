// The aggregate functions of one range and the row scan they share.
#ifndef KV_ROWS_AGGR_LOCAL_H
#define KV_ROWS_AGGR_LOCAL_H

#include <stdint.h>

#include "core/api/rzexpr.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzrowstore.h"

namespace rzaggr {

inline bool deleted(const RZ_ROW_STORE* store, int32_t row) {
  return (rzRowTrailer(store->primaryRows[row])->status & RZ_ROW_DELETED) != 0;
}

inline SH_TIME null_time() { return SH_TIME{0, SH_NO_DATE, 0, 0, SH_NO_TIME, 0, 0, 0}; }
inline bool has_date(const SH_TIME& t) { return t.year != SH_NO_DATE; }
inline bool has_time(const SH_TIME& t) { return t.hour != SH_NO_TIME; }

// Visits the rows [first, end) that take part (not deleted, kept by the
// distinct filter) in order, with the context's row set to each; the
// visit returns false to stop.
template <typename F>
void scan(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end, F visit) {
  RZ_AGGR_DISTINCT distinct;
  rzAggrDistinctBegin(&distinct, context, node, first, end);
  for (int32_t r = first; r < end; ++r) {
    if (r < 0 || r >= context->store->primaryCount || deleted(context->store, r)) continue;
    context->row = r;
    if (!rzAggrDistinctTest(&distinct)) continue;
    if (!visit(r)) break;
  }
  rzAggrDistinctEnd(&distinct);
}

// What one aggregate gives: a number, a date-time or a text (one
// reference the caller's), by the opcode's result kind.
struct Value {
  double number = RZ_NULL_NUMBER;
  SH_TIME time = null_time();
  RZ_COUNTED_TEXT* text = nullptr;
};

// The functions of the opcode table over rows [first, end).
double rzAggrSum(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end);
double rzAggrAvg(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end);
double rzAggrCount(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end);
// stdev, stdevp, var and varp by the opcode.
double rzAggrSpread(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end);
// first, last, max and min of every value type by the opcode.
Value rzAggrPick(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end);
double rzAggrMedian(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end);
double rzAggrMode(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end);
// large and small of every value type by the opcode.
Value rzAggrLargeSmall(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end);
// The running totals into entry index of the results array.
void rzAggrCumSum(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end,
                  RZ_AGGR_RESULTS* results, int16_t index);

}  // namespace rzaggr

#endif
