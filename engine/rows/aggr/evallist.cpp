// Evaluating an aggregate list over a range into its results array, and
// the entries of such arrays: what each holds and how it is released.
#include <string.h>

#include "aggr_local.h"
#include "core/api/rzobjects.h"

extern "C" RZ_AGGR_RESULT_KIND rzAggrResultKind(uint16_t opcode) {
  if (opcode == RZX_CUMSUM) return RZ_AGGR_CUMULATIVE;
  if (opcode >= RZ_EXPR_OPCODE_COUNT || rzOpcodeInfo[opcode].family != RZ_EXPR_FAMILY_AGGREGATE) return RZ_AGGR_NOT_AN_ENTRY;
  switch (rzOpcodeInfo[opcode].result) {
    case 0: return RZ_AGGR_TEXT;
    case 1: return RZ_AGGR_NUMBER;
    case 5:
    case 6: return RZ_AGGR_DATETIME;
    default: return RZ_AGGR_NOT_AN_ENTRY;
  }
}

extern "C" void rzAggrEntryRelease(RZ_INSTANCE* instance, const void* node, void* entry) {
  if (!entry) return;
  switch (node ? rzAggrResultKind(*static_cast<const uint16_t*>(node)) : RZ_AGGR_NOT_AN_ENTRY) {
    case RZ_AGGR_TEXT: rzCountedTextRelease(instance, static_cast<RZ_COUNTED_TEXT*>(entry)); return;
    case RZ_AGGR_CUMULATIVE: {
      auto* totals = static_cast<RZ_CUMSUM_ARRAY*>(entry);
      if (totals->references > 0 && --totals->references > 0) return;
      kvstg_fee(instance->pool, totals);
      return;
    }
    case RZ_AGGR_NUMBER:
    case RZ_AGGR_DATETIME: kvstg_fee(instance->pool, entry); return;
    default: return;  // an entry no list evaluates is not the array's
  }
}

extern "C" void rzAggrResultsFree(RZ_INSTANCE* instance, const RZ_AGGR_LIST* list, RZ_AGGR_RESULTS* results) {
  if (!results) return;
  for (int16_t i = 0; i < results->count; ++i)
    rzAggrEntryRelease(instance, list && i < list->count ? list->entries[i] : nullptr, results->entry[i]);
  kvstg_fee(instance->pool, results);
}

extern "C" RZ_AGGR_RESULTS* rzAggrResultsNew(RZ_INSTANCE* instance, int16_t count) {
  const DWORD size = static_cast<DWORD>(offsetof(RZ_AGGR_RESULTS, entry) + sizeof(void*) * (count > 0 ? count : 1));
  auto* results = static_cast<RZ_AGGR_RESULTS*>(kvstg_alc(instance->pool, size, instance->sub));
  if (!results) return nullptr;
  memset(results, 0, size);
  results->count = count;
  return results;
}

namespace {

using rzaggr::Value;

// The value of one aggregate that gives a number, a date-time or a text.
Value evaluate(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end) {
  Value v;
  switch (node->opcode) {
    case RZX_SUM: v.number = rzaggr::rzAggrSum(context, node, first, end); break;
    case RZX_AVG: v.number = rzaggr::rzAggrAvg(context, node, first, end); break;
    case RZX_COUNT_NUM:
    case RZX_COUNT_STR:
    case RZX_COUNT_DATE:
    case RZX_COUNT_TIME: v.number = rzaggr::rzAggrCount(context, node, first, end); break;
    case RZX_STDEV:
    case RZX_STDEVP:
    case RZX_VAR:
    case RZX_VARP: v.number = rzaggr::rzAggrSpread(context, node, first, end); break;
    case RZX_MEDIAN: v.number = rzaggr::rzAggrMedian(context, node, first, end); break;
    case RZX_MODE: v.number = rzaggr::rzAggrMode(context, node, first, end); break;
    default:
      if (node->opcode >= RZX_LARGE_NUM && node->opcode <= RZX_SMALL_TIME)
        v = rzaggr::rzAggrLargeSmall(context, node, first, end);
      else
        v = rzaggr::rzAggrPick(context, node, first, end);
      break;
  }
  return v;
}

// Computes entry i of the results by its aggregate.
void compute_entry(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, RZ_AGGR_RESULTS* results, int16_t i,
                   int32_t first, int32_t end) {
  RZ_INSTANCE* in = context->instance;
  const RZ_AGGR_RESULT_KIND kind = rzAggrResultKind(node->opcode);
  if (kind == RZ_AGGR_NOT_AN_ENTRY) return;
  if (kind == RZ_AGGR_CUMULATIVE) {
    rzaggr::rzAggrCumSum(context, node, first, end, results, i);
    return;
  }
  Value v = evaluate(context, node, first, end);
  if (kind == RZ_AGGR_TEXT) {
    rzCountedTextRelease(in, static_cast<RZ_COUNTED_TEXT*>(results->entry[i]));
    results->entry[i] = v.text;
    return;
  }
  const DWORD size = kind == RZ_AGGR_NUMBER ? sizeof(double) : sizeof(SH_TIME);
  if (!results->entry[i]) results->entry[i] = kvstg_alc(in->pool, size, in->sub);
  if (!results->entry[i]) return;
  if (kind == RZ_AGGR_NUMBER)
    *static_cast<double*>(results->entry[i]) = v.number;
  else
    *static_cast<SH_TIME*>(results->entry[i]) = v.time;
}

}  // namespace

extern "C" RZ_AGGR_RESULTS* rzAggrEvalList(RZ_EVAL_CONTEXT* context, const RZ_AGGR_LIST* list,
                                          RZ_AGGR_RESULTS* results, int32_t first, int32_t end) {
  if (!list) return results;
  RZ_INSTANCE* in = context->instance;
  if (!results || results->count != list->count) {
    // An array of another count was made for a list that is gone: what
    // its entries hold is unknown, so only the array is freed and the
    // entries are left to the pool.
    rzAggrResultsFree(in, nullptr, results);
    results = rzAggrResultsNew(in, list->count);
    if (!results) return nullptr;
  }
  for (int16_t i = 0; i < list->count; ++i)
    if (list->entries[i]) compute_entry(context, static_cast<const RZ_AGGR_NODE*>(list->entries[i]), results, i, first, end);
  return results;
}

namespace {

// The object's slice [before, after) of the object-range list, as binding
// noted it in the object's record; false for an object without one.
bool object_slice(const RZ_OBJECT* object, uint32_t* before, uint32_t* after) {
  uint32_t offset;
  switch (object->kind) {
    case RZ_OBJ_GRAPH: offset = RZ_NOTED_OFFSET_GRAPH; break;
    case RZ_OBJ_OLE: offset = RZ_NOTED_OFFSET_OLE; break;
    default:
      // UNFINISHED: a crosstab's slice is evaluated once its record notes
      // the object range's aggregate counts around its values list.
      return false;
  }
  const auto* noted = reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(object) + offset);
  *before = noted[0];
  *after = noted[1];
  return true;
}

}  // namespace

extern "C" void rzAggrEvalRange(RZ_INSTANCE* in, RZ_OBJECT* object, int32_t first, int32_t end) {
  const RZ_AGGR_LIST* list = in->object_aggr_list;
  uint32_t before = 0, after = 0;
  if (!list || !object || !in->row_store) return;
  if (object->kind != RZ_OBJ_GRAPH && object->kind != RZ_OBJ_CROSSTAB && object->kind != RZ_OBJ_OLE) return;
  if (!object_slice(object, &before, &after)) return;
  RZ_AGGR_RESULTS* results = in->object_aggr_results;
  if (!results || results->count != list->count) {
    rzAggrResultsFree(in, nullptr, results);
    in->object_aggr_results = results = rzAggrResultsNew(in, list->count);
    if (!results) return;
  }
  RZ_EVAL_CONTEXT context{in, first, in->row_store};
  for (uint32_t i = before; i < after && i < static_cast<uint32_t>(list->count); ++i)
    if (list->entries[i])
      compute_entry(&context, static_cast<const RZ_AGGR_NODE*>(list->entries[i]), results, static_cast<int16_t>(i),
                    first, end);
}
