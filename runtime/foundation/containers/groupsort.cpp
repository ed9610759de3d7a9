// The grouping pass: items that belong together are brought next to each
// other without sorting, keeping the order in which groups first appear.
#include <string.h>

#include "shgrwblk.h"

void KVAPI sh_simplesort_param(void* param, void** items, LONG count, SH_COMPARE_PARAM_FN same) {
  if (!items || count < 4) return;
  const LONG last = count - 1;
  for (LONG i = 0; i < last; ++i) {
    if (same(param, items[i], items[i + 1]) == 0) continue;
    // Pull the members of item i's group that lie further on, searching
    // from the end, to directly behind it; k is not moved on after a pull
    // because the shift brought an untested item there.
    for (LONG k = last; k >= i + 2;) {
      if (same(param, items[i], items[k]) != 0) {
        --k;
        continue;
      }
      void* member = items[k];
      memmove(&items[i + 2], &items[i + 1], (size_t)(k - i - 1) * sizeof(void*));
      items[++i] = member;
    }
  }
}

void KVAPI sh_hugesimplesort_param(void* param, void** items, LONG count, SH_COMPARE_PARAM_FN same) {
  sh_simplesort_param(param, items, count, same);
}
