// The source text of a table with one column of each sortable type, for the
// tests of sorting and the fuzz target of sort texts.
#ifndef KV_TESTSUPPORT_SORT_SOURCE_H
#define KV_TESTSUPPORT_SORT_SOURCE_H

#include <string>

namespace sorttest {

// Columns: 1 id, 2 s, 3 n, 4 d, 5 r, 6 l, 7 u, 8 dt, 9 tm, 10 ts, then the
// extra table entries and the rows' data.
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

}  // namespace sorttest

#endif
