/* The heap sort behind sh_heapsort and its forms, for C++ callers that sort
 * arrays of values in place rather than of pointers: the same procedure, so
 * items that compare equal end up in the same order (that of the classic
 * procedure over positions 1 to n, which callers rely on). */
#ifndef KV_SHHEAPSORT_H
#define KV_SHHEAPSORT_H

#ifdef __cplusplus

#include "windef.h"

/* Sorts n items ascending by less(x, y) (x sorts before y). touch(item) may
 * fetch what a comparison of the item reads into the cache ahead of time; it
 * changes no comparison.
 *
 * While the heap is built each item sinks the classic way, comparing it with
 * the larger child at every level. Once the largest items are taken off the
 * top, the item put in the root's place comes from the bottom and nearly
 * always sinks back to the bottom: the larger children are moved up along
 * the whole path first (one comparison a level) and the item then climbs
 * back from the bottom to its place (one comparison a level, rarely more than
 * one or two). The larger children along the path do not grow as the path
 * descends, so the item stops below exactly those that are larger than it,
 * where the classic sift leaves it: the order is the same, equal items
 * included, with about half the comparisons. */
template <class T, class Less, class Touch>
void sh_heap_sort_values(T* items, LONG n, Less less, Touch touch) {
  if (!items || n < 2) return;
  auto at = [items](LONG i) -> T& { return items[i - 1]; };
  // The sift goes on from j (1-based) to one of its children and then one
  // of theirs: the slots two levels below j, and what its grandchildren
  // compare, are fetched ahead.
  auto prefetch_below = [items, n, &touch](LONG j) {
    LONG g = 2 * j;  // the first grandchild's slot is items[2j - 1]
    if (g + 2 >= n) return;
    __builtin_prefetch(&items[2 * g - 1]);
    for (LONG k = g - 1; k <= g + 2; ++k) touch(items[k]);
  };
  for (LONG l = n / 2; l >= 1; --l) {
    T t = at(l);
    LONG i = l, j = l + l;
    while (j <= n) {
      prefetch_below(j);
      if (j < n && less(at(j), at(j + 1))) ++j;
      if (!less(t, at(j))) break;
      at(i) = at(j);
      i = j;
      j += j;
    }
    at(i) = t;
  }
  for (LONG ir = n - 1; ir >= 1; --ir) {
    T t = at(ir + 1);
    at(ir + 1) = at(1);
    if (ir == 1) {
      at(1) = t;
      return;
    }
    LONG i = 1, j = 2;
    while (j <= ir) {
      prefetch_below(j);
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

#endif

#endif
