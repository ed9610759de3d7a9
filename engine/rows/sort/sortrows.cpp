// The sort of the primary buffer by the store's sort keys, without
// redisplay: heap sort, the huge form beyond 16000 rows.
#include "core/api/rzeval.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsort.h"
#include "shgrwblk.h"

namespace {

constexpr int32_t kPlainSortLimit = 16000;

}  // namespace

extern "C" int rzSortRows(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in ? in->row_store : nullptr;
  if (!store || !store->sortKeys || store->sortKeys->count == 0 || store->primaryCount == 0) return 0;
  // UNFINISHED: a control with nested reports releases its rows' nested
  // data before they move, once rows keep nested data.
  rzSortKeysFastPath(store, store->sortKeys);
  RZ_EVAL_CONTEXT context{in, 0, store};
  void** rows = reinterpret_cast<void**>(store->primaryRows);
  if (store->primaryCount <= kPlainSortLimit)
    sh_heapsort_param(&context, rows, store->primaryCount, rzTableSortCmp);
  else
    sh_hugeheapsort_param(&context, rows, store->primaryCount, rzTableSortCmp);
  rzSortKeysRestore(store->sortKeys);
  return 1;
}
