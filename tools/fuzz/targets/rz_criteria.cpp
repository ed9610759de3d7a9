// Any text typed into query-mode cells: each input line is one cell (its
// first byte picks the column, its second the criteria row, the rest is the
// text), then the where condition and the order-by list are built over SQL
// and over the internal select syntax.
#include <stdio.h>
#include <string.h>

#include <string>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "core/api/rzcompile.h"
#include "core/api/rzlibrary.h"
#include "kvdbi.h"
#include "kvstg.h"
#include "rows/api/rzcriteria.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzrowstore.h"
#include "windows.h"

namespace {

// The %s takes the select text that run() passes, so any other percent sign here would need
// doubling. Column b alone has criteria.required, which gives rzQueryFindRequired a column to look
// for.
const char kSyntax[] =
    "release 7;\r\n"
    "rowscriber(units=0 processing=0)\r\n"
    "detail(height=60 )\r\n"
    "table(column=(type=char(10) name=a dbname=\"a\" )\r\n"
    " column=(type=number name=b dbname=\"t.b\" )\r\n"
    " column=(type=date name=d dbname=\"d\" )\r\n"
    " retrieve=\"%s\" )\r\n"
    "column(band=detail id=1 name=a x=\"1\" y=\"1\" height=\"10\" width=\"40\")\r\n"
    "column(band=detail id=2 name=b x=\"50\" y=\"1\" height=\"10\" width=\"40\" criteria.required=yes)\r\n"
    "column(band=detail id=3 name=d x=\"100\" y=\"1\" height=\"10\" width=\"40\")\r\n";

// One connection for every input, closed when the program ends.
KVSTG_POOL* g_pool = nullptr;
DBI_TRANSACTION* g_transaction = nullptr;

// The transaction was logged in from the pool, so it is disconnected before the pool ends.
void disconnect() {
  if (g_transaction) DBI_Disconnect(g_transaction);
  if (g_pool) kvstg_end(g_pool);
}

DBI_TRANSACTION* transaction() {
  // The static initializer runs on the first call only, so login, connect and the atexit
  // registration happen once and later calls return the same pointer.
  static const bool made = [] {
    FuzzEngineStart();
    g_pool = kvstg_begin(0);
    DBI_LogIn(g_pool, "SQLite", "", "", "", "", &g_transaction);
    if (g_transaction)
      DBI_Connect(g_transaction, ":memory:", "", "", nullptr);
    atexit(disconnect);
    return true;
  }();
  (void)made;
  return g_transaction;
}

void run(const char* select, const char* text, size_t size, bool sort) {
  // The 128 spare bytes leave room for a select of up to 130 characters, as the %s it replaces is
  // counted too; snprintf cuts a longer one.
  char syntax[sizeof kSyntax + 128];
  snprintf(syntax, sizeof syntax, kSyntax, select);
  char error[RZ_COMPILE_ERROR_SIZE];
  RZ_INSTANCE* in = static_cast<RZ_INSTANCE*>(rzCompile(syntax, error, nullptr, 0));
  if (!in) {
    fprintf(stderr, "the fuzz instance does not compile: %s\n", error);
    abort();
  }
  in->state2 |= RZ_SF2_NO_USER_INTERFACE | (sort ? RZ_SF2_QUERY_SORT | RZ_SF2_QUERY_SORT_NAMES : 0);
  in->row_store->transaction = transaction();
  rzQueryModeSet(in, 0);
  // A cell needs both selector bytes, so a single leftover byte ends the loop.
  for (size_t at = 0; at + 2 <= size;) {
    const char* line = text + at;
    // The search starts after the selector bytes, so a line feed among those two is a selector and
    // not a line end.
    const char* end = static_cast<const char*>(memchr(line + 2, '\n', size - at - 2));
    const size_t length = end ? static_cast<size_t>(end - line) : size - at;
    std::string cell(line + 2, length - 2);
    // The casts keep bytes above 127 from giving negative remainders. For the line "a>>5", 'a' is
    // 97 and 97 % 3 is 1, so the text ">5" goes to column 2, b.
    rzQueryCritSetText(in, cell.c_str(), static_cast<int16_t>(1 + static_cast<uint8_t>(line[0]) % 3),
                       static_cast<uint8_t>(line[1]) % RZ_QUERY_ROWS_SORT);
    at += length + 1;
  }
  int32_t row = 0;
  int16_t column = 0;
  char name[32];
  rzQueryFindRequired(in, &row, &column, name, sizeof name, 0, 1);
  rzQueryCritRowsUsed(in);
  if (char* where = rzQueryAddWhere(in, select))
    kvstg_fee(in->pool, where);
  if (char* order = rzQueryAddOrderBy(in, select))
    kvstg_fee(in->pool, order);
  rzQueryModeSet(in, 0);
  // The connection outlives this instance and serves the next run, so it is detached before the
  // instance is freed.
  in->row_store->transaction = nullptr;
  rzFree(in);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText text(data, size);
  run("SELECT a, b, d FROM t", text.get(), size, false);
  // The tildes keep the inner quotes from ending the quoted retrieve string; the same text, tildes
  // included, also goes to the where and order-by builders.
  run("KVSELECT( VERSION(400) TABLE(NAME=~\"t~\"))", text.get(), size, true);
  return 0;
}
