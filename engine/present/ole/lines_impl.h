// The walk over a transfer's lines (ole_local.h).
#ifndef KV_PRESENT_OLE_LINES_IMPL_H
#define KV_PRESENT_OLE_LINES_IMPL_H

#include "rows/api/rzaggr.h"
#include "rows/api/rzrowstore.h"

namespace rzole {

// The comparison's context: the object and its instance.
struct SortContext {
  RZ_OLE_OBJ* object;
  RZ_INSTANCE* instance;
};

template <class Line>
bool for_each_line(const Transfer& t, Line line) {
  RZ_ROW** rows = t.in->row_store->primaryRows;
  SortContext context{t.object, t.in};
  for (int32_t first = 0; first < t.count;) {
    int32_t end = first + 1;
    if (t.grouping) {
      while (end < t.count && rzOleSortCmp(&context, rows[first], rows[end]) == 0) ++end;
      rzAggrEvalRange(t.in, &t.object->h, first, end);
    }
    t.in->eval_row = first;
    if (!line(first, end)) return false;
    first = end;
  }
  return true;
}

}  // namespace rzole

#endif
