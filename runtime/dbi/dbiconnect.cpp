// Opening and closing connections: log-in, connect, the driver's own connect
// dialog, the second connection for blobs, disconnect and the end of a block.
#include <string.h>

#include <windows.h>

#include "dbicache.h"
#include "dbiint.h"
#include "kvdbiattr.h"
#include "ole/api/kvroimodule.h"
#include "foundation/api/rtentry.h"

int KVAPI DBI_LogIn(KVSTG_POOL* pool, const char* dbms, const char* servername, const char* logid,
                    const char* logpass, const char* dbparm, DBI_TRANSACTION** out) {
  DBI_TRANSACTION* t = DBI_NewTransaction(pool, dbms, servername, logid, logpass, dbparm, 0);
  *out = t;
  if (!t->entry) return 0;
  if (KVROI_TxnServerWhich() == TXN_SERVER_NONE) {
    dbi::send(t, DBI_REQ_LOGIN);
    if (!dbi::failed(t)) dbi::size_cache(t);
    return 0;
  }
  // Under a transaction server: a driver that cannot take part in the
  // server's transactions cannot log in inside one, and while the runtime
  // itself votes (no context object) the server may not commit during the
  // log-in.
  bool capable = dbi::server_capable(t) != 0;
  bool in_txn = dbi::in_server_txn();
  bool guarded = in_txn && !t->usecontextobject;
  if (capable && in_txn && t->usecontextobject == 1) t->txnhanded = 1;
  if (!capable && in_txn) {
    if (guarded) KVROI_TxnServerDisableCommit();
    dbi::fail_resource(t, dbi::kMsgNoServerSupport, nullptr);
    return 0;
  }
  if (guarded) KVROI_TxnServerDisableCommit();
  dbi::send(t, DBI_REQ_LOGIN);
  if (dbi::failed(t)) return 0;
  if (guarded) KVROI_TxnServerEnableCommit();
  dbi::size_cache(t);
  return 0;
}

int KVAPI DBI_Connect(DBI_TRANSACTION* t, const char* database, const char* userid, const char* dbpass,
                      const char* lock) {
  if (!t->entry) return 0;
  t->database = dbi::replaced(t, t->database, database, false);
  t->userid = dbi::replaced(t, t->userid, userid, false);
  t->dbpass = dbi::replaced(t, t->dbpass, dbpass, true);
  t->lock = dbi::replaced(t, t->lock, lock, false);
  dbi::send(t, DBI_REQ_CONNECT);
  if (!dbi::failed(t)) dbi::size_cache(t);
  return 0;
}

int KVAPI DBI_DialogConnect(DBI_CONNECT_RECORD* record, DWORD flags, DBI_TRANSACTION** out) {
  DBI_TRANSACTION* t = DBI_NewTransaction(record->pool, record->dbms, record->servername, record->logid,
                                          record->logpass, record->dbparm, flags);
  *out = t;
  if (!t->entry) return 0;
  t->database = dbi::replaced(t, t->database, record->database, false);
  t->userid = dbi::replaced(t, t->userid, record->userid, false);
  t->dbpass = dbi::replaced(t, t->dbpass, record->dbpass, true);
  t->lock = dbi::replaced(t, t->lock, record->lock, false);
  t->dialogoption = (flags & DBI_FLAG_FORCE_DIALOG) ? 1 : record->dialogoption;
  t->nocatalogue = record->nocatalogue;
  t->argc = dbi::word(record);
  dbi::send(t, DBI_REQ_DIALOG_CONNECT);
  if (dbi::failed(t)) return 0;
  dbi::size_cache(t);
  dbi::table_list_cache_open(t);
  return 0;
}

int KVAPI DBI_GetBlobConnect(DBI_TRANSACTION* t, DBI_TRANSACTION** out) {
  DBI_TRANSACTION* b = nullptr;
  DBI_LogIn(t->pool, t->dbms, t->servername, t->logid, t->logpass, t->dbparm, &b);
  if (!dbi::failed(b)) DBI_Connect(b, t->database, t->userid, t->dbpass, t->lock);
  if (dbi::failed(b)) {
    DBI_Disconnect(b);
    b = nullptr;
  }
  *out = b;
  return 0;
}

int KVAPI DBI_Disconnect(DBI_TRANSACTION* t) {
  // A block a pipeline run uses stays until the run returns: the run stops
  // after its current block and ends the block then.
  if (t->busy) {
    t->endpending = 1;
    return 0;
  }
  DBI_SQLCacheEnd(t, t->cache);
  t->cache = nullptr;
  dbi::table_list_cache_close(t);
  dbi::send(t, DBI_REQ_DISCONNECT);
  return DBI_TerminateSQL(t);
}

int KVAPI DBI_TerminateSQL(DBI_TRANSACTION* t) {
  if (!t) return 0;
  // The attribute hashes, while the driver that made them is still loaded.
  for (int i = 0; i < 3; ++i) {
    auto* hash = (SH_HASH*)(i == 0 ? t->formathash : i == 1 ? t->validhash : t->edithash);
    DBI_FreeValidHash(t, &hash);
  }
  t->formathash = t->validhash = t->edithash = nullptr;
  if (t->module) {
    dbi::send(t, DBI_REQ_TERMINATE);
    if (t->module != (HMODULE)rt_lib_instance()) DBI_FreeDBInterface(t->module, t->flags);
    t->module = nullptr;
  }
  t->database = dbi::dropped(t, t->database);
  t->userid = dbi::dropped(t, t->userid);
  t->dbpass = dbi::dropped_secret(t, t->dbpass);
  t->logid = dbi::dropped(t, t->logid);
  t->logpass = dbi::dropped_secret(t, t->logpass);
  t->servername = dbi::dropped(t, t->servername);
  t->lock = dbi::dropped(t, t->lock);
  t->dbparm = dbi::dropped(t, t->dbparm);
  t->ownedtext546 = dbi::dropped(t, t->ownedtext546);
  t->ownedtext610 = dbi::dropped(t, t->ownedtext610);
  t->ownedtext511 = dbi::dropped(t, t->ownedtext511);
  dbi::table_list_cache_close(t);
  // A clone uses its parent's list sub-pool, unless it made its own before
  // the parent had one (the parent outlives its clones).
  if (t->subpool && (!t->parent || t->parent->subpool != t->subpool)) kvstg_free_pool(t->pool, t->subpool);
  KVSTG_POOL* pool = t->pool;
  memset(t, 0, sizeof *t);
  kvstg_fee(pool, t);
  return 0;
}
