// Reads of cached aggregate results (RZX_AGGREF) and of running totals
// (RZX_CUMREF): the results array of the reference's range, then its entry.
#include "eval_local.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzresults.h"

namespace {

// The results array of a range: the table's, the page's, the object
// range's, or for a group level the one the evaluated row holds at the
// level of the control being evaluated (the row must be a primary row).
const RZ_AGGR_RESULTS* results_of(int16_t range, const RZ_EVAL_CONTEXT* context) {
  const RZ_ROW_STORE* store = context->store;
  switch (range) {
    case RZ_RANGE_ALL: return store ? store->aggrResults : nullptr;
    case RZ_RANGE_PAGE: return context->instance->page_aggr_results;
    case RZ_RANGE_OBJECT: return context->instance->object_aggr_results;
  }
  if (range < 0 || !store || context->row < 0 || context->row >= store->primaryCount) return nullptr;
  // A level record holds one pointer per group level of its row shape. A
  // sharing control's level lies past its own store's level count, which
  // only the owner's store keeps.
  if (range >= store->rowShape.groupLevels || store->levelIndex < 0) return nullptr;
  RZ_ROW_LEVEL* const* levels = rzRowTrailer(store->primaryRows[context->row])->levels;
  const RZ_ROW_LEVEL* level = levels ? levels[store->levelIndex] : nullptr;
  return level ? level->aggregates[range] : nullptr;
}

// The entry the reference names, null for a missing array or entry.
const void* entry_of(const void* node, const RZ_EVAL_CONTEXT* context) {
  const auto* ref = static_cast<const RZ_AGGR_REF*>(node);
  const RZ_AGGR_RESULTS* results = results_of(static_cast<int16_t>(ref->range), context);
  if (!results || ref->index >= static_cast<uint16_t>(results->count < 0 ? 0 : results->count)) return nullptr;
  return results->entry[ref->index];
}

// The entry of a cached result: results whose recomputation was deferred
// while redraw was off are computed first.
const void* result_of(const void* node, const RZ_EVAL_CONTEXT* context) {
  if (RZ_INSTANCE* in = context->instance; in && (in->state1 & RZ_SF1_AGGR_PENDING)) rzAggrRecalcNow(in);
  return entry_of(node, context);
}

}  // namespace

double rzAggrRefNumber(const void* node, const RZ_EVAL_CONTEXT* context) {
  const void* value = result_of(node, context);
  return value ? *static_cast<const double*>(value) : RZ_NULL_NUMBER;
}

SH_TIME* rzAggrRefDateTime(SH_TIME* result, const void* node, const RZ_EVAL_CONTEXT* context) {
  if (const void* value = result_of(node, context)) *result = *static_cast<const SH_TIME*>(value);
  return result;
}

RZ_COUNTED_TEXT* rzAggrRefString(const void* node, const RZ_EVAL_CONTEXT* context) {
  return rzCountedTextRetain(static_cast<RZ_COUNTED_TEXT*>(const_cast<void*>(result_of(node, context))));
}

double rzCumRefNumber(const void* node, const RZ_EVAL_CONTEXT* context) {
  const auto* totals = static_cast<const RZ_CUMSUM_ARRAY*>(entry_of(node, context));
  if (!totals || !totals->totals || context->row < totals->first || context->row >= totals->end)
    return RZ_NULL_NUMBER;
  return totals->totals[context->row - totals->first];
}
