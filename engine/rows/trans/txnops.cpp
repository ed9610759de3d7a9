// Commit, rollback, start and statement execution on a cursor's
// transaction: each succeeds when the block reports no error afterwards.
#include "rows/api/rztrans.h"

namespace {

int succeeded(const DBI_TRANSACTION* t) { return t->error == 0 ? 1 : 0; }

}  // namespace

extern "C" int rzDbCommit(RZ_DB_CURSOR* cursor) {
  DBI_Commit(cursor->transaction);
  return succeeded(cursor->transaction);
}

extern "C" int rzDbRollback(RZ_DB_CURSOR* cursor) {
  DBI_RollBack(cursor->transaction);
  return succeeded(cursor->transaction);
}

extern "C" int rzDbStartTran(RZ_DB_CURSOR* cursor) {
  DBI_StartTran(cursor->transaction);
  return succeeded(cursor->transaction);
}

extern "C" int rzDbExecute(RZ_DB_CURSOR* cursor, const char* sql) {
  DBI_TRANSACTION* t = cursor->transaction;
  DBI_Prepare(t, sql, 1);
  if (!succeeded(t)) return 0;
  DBI_Execute(t, 0, sql);
  return succeeded(t);
}
