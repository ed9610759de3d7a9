// Heap sort of arrays of item pointers over positions 1 to n. Items that
// compare equal end up in the order the classic procedure gives them:
// callers rely on it.
#include "shgrwblk.h"

namespace {

// The sift goes on from j (1-based) to one of its children and then one of
// theirs: the slots two levels below j, and the items its grandchildren
// point to, are fetched into the cache ahead. This changes no comparison.
inline void prefetch_below(void** items, LONG n, LONG j) {
  LONG g = 2 * j;  // the first grandchild's slot is items[2j - 1]
  if (g + 2 >= n) return;
  __builtin_prefetch(&items[2 * g - 1]);
  for (LONG k = g - 1; k <= g + 2; ++k) __builtin_prefetch(items[k]);
}

// less(x, y) is comparison(x, y) < 0.
//
// While the heap is built each item sinks the classic way, comparing it
// with the larger child at every level. Once the largest items are taken
// off the top, the item put in the root's place comes from the bottom and
// nearly always sinks back to the bottom: the larger children are moved up
// along the whole path first (one comparison a level) and the item then
// climbs back from the bottom to its place (one comparison a level, rarely
// more than one or two). The larger children along the path do not grow as
// the path descends, so the item stops below exactly those that are larger
// than it, where the classic sift leaves it: the order is the same, equal
// items included, with about half the comparisons.
template <class Less>
void heap_sort(void** items, LONG n, Less less) {
  if (!items || n < 2) return;
  auto at = [items](LONG i) -> void*& { return items[i - 1]; };
  for (LONG l = n / 2; l >= 1; --l) {
    void* t = at(l);
    LONG i = l, j = l + l;
    while (j <= n) {
      prefetch_below(items, n, j);
      if (j < n && less(at(j), at(j + 1))) ++j;
      if (!less(t, at(j))) break;
      at(i) = at(j);
      i = j;
      j += j;
    }
    at(i) = t;
  }
  for (LONG ir = n - 1; ir >= 1; --ir) {
    void* t = at(ir + 1);
    at(ir + 1) = at(1);
    if (ir == 1) {
      at(1) = t;
      return;
    }
    LONG i = 1, j = 2;
    while (j <= ir) {
      prefetch_below(items, n, j);
      if (j < ir && less(at(j), at(j + 1))) ++j;
      at(i) = at(j);
      i = j;
      j += j;
    }
    while (i > 1 && !less(t, at(i / 2))) {
      at(i) = at(i / 2);
      i /= 2;
    }
    at(i) = t;
  }
}

}  // namespace

void KVAPI sh_heapsort(void** items, LONG count, SH_COMPARE_FN compare) {
  heap_sort(items, count, [compare](void* a, void* b) { return compare(a, b) < 0; });
}

void KVAPI sh_hugeheapsort(void** items, LONG count, SH_COMPARE_FN compare) { sh_heapsort(items, count, compare); }

void KVAPI sh_heapsort_param(void* param, void** items, LONG count, SH_COMPARE_PARAM_FN compare) {
  heap_sort(items, count, [param, compare](void* a, void* b) { return compare(param, a, b) < 0; });
}

void KVAPI sh_hugeheapsort_param(void* param, void** items, LONG count, SH_COMPARE_PARAM_FN compare) {
  sh_heapsort_param(param, items, count, compare);
}
