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

namespace sorttest {

// Columns: 1 id, 2 s, 3 n, 4 d, 5 r, 6 l, 7 u, 8 dt, 9 tm, 10 ts, then the
// rows' data.
inline std::string Source(const std::string& table_extra, const std::string& data) {
  return "release 7;\r\n"
         "rowscriber(units=0 processing=0)\r\n"
         "header(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
         "table(column=(type=long name=id dbname=\"id\")\r\n"
         " column=(type=char(10) name=s dbname=\"s\")\r\n"
         " column=(type=number name=n dbname=\"n\")\r\n"
         " column=(type=decimal(2) name=d dbname=\"d\")\r\n"
         " column=(type=real name=r dbname=\"r\")\r\n"
         " column=(type=long name=l dbname=\"l\")\r\n"
         " column=(type=ulong name=u dbname=\"u\")\r\n"
         " column=(type=date name=dt dbname=\"dt\")\r\n"
         " column=(type=time name=tm dbname=\"tm\")\r\n"
         " column=(type=datetime name=ts dbname=\"ts\")\r\n" +
         table_extra + " unbound=\"yes\")\r\n" + (data.empty() ? "" : "data(" + data + ")\r\n");
}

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
