// The aggregate functions that scan a range once: sum, avg, count, the
// spreads, first, last, max, min and the running totals.
#include <math.h>
#include <string.h>

#include "aggr_local.h"
#include "kvcrt.h"
#include "rows/api/rzgroups.h"

namespace rzaggr {

namespace {

// The value comes from the row the context stands on, so context->row must be set before the call.
double number_at(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node) { return rzEvalNumber(node->value, context); }

SH_TIME time_at(RZ_EVAL_CONTEXT* context, const void* expression) {
  // Starting from the null time means fields the evaluation leaves untouched read as null, not as
  // uninitialised memory.
  SH_TIME t = null_time();
  rzEvalDateTime(&t, expression, context);
  return t;
}

// The non-null numbers of the range: their count, sum and sum of squares.
struct Moments {
  double n = 0, s = 0, q = 0;
};

// Sum, avg and the spreads share this one pass. Null rows add to none of the three fields: 2,
// null, 4 gives n = 2, s = 6, q = 20.
Moments moments(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end) {
  Moments m;
  scan(context, node, first, end, [&](int32_t) {
    const double v = number_at(context, node);
    if (v != RZ_NULL_NUMBER) {
      m.n += 1;
      m.s += v;
      m.q += v * v;
    }
    return true;
  });
  return m;
}

enum class Pick { First, Last, Max, Min };

Pick pick_of(uint16_t opcode) {
  if (opcode >= RZX_FIRST_NUM && opcode <= RZX_FIRST_TIME) return Pick::First;
  if (opcode >= RZX_LAST_NUM && opcode <= RZX_LAST_TIME) return Pick::Last;
  if (opcode >= RZX_MAX_NUM && opcode <= RZX_MAX_TIME) return Pick::Max;
  // Min is also the answer for an opcode outside the three ranges above.
  return Pick::Min;
}

// The value type of a first, last, max or min opcode: its offset from the
// number form (number, text, date, time).
int variant_of(uint16_t opcode) {
  const uint16_t bases[] = {RZX_FIRST_NUM, RZX_LAST_NUM, RZX_MAX_NUM, RZX_MIN_NUM};
  // This relies on the four forms of a function having consecutive opcodes: RZX_MAX_NUM + 1 gives
  // 1, the text form.
  for (uint16_t base : bases)
    if (opcode >= base && opcode <= base + 3) return opcode - base;
  return 0;
}

// Whether a replaces the best value so far: strictly greater for max,
// strictly less for min.
bool better(Pick pick, int order) { return pick == Pick::Max ? order > 0 : order < 0; }

}  // namespace

double rzAggrSum(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end) {
  // A range without a non-null number sums to 0, whereas its average is null.
  return moments(context, node, first, end).s;
}

double rzAggrAvg(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end) {
  const Moments m = moments(context, node, first, end);
  return m.n == 0 ? RZ_NULL_NUMBER : m.s / m.n;
}

double rzAggrCount(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end) {
  double n = 0;
  scan(context, node, first, end, [&](int32_t) {
    switch (node->opcode) {
      case RZX_COUNT_STR: {
        // Only the text's existence matters, so an empty but non-null text counts, and the text is
        // released within the same row.
        RZ_COUNTED_TEXT* t = rzEvalString(node->value, context);
        if (t) n += 1;
        rzCountedTextRelease(context->instance, t);
        break;
      }
      case RZX_COUNT_DATE: n += has_date(time_at(context, node->value)) ? 1 : 0; break;
      case RZX_COUNT_TIME: n += has_time(time_at(context, node->value)) ? 1 : 0; break;
      default: n += number_at(context, node) != RZ_NULL_NUMBER ? 1 : 0; break;
    }
    return true;
  });
  return n;
}

double rzAggrSpread(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end) {
  const Moments m = moments(context, node, first, end);
  if (m.n == 0) return RZ_NULL_NUMBER;
  // One value has no spread; returning here also keeps the sample divisor (n - 1) * n from being
  // zero.
  if (m.n == 1) return 0.0;
  const bool sample = node->opcode == RZX_STDEV || node->opcode == RZX_VAR;
  // For 2 and 4, the numerator is 2 * 20 - 6 * 6 = 4; the sample variance is 4 / 2 = 2 and the
  // population variance 4 / 4 = 1.
  const double v = (m.n * m.q - m.s * m.s) / (sample ? (m.n - 1) * m.n : m.n * m.n);
  if (node->opcode == RZX_VAR || node->opcode == RZX_VARP) return v;
  // Rounding can leave v slightly below zero for nearly equal values, and sqrt would then give
  // NaN.
  return v > 0 ? sqrt(v) : 0.0;
}

Value rzAggrPick(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end) {
  const Pick pick = pick_of(node->opcode);
  const int variant = variant_of(node->opcode);
  Value best;
  bool found = false;
  // Last scans from the end down: the first non-null value found wins.
  auto consider = [&](int32_t) {
    switch (variant) {
      case 1: {
        RZ_COUNTED_TEXT* t = rzEvalString(node->value, context);
        if (!t) return true;
        // found is tested first because best.text has nothing to compare until a text is kept. On
        // a tie the earlier text stays.
        if (!found || better(pick, _mbscmp(reinterpret_cast<const unsigned char*>(t->text),
                                           reinterpret_cast<const unsigned char*>(best.text->text)))) {
          rzCountedTextRelease(context->instance, best.text);
          // best takes over the evaluated text without a copy; the caller receives it and must
          // release it.
          best.text = t;
          found = true;
        } else {
          rzCountedTextRelease(context->instance, t);
        }
        break;
      }
      case 2:
      case 3: {
        const SH_TIME t = time_at(context, node->value);
        if (variant == 2 ? !has_date(t) : !has_time(t)) return true;
        const int order = !found ? 0 : variant == 2 ? rzCompareDateTime(&t, &best.time) : rzCompareTime(&t, &best.time);
        if (!found || better(pick, order)) best.time = t;
        found = true;
        break;
      }
      default: {
        const double v = number_at(context, node);
        // A null never ends the search: first over null, 7, 9 passes the null and returns 7.
        if (v == RZ_NULL_NUMBER) return true;
        if (!found || better(pick, v > best.number ? 1 : v < best.number ? -1 : 0)) best.number = v;
        found = true;
        break;
      }
    }
    // First and last stop at their value.
    return !(found && (pick == Pick::First || pick == Pick::Last));
  };
  if (pick != Pick::Last) {
    scan(context, node, first, end, consider);
    return best;
  }
  RZ_AGGR_DISTINCT distinct;
  rzAggrDistinctBegin(&distinct, context, node, first, end);
  for (int32_t r = end - 1; r >= first; --r) {
    // The bounds test must precede deleted(), since the range may reach beyond the stored rows.
    if (r < 0 || r >= context->store->primaryCount || deleted(context->store, r)) continue;
    // The distinct test evaluates its expressions on the context's row, so the row is set before
    // it.
    context->row = r;
    if (!rzAggrDistinctTest(&distinct)) continue;
    // Leaving by break, not return, lets rzAggrDistinctEnd free the keys.
    if (!consider(r)) break;
  }
  rzAggrDistinctEnd(&distinct);
  return best;
}

void rzAggrCumSum(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end,
                  RZ_AGGR_RESULTS* results, int16_t index) {
  RZ_INSTANCE* in = context->instance;
  auto* totals = static_cast<RZ_CUMSUM_ARRAY*>(results->entry[index]);
  // An array made for the same range is refilled in place; another range needs a new one.
  if (!totals || totals->first != first || totals->end != end) {
    rzAggrEntryRelease(in, node, totals);
    // Cleared before allocating, so a failed allocation leaves a null entry, not a pointer to the
    // released array.
    results->entry[index] = nullptr;
    const int32_t n = end > first ? end - first : 0;
    totals = static_cast<RZ_CUMSUM_ARRAY*>(
        kvstg_alc(in->pool, static_cast<DWORD>(sizeof(RZ_CUMSUM_ARRAY) + sizeof(double) * n), in->sub));
    if (!totals) return;
    totals->first = first;
    totals->end = end;
    totals->references = 1;
    // The totals lie in the same block, right behind the header, so one free releases both.
    totals->totals = reinterpret_cast<double*>(totals + 1);
    results->entry[index] = totals;
  }
  double running = 0.0;
  int32_t next = first;
  // Rows left out by the scan (deleted, dropped by the distinct filter)
  // show the running total unchanged.
  scan(context, node, first, end, [&](int32_t r) {
    // Fills the gap before row r, which needs rows in ascending order. With first = 10 and values
    // 5, a deleted row, 2, null, the totals are 5, 5, 7, 7.
    for (; next < r; ++next) totals->totals[next - first] = running;
    const double v = number_at(context, node);
    if (v != RZ_NULL_NUMBER) running += v;
    totals->totals[r - first] = running;
    next = r + 1;
    return true;
  });
  // Rows after the last one scanned get the final total; if none was scanned, all get 0.
  for (; next < end; ++next) totals->totals[next - first] = running;
}

}  // namespace rzaggr
