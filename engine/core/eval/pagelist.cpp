// The page record that holds a row: a binary search of the page table,
// whose records follow the rows in order.
#include "present/api/rzpresent.h"

extern "C" RZ_PAGE_RECORD* rzPageListFind(RZ_INSTANCE* instance, int32_t row) {
  if (!instance->pages) return nullptr;
  int32_t low = 0, high = instance->page_last;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    RZ_PAGE_RECORD* record = &instance->pages[mid];
    if (row < record->first_row)
      high = mid - 1;
    else if (row > record->last_row)
      low = mid + 1;
    else
      return record;
  }
  return nullptr;
}
