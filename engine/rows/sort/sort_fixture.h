// A compiled object with a table of one column of each sortable type, its
// inline rows loaded into the primary buffer, for the tests of sorting.
#ifndef RZ_ROWS_SORT_SORT_FIXTURE_H
#define RZ_ROWS_SORT_SORT_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/rzparser.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsort.h"
#include "rzcompile_fixture.h"
#include "sort_source.h"

namespace sorttest {

// The id column of the primary rows in order (-1 for a null id).
inline std::vector<int32_t> Ids(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  std::vector<int32_t> ids;
  for (int32_t r = 0; r < store->primaryCount; ++r) {
    int32_t id = -1;
    if (rzItemGet(store, in->pool, in->sub, RZ_PRIMARY, r, 1, &id, sizeof id) == RZ_ITEM_NULL) id = -1;
    ids.push_back(id);
  }
  return ids;
}

}  // namespace sorttest

#endif
