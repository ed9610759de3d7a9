// A control with a text, a number and a date column shown by column objects
// and a SQLite connection, for the tests of query mode and of criteria
// texts: cells are typed with rzQueryCritSetText and read back as entries.
#ifndef KV_TESTSUPPORT_QUERY_FIXTURE_H
#define KV_TESTSUPPORT_QUERY_FIXTURE_H

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "kvdbi.h"
#include "rows/api/rzquery.h"
#include "rows_fixture.h"

namespace querytest {

// Columns: 1 a char(20), 2 n number, 3 d date; extra column-object
// attributes per column.
inline std::string Source(const std::string& select = "SELECT a, n, d FROM t", const std::string& aExtra = "",
                          const std::string& nExtra = "", int rows = 3) {
  std::string data;
  for (int i = 1; i <= rows; ++i)
    data += (i > 1 ? ", " : "") + std::string("\"r") + std::to_string(i) + "\", " + std::to_string(i) +
            ", 2001-02-0" + std::to_string(i);
  std::string text = "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\n"
                     "table(column=(type=char(20) update=yes name=a dbname=\"a\") column=(type=number "
                     "update=yes name=n dbname=\"n\") column=(type=date name=d dbname=\"d\") update=\"t\" "
                     "retrieve=\"" +
                     select + "\")\r\n";
  if (rows)
    text += "data(" + data + ")\r\n";
  return text + "column(band=detail id=1 name=a x=\"1\" y=\"1\" height=\"10\" width=\"40\" " + aExtra +
         ")\r\ncolumn(band=detail id=2 name=n x=\"50\" y=\"1\" height=\"10\" width=\"40\" " + nExtra +
         ")\r\ncolumn(band=detail id=3 name=d x=\"100\" y=\"1\" height=\"10\" width=\"40\")\r\n";
}

// The control with a SQLite database in a temporary directory as its
// transaction.
struct QueryControl : rowstest::Control {
  std::string dir;
  KVSTG_POOL* pool = nullptr;
  DBI_TRANSACTION* t = nullptr;
  explicit QueryControl(const std::string& source) : rowstest::Control(source) {
    dir = ::testing::TempDir() + "kvqryXXXXXX";
    if (!mkdtemp(dir.data()))
      return;
    pool = kvstg_begin(0);
    DBI_LogIn(pool, "SQLite", "", "", "", "", &t);
    if (t)
      DBI_Connect(t, db().c_str(), "", "", nullptr);
    if (in())
      store()->transaction = t;
  }
  ~QueryControl() {
    if (in())
      store()->transaction = nullptr;
    if (t)
      DBI_Disconnect(t);
    if (pool)
      kvstg_end(pool);
    unlink(db().c_str());
    rmdir(dir.c_str());
  }
  std::string db() const { return dir + "/q.db"; }

  // The entries of a cell as "kind:text" ("=" marked "=*" when implied),
  // blank-separated; "" for an empty or missing cell.
  std::string Entries(int16_t column, int32_t row) const {
    RZ_QUERY_CRITERIA* table = store()->criteria;
    if (!table || !table->rows[column] || !table->rows[column][row])
      return "";
    const RZ_QUERY_CELL* cell = table->rows[column][row];
    std::string out;
    for (int16_t i = 0; i < cell->count; ++i) {
      const RZ_QUERY_ENTRY& e = cell->entries[i];
      out += (i ? " " : "") + std::to_string(e.kind) + ":" + e.text + (e.implied ? "*" : "");
    }
    return out;
  }
  // A pool text as a string, freed; "<null>" for none.
  std::string Take(char* text) const {
    if (!text)
      return "<null>";
    std::string s = text;
    kvstg_fee(in()->pool, text);
    return s;
  }
};

}  // namespace querytest

#endif
