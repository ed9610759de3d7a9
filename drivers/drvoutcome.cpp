// Outcomes of the drivers' requests.
#include "drvoutcome.h"

#include <windows.h>

#include "kvdbitext.h"

namespace kvdrv {

// Leaves t->result alone, so a caller may store its result before this call, as type_list does.
void ok(DBI_TRANSACTION* t) {
  t->error = 0;
  t->dbcode = 0;
  t->message[0] = 0;
}

void no_more_rows(DBI_TRANSACTION* t) {
  t->error = DBI_ERROR_NO_MORE_ROWS;
  t->dbcode = DBI_DBCODE_NO_DATA;
  t->message[0] = 0;
}

void own_failure(DBI_TRANSACTION* t, UINT id) {
  HMODULE runtime = GetModuleHandleA("kvvm70j.dll");
  if (!runtime) runtime = GetModuleHandleA(nullptr);  // a program that carries the runtime itself
  char text[sizeof t->message];
  LoadStringA(runtime, id, text, (int)sizeof text);
  kvdbi_copy_cut(t->message, sizeof t->message, text);
  t->error = DBI_ERROR_RUNTIME;
  t->dbcode = DBI_DBCODE_FAILED;
}

// Returns a pointer into sql itself, not a copy: "\r\n select 1" gives "select 1", and a text of
// blanks alone gives its terminating null.
const char* trimmed(const char* sql) {
  while (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n') ++sql;
  return sql;
}

}  // namespace kvdrv
