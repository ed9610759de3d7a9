// Test support of drop-down children: a SQLite database of three codes
// (one label null), the child definition that retrieves them, a parent of
// two inline rows whose column shows the child, and the child's rows as
// text.
#ifndef KV_DROPDOWN_FIXTURE_H
#define KV_DROPDOWN_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "core/api/rzinstance.h"
#include "kvdbi.h"
#include "kvrzentries.h"
#include "present/api/rzedit.h"
#include "rows/api/rzitem.h"
#include "rows/api/rztrans.h"
#include "sqlite_file.h"

namespace dropdowntest {

inline const char kCodes[] =
    "c.execute('create table codes (code text, label text)')\n"
    "c.executemany('insert into codes values (?, ?)', [('c1', 'one'), ('c2', None), ('c3', 'three')])\n"
    "c.commit()";

inline const char kCodesQuery[] = "SELECT code, label FROM codes ORDER BY code";

inline const char kChildSource[] =
    "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\n"
    "table(column=(type=char(10) name=code dbname=\"code\") column=(type=char(10) name=label dbname=\"label\") "
    "retrieve=\"SELECT code, label FROM codes ORDER BY code\")\r\n";

inline const char kParentSource[] =
    "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\n"
    "table(column=(type=char(10) name=a dbname=\"a\"))\r\ndata(\"c1\", \"c3\")\r\n"
    "column(band=detail id=1 name=a tabsequence=10 x=\"1\" y=\"1\" height=\"18\" width=\"60\" "
    "ddrz.name=d_child ddrz.displaycolumn=label ddrz.datacolumn=code)\r\n";

// The drop-down child of the control's first column, or null.
inline RZ_INSTANCE* child_of(RZ_INSTANCE* in) {
  RZ_OBJECT* column = in->detail_band->first_object;
  const RZ_EDITCTL* record = rzEditRecord(in, rzEditRecordIndex(in, column));
  return record && record->dropdown ? rzInstanceFromWindow(record->dropdown) : nullptr;
}

// The control's drop-down children retrieved from the database.
inline void retrieve_children(RZ_INSTANCE* in, const std::string& database) {
  KVSTG_POOL* pool = kvstg_begin(0);
  DBI_TRANSACTION* t = nullptr;
  DBI_LogIn(pool, "SQLite", "", "", "", "", &t);
  DBI_Connect(t, database.c_str(), "", "", nullptr);
  ASSERT_EQ(+t->error, 0) << t->message;
  in->row_store->transaction = t;
  rzDropdownRetrieveChildren(in, nullptr);
  in->row_store->transaction = nullptr;
  DBI_Disconnect(t);
  kvstg_end(pool);
}

// The child's code and label of each row, as sqlite3 prints them.
inline std::string rows_of(RZ_INSTANCE* child) {
  RZ_ROW_STORE* s = child->row_store;
  std::string rows;
  for (int32_t r = 0; r < s->primaryCount; ++r)
    for (int16_t c = 1; c <= 2; ++c) {
      char text[16];
      const int32_t n = rzItemGet(s, child->pool, child->sub, RZ_PRIMARY, r, c, text, sizeof text);
      rows += (n == RZ_ITEM_NULL ? std::string("None") : std::string(text)) + (c == 1 ? "|" : "\n");
    }
  return rows;
}

}  // namespace dropdowntest

#endif
