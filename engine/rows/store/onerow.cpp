// One row seen as the whole primary buffer, for an evaluation of that row
// as row 0 (a row held by pointer, outside any index of the buffer).
#include "rows/api/rzrowstore.h"

void rzRowStoreShowOne(RZ_ROW_STORE* store, RZ_ONE_ROW* one, RZ_ROW* row) {
  one->rows = store->primaryRows;
  one->count = store->primaryCount;
  one->slot[0] = row;
  store->primaryRows = one->slot;
  store->primaryCount = 1;
}

void rzRowStoreShowAll(RZ_ROW_STORE* store, const RZ_ONE_ROW* one) {
  store->primaryRows = one->rows;
  store->primaryCount = one->count;
}
