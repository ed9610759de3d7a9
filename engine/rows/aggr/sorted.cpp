// The sorted values of an order expression over a range and the functions
// built on them: median, mode, large and small.
#include <math.h>
#include <windows.h>

#include "aggr_local.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzsort.h"

namespace {

// Computes median, mode and the n-th largest or smallest value by sorting one fixed-size entry per
// row of a range and reading positions out of the result. The sort moves pointers, not entries,
// and null entries gather at the front, so callers working from the low end start at the first
// non-null index while large counts back from the end. The list's header, pointer array and
// storage come from the instance's pool, and whoever receives the list must hand it to the
// matching free.
uint32_t entry_size(uint16_t type) {
  switch (type) {
    case 0: return sizeof(RZ_AGGR_SORTED_TEXT);
    case 1: return sizeof(RZ_AGGR_SORTED_NUMBER);
    case 5:
    case 6: return sizeof(RZ_AGGR_SORTED_TIME);
    default: return 0;
  }
}

// Type 5 is judged by its time part alone, any other type by its date part alone.
bool time_missing(const SH_TIME& t, uint16_t type) {
  return type == 5 ? !rzaggr::has_time(t) : !rzaggr::has_date(t);
}

bool entry_null(const void* entry, uint16_t type) {
  switch (type) {
    case 0: return static_cast<const RZ_AGGR_SORTED_TEXT*>(entry)->text == nullptr;
    case 1: return static_cast<const RZ_AGGR_SORTED_NUMBER*>(entry)->number == RZ_NULL_NUMBER;
    default: return time_missing(static_cast<const RZ_AGGR_SORTED_TIME*>(entry)->time, type);
  }
}

// Works for any entry type because the row is the first member of each entry struct.
int32_t entry_row(const void* entry) { return *static_cast<const int32_t*>(entry); }

double number_of(const RZ_AGGR_SORTED* sorted, int32_t i) {
  return static_cast<const RZ_AGGR_SORTED_NUMBER*>(sorted->entries[i])->number;
}

// The mean of two numbers without overflow: two null numbers give null.
double mean(double a, double b) { return a / 2 + b / 2; }

}  // namespace

extern "C" RZ_AGGR_SORTED* rzAggrSortedValues(RZ_EVAL_CONTEXT* context, const void* order, const RZ_AGGR_NODE* node,
                                              int32_t first, int32_t end) {
  RZ_ROW_STORE* store = context->store;
  if (!store || store->primaryCount == 0) return nullptr;
  const uint16_t type = rzExprResultType(order);
  const uint32_t size = entry_size(type);
  if (size == 0) return nullptr;
  if (first < 0) first = 0;
  if (end > store->primaryCount) end = store->primaryCount;
  // An empty or inverted range gives a list with count 0, not null. With 10 rows, -2 to 50 is
  // clamped to 0 to 10 and count 10.
  const int32_t count = end > first ? end - first : 0;
  RZ_INSTANCE* in = context->instance;
  auto* sorted = static_cast<RZ_AGGR_SORTED*>(kvstg_alc(in->pool, sizeof(RZ_AGGR_SORTED), in->sub));
  if (!sorted) return nullptr;
  sorted->count = count;
  sorted->descending = 0;
  sorted->value_type = type;
  // At least one slot is requested, so an empty range never asks the pool for zero bytes.
  sorted->entries = static_cast<void**>(kvstg_alc(in->pool, static_cast<DWORD>(sizeof(void*) * (count ? count : 1)), in->sub));
  sorted->storage = kvstg_alc(in->pool, static_cast<DWORD>(size * (count ? count : 1)), in->sub);
  if (!sorted->entries || !sorted->storage) {
    // The entries are not filled yet, so the count is zeroed to keep the free from walking them
    // for texts.
    sorted->count = 0;
    rzAggrSortedValuesFree(context, sorted);
    return nullptr;
  }
  auto* bytes = static_cast<unsigned char*>(sorted->storage);
  for (int32_t i = 0; i < count; ++i) {
    // Entries lie back to back: a number entry takes 12 bytes, so entry 3 starts at byte 36.
    void* entry = bytes + static_cast<size_t>(size) * i;
    sorted->entries[i] = entry;
    *static_cast<int32_t*>(entry) = first + i;
    // Each value must be set here: rows the scan skips are sorted too, and the free releases the
    // text of every text entry.
    switch (type) {
      case 0: static_cast<RZ_AGGR_SORTED_TEXT*>(entry)->text = nullptr; break;
      case 1: static_cast<RZ_AGGR_SORTED_NUMBER*>(entry)->number = RZ_NULL_NUMBER; break;
      default: static_cast<RZ_AGGR_SORTED_TIME*>(entry)->time = rzaggr::null_time(); break;
    }
  }
  // The rows that take part get their values; the others keep the null.
  rzaggr::scan(context, node, first, end, [&](int32_t r) {
    // Entry and row still correspond only because sorting comes later: with first 5, row 7 is
    // entry 2.
    void* entry = sorted->entries[r - first];
    switch (type) {
      case 0: static_cast<RZ_AGGR_SORTED_TEXT*>(entry)->text = rzEvalString(order, context); break;
      case 1: static_cast<RZ_AGGR_SORTED_NUMBER*>(entry)->number = rzEvalNumber(order, context); break;
      default: rzEvalDateTime(&static_cast<RZ_AGGR_SORTED_TIME*>(entry)->time, order, context); break;
    }
    return true;
  });
  // The comparator gets the list itself as its header, so value_type and descending must be set
  // before this call.
  rzSortPointers(sorted, sorted->entries, count, store->primaryCount, rzTableAggrSortCmp);
  return sorted;
}

extern "C" void rzAggrSortedValuesFree(RZ_EVAL_CONTEXT* context, RZ_AGGR_SORTED* sorted) {
  if (!sorted) return;
  RZ_INSTANCE* in = context->instance;
  // Only text entries hold references, and these are released before the storage they are read
  // from.
  if (sorted->value_type == 0)
    for (int32_t i = 0; i < sorted->count; ++i)
      rzCountedTextRelease(in, static_cast<RZ_AGGR_SORTED_TEXT*>(sorted->entries[i])->text);
  kvstg_fee(in->pool, sorted->storage);
  kvstg_fee(in->pool, sorted->entries);
  kvstg_fee(in->pool, sorted);
}

// Index 0 may mean a value at the front or no value at all, so callers that care must test the
// entry itself.
extern "C" int32_t rzAggrFirstNonNullIndex(RZ_EVAL_CONTEXT*, const RZ_AGGR_SORTED* sorted) {
  for (int32_t i = 0; i < sorted->count; ++i)
    if (!entry_null(sorted->entries[i], sorted->value_type)) return i;
  return 0;
}

KVEXPORT int KVAPI rzTableAggrSortCmp(void* header, void* a, void* b) {
  const auto* sorted = static_cast<const RZ_AGGR_SORTED*>(header);
  int order = 0;
  bool by_null = false;
  switch (sorted->value_type) {
    case 0: {
      const RZ_COUNTED_TEXT* x = static_cast<const RZ_AGGR_SORTED_TEXT*>(a)->text;
      const RZ_COUNTED_TEXT* y = static_cast<const RZ_AGGR_SORTED_TEXT*>(b)->text;
      // True when exactly one side is null; two nulls compare equal.
      by_null = !x != !y;
      // lstrcmpA compares by the user's locale, not by byte values.
      order = !x || !y ? (!x ? (y ? -1 : 0) : 1) : lstrcmpA(x->text, y->text);
      break;
    }
    case 1: {
      const double x = static_cast<const RZ_AGGR_SORTED_NUMBER*>(a)->number;
      const double y = static_cast<const RZ_AGGR_SORTED_NUMBER*>(b)->number;
      const bool xn = x == RZ_NULL_NUMBER, yn = y == RZ_NULL_NUMBER;
      by_null = xn != yn;
      order = xn || yn ? (xn ? (yn ? 0 : -1) : 1) : x < y ? -1 : x > y ? 1 : 0;
      break;
    }
    case 5:
    case 6: {
      int missing = 0;
      order = rzDateTimeOrder(&static_cast<const RZ_AGGR_SORTED_TIME*>(a)->time,
                              &static_cast<const RZ_AGGR_SORTED_TIME*>(b)->time, &missing);
      by_null = missing != 0;
      break;
    }
    default: return 0;
  }
  order = order < 0 ? -1 : order > 0 ? 1 : 0;
  // Descending flips only pairs without a lone null, so nulls stay at the front in both
  // directions.
  return sorted->descending && !by_null ? -order : order;
}

namespace rzaggr {

namespace {

// The aggregate's own values sorted, for median and mode: null for an
// empty range and for values that are not numbers.
RZ_AGGR_SORTED* sorted_numbers(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end) {
  RZ_AGGR_SORTED* sorted = rzAggrSortedValues(context, node->value, node, first, end);
  if (sorted && sorted->value_type == 1 && sorted->count > 0) return sorted;
  // Also reached with a null list, which the free accepts; callers have nothing to release when
  // they get null.
  rzAggrSortedValuesFree(context, sorted);
  return nullptr;
}

}  // namespace

double rzAggrMedian(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end) {
  RZ_AGGR_SORTED* sorted = sorted_numbers(context, node, first, end);
  if (!sorted) return RZ_NULL_NUMBER;
  const int32_t f = rzAggrFirstNonNullIndex(context, sorted);
  // Non-null values fill f to count - 1. With count 7 and f 2, k is 5 and the median is entry 4;
  // with f 3, k is 4 and entries 4 and 5 are averaged. If all are null, f is 0 and the result
  // comes out null.
  const int32_t k = sorted->count - f;
  double result;
  if (k > 1 && k % 2 == 1)
    result = number_of(sorted, f + k / 2);
  else if (k > 1)
    result = mean(number_of(sorted, f + k / 2), number_of(sorted, f + k / 2 - 1));
  else
    result = number_of(sorted, f);
  rzAggrSortedValuesFree(context, sorted);
  return result;
}

double rzAggrMode(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end) {
  RZ_AGGR_SORTED* sorted = sorted_numbers(context, node, first, end);
  if (!sorted) return RZ_NULL_NUMBER;
  const int32_t f = rzAggrFirstNonNullIndex(context, sorted);
  double result = RZ_NULL_NUMBER;
  // Index 0 is also returned when all values are null; the run of nulls must not win as the mode.
  if (number_of(sorted, f) != RZ_NULL_NUMBER) {
    int32_t best_length = 0;
    double best = RZ_NULL_NUMBER;
    // Equal values are adjacent after sorting, so each pass consumes one whole run.
    for (int32_t i = f; i < sorted->count;) {
      int32_t j = i + 1;
      while (j < sorted->count && number_of(sorted, j) == number_of(sorted, i)) ++j;
      // Only a strictly longer run replaces the best: ties keep the
      // smallest value.
      if (j - i > best_length) {
        best_length = j - i;
        best = number_of(sorted, i);
      }
      i = j;
    }
    // A value must occur at least twice: 1, 2, 3 gives null, while 3, 5, 5, 7, 7 gives 5.
    if (best_length >= 2) result = best;
  }
  rzAggrSortedValuesFree(context, sorted);
  return result;
}

// Ranks rows by the order expression, then evaluates the value expression on the chosen row, so
// the two may differ in type. It moves context->row and does not restore it.
Value rzAggrLargeSmall(RZ_EVAL_CONTEXT* context, const RZ_AGGR_NODE* node, int32_t first, int32_t end) {
  Value result;
  if (!context->store || context->store->primaryCount == 0) return result;
  // The rank is evaluated once, on the first row of the range.
  context->row = first;
  const double rank = rzEvalNumber(node->rank, context);
  // NaN needs its own test because it would pass both comparisons of the range check below.
  if (rank == RZ_NULL_NUMBER || isnan(rank)) return result;
  const double n = trunc(rank);
  // Fractions are cut, so 2.9 ranks as 2 and 0.5 is rejected. The upper bound also keeps the cast
  // to int32_t in range.
  if (n < 1 || n > static_cast<double>(end - first)) return result;
  RZ_AGGR_SORTED* sorted = rzAggrSortedValues(context, node->order, node, first, end);
  if (!sorted) return result;
  const bool large = node->opcode >= RZX_LARGE_NUM && node->opcode <= RZX_LARGE_TIME;
  const int32_t rank_n = static_cast<int32_t>(n);
  // With 10 entries of which 3 are null, large with rank 1 takes entry 9 and small with rank 1
  // takes entry 3; small with rank 8 gives 10 and is rejected below.
  const int32_t index = large ? sorted->count - rank_n : rank_n + rzAggrFirstNonNullIndex(context, sorted) - 1;
  if (index < 0 || index >= sorted->count) {
    rzAggrSortedValuesFree(context, sorted);
    return result;
  }
  // The row is read out before the free, since the entry lives in the list's storage.
  context->row = entry_row(sorted->entries[index]);
  rzAggrSortedValuesFree(context, sorted);
  switch (rzAggrResultKind(node->opcode)) {
    case RZ_AGGR_TEXT: result.text = rzEvalString(node->value, context); break;
    case RZ_AGGR_DATETIME: rzEvalDateTime(&result.time, node->value, context); break;
    default: result.number = rzEvalNumber(node->value, context); break;
  }
  return result;
}

}  // namespace rzaggr
