// Transactions of a connection: begin, commit, roll back, and one statement
// in a transaction of its own.
#include "dbiint.h"

// UNFINISHED: under a transaction server, inside a server transaction, these
// vote through the server (SetComplete, SetAbort, message 178) instead of
// sending requests, once the server glue offers the voting calls; without a
// server they send their requests.
int KVAPI DBI_StartTran(DBI_TRANSACTION* t) {
  dbi::send(t, DBI_REQ_START_TRAN);
  return 0;
}

int KVAPI DBI_Commit(DBI_TRANSACTION* t) {
  dbi::send(t, DBI_REQ_COMMIT);
  return 0;
}

int KVAPI DBI_RollBack(DBI_TRANSACTION* t) {
  dbi::send(t, DBI_REQ_ROLLBACK);
  return 0;
}

int KVAPI DBI_Command_Tran(DBI_TRANSACTION* t, const char* sql) {
  dbi::send(t, DBI_REQ_START_TRAN);
  if (dbi::failed(t)) return 0;
  t->arga = dbi::word(sql);
  dbi::send(t, DBI_REQ_PREPARE_TEXT);
  if (dbi::failed(t)) return 0;
  t->arga = dbi::word(sql);
  dbi::send(t, DBI_REQ_EXECUTE_PREPARED);
  if (dbi::failed(t)) return 0;
  dbi::send(t, DBI_REQ_COMMIT);
  return 0;
}
