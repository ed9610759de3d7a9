// Heap sort of arrays of item pointers over positions 1 to n; the procedure
// is that of shheapsort.h.
#include "shgrwblk.h"
#include "shheapsort.h"

namespace {

// less(x, y) is comparison(x, y) < 0; the items a comparison reads are
// those the pointers point to.
template <class Less>
void heap_sort(void** items, LONG n, Less less) {
  sh_heap_sort_values(items, n, less, [](void* item) { __builtin_prefetch(item); });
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
