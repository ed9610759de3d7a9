// The sort of the primary buffer by the store's sort keys, without
// redisplay: heap sort, the huge form beyond 16000 rows.
#include "core/api/rzeval.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsort.h"

namespace {

constexpr int32_t kPlainSortLimit = 16000;

}  // namespace

extern "C" void rzSortPointers(void* param, void** items, int32_t count, int32_t primary_rows,
                               SH_COMPARE_PARAM_FN compare) {
  if (primary_rows <= kPlainSortLimit)
    sh_heapsort_param(param, items, count, compare);
  else
    sh_hugeheapsort_param(param, items, count, compare);
}

extern "C" int rzSortRows(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in ? in->row_store : nullptr;
  if (!store || !store->sortKeys || store->sortKeys->count == 0 || store->primaryCount == 0) return 0;
  // UNFINISHED: a control with nested reports releases its rows' nested
  // data before they move, once rows keep nested data.
  rzSortKeysFastPath(store, store->sortKeys);
  RZ_EVAL_CONTEXT context{in, 0, store};
  rzSortPointers(&context, reinterpret_cast<void**>(store->primaryRows), store->primaryCount, store->primaryCount,
                 rzTableSortCmp);
  rzSortKeysRestore(store->sortKeys);
  return 1;
}
