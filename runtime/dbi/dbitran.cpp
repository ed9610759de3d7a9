// Transactions of a connection: begin, commit, roll back, and one statement
// in a transaction of its own. Inside a transaction of a transaction server
// the outcome belongs to the server: commit and roll back become votes.
#include "dbiint.h"
#include "ole/api/kvroimodule.h"

namespace dbi {

bool in_server_txn() { return KVROI_TxnServerWhich() != TXN_SERVER_NONE && KVROI_TxnServerIsInTxn() != 0; }

DWORD server_capable(DBI_TRANSACTION* t) {
  t->result = 0;
  send(t, DBI_REQ_TXN_SERVER_CAPABLE);
  return t->result;
}

}  // namespace dbi

namespace {

typedef int(KVAPI* ServerVote)(void);

// Under a transaction server, with a driver that takes part, inside a
// server transaction: the vote goes to the server (or fails when the
// component votes through its context object itself) and no request is
// sent. False when the request is to be sent.
bool voted(DBI_TRANSACTION* t, ServerVote vote) {
  if (KVROI_TxnServerWhich() == TXN_SERVER_NONE) return false;
  if (dbi::server_capable(t) != 1 || !dbi::in_server_txn()) return false;
  if (t->usecontextobject) {
    dbi::fail_resource(t, dbi::kMsgContextObjectVote, nullptr);
    return true;
  }
  vote();
  t->txnhanded = 1;
  return true;
}

}  // namespace

int KVAPI DBI_StartTran(DBI_TRANSACTION* t) {
  if (!dbi::in_server_txn()) dbi::send(t, DBI_REQ_START_TRAN);
  return 0;
}

int KVAPI DBI_Commit(DBI_TRANSACTION* t) {
  if (!voted(t, KVROI_TxnServerSetComplete)) dbi::send(t, DBI_REQ_COMMIT);
  return 0;
}

int KVAPI DBI_RollBack(DBI_TRANSACTION* t) {
  if (!voted(t, KVROI_TxnServerSetAbort)) dbi::send(t, DBI_REQ_ROLLBACK);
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
