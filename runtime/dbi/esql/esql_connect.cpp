// CONNECT, DISCONNECT, COMMIT, ROLLBACK, the autocommit switch, attached
// connections and the end-of-run clean-up.
#include <string.h>

#include "dbi_request_codes.h"
#include "esql_local.h"
#include "esql_ops.h"
#include "esql_pool.h"
#include "shell/api/fnrtstate.h"
#include "kvsysclass.h"
#include "core/api/otvars.h"
#include "core/api/rterror.h"

namespace esql {
namespace {

// Commits when the connection's switch says so, else rolls back; nothing
// when the transaction server's context controls the transaction. True
// when that raised no error.
bool end_transaction(DBI_TRANSACTION* t) {
  // A transaction left to the server's context counts as cleanly ended, so stop() may release its
  // pooled connection without asking the driver.
  if (t->usecontextobject) return true;
  if (t->commitondisconnect)
    DBI_Commit(t);
  else
    DBI_RollBack(t);
  return t->error == 0;
}

// The session's Rowscriber controls drop the connection that ends.
void tell_rowscribers(obThis* ctx, DBI_TRANSACTION* t) {
  // The block's address travels as lParam, so both callers broadcast while the block still exists,
  // ahead of the disconnect or release.
  FN_RtBroadcast(ctx, KV_SYSCLASS_ROWSCRIBER, kConnectionEnds, 0, static_cast<LPARAM>(reinterpret_cast<uintptr_t>(t)));
}

// Ends a block that failed to connect: disconnected when it is, else
// terminated (a disconnect ends the block too).
void end_block(DBI_TRANSACTION* t) {
  if (t->dbhandle)
    DBI_Disconnect(t);
  else
    DBI_TerminateSQL(t);
}

// Commits or rolls back, closes every cursor, starts the next transaction
// when autocommit is off.
int32_t finish(obThis* ctx, void* object, bool commit) {
  auto* trans = static_cast<OB_OBJECT*>(object);
  if (!trans) return rt_error(ctx, kNullObject);
  Connection* c = resolve(ctx, trans, true);
  if (!c) return 1;
  if (commit)
    DBI_Commit(c->block);
  else
    DBI_RollBack(c->block);
  close_all_cursors(ctx, c);
  // Taken before DBI_StartTran so that the fields and the row count describe the commit or
  // rollback, not the start of the next transaction.
  outcome(ctx, c->block, trans, true);
  if (!c->autocommit) DBI_StartTran(c->block);
  return 1;
}

}  // namespace

int32_t OBAPI start(obThis* ctx, void* object) {
  auto* trans = static_cast<OB_OBJECT*>(object);
  if (!trans) return rt_error(ctx, kNullObject);
  // A second CONNECT ends here: resolve reports it on trans, and the connection in place stays as
  // it was.
  if (resolve(ctx, trans, false)) return 1;
  // A session made before the runtime registered its block keeps no
  // connection: nothing is logged in that could not be recorded.
  if (!connection_list(ctx)) {
    error(ctx, trans, kNotConnected);
    return 1;
  }
  const char* dbms = text_field(ctx, trans, RT_TRANS_DBMS);
  const char* database = text_field(ctx, trans, RT_TRANS_DATABASE);
  const char* userid = text_field(ctx, trans, RT_TRANS_USERID);
  const char* dbpass = text_field(ctx, trans, RT_TRANS_DBPASS);
  const char* lock = text_field(ctx, trans, RT_TRANS_LOCK);
  const char* logid = text_field(ctx, trans, RT_TRANS_LOGID);
  const char* logpass = text_field(ctx, trans, RT_TRANS_LOGPASS);
  const char* servername = text_field(ctx, trans, RT_TRANS_SERVERNAME);
  const bool autocommit = bool_field(ctx, trans, RT_TRANS_AUTOCOMMIT);
  const char* dbparm = text_field(ctx, trans, RT_TRANS_DBPARM);

  DBI_TRANSACTION* t = nullptr;
  bool fresh = false, reported = false;
  if (!pool_open(ctx)) {
    DBI_LogIn(pool(ctx), dbms, servername, logid, logpass, dbparm, &t);
    fresh = true;
  } else {
    // The autocommit switch is left out of the key; it belongs to the Connection record made
    // below, which a reused block gets anew.
    const PoolKey key = {dbms, servername, logid, logpass, dbparm, database, userid, dbpass, lock};
    t = pool_acquire(ctx, key, trans, &fresh, &reported);
  }
  if (!t && reported) return 1;
  if (!t) {
    // The pool had no connection for it within its time-out.
    own_outcome(ctx, trans, -1, DBI_ERROR_RUNTIME, 0, kPoolFull);
    return 1;
  }
  if (outcome(ctx, t, trans, false)) {
    if (!pool_holds(ctx, t)) end_block(t);
    return 1;
  }
  // A block reused from the pool is already logged in and connected, so it skips this part.
  if (fresh) {
    DBI_Connect(t, database, userid, dbpass, lock);
    if (outcome(ctx, t, trans, false)) {
      // Discarded rather than released, so that the pool does not offer a block whose connect
      // failed.
      if (pool_holds(ctx, t))
        pool_discard(ctx, t);
      else
        end_block(t);
      return 1;
    }
    ask(t, DBI_REQ_CONNECTED);
  }
  t->session = ctx;
  Connection* c = add_connection(ctx, trans, t, autocommit ? 1 : 0, false);
  set_text_field(ctx, trans, RT_TRANS_SQLRETURNDATA, t->returntext ? t->returntext : "");
  // With autocommit off a transaction is kept open: the first starts here, later ones in finish()
  // and rtdb_reset_autocommit().
  if (c && !autocommit) DBI_StartTran(t);
  return 1;
}

int32_t OBAPI stop(obThis* ctx, void* object) {
  auto* trans = static_cast<OB_OBJECT*>(object);
  if (!trans) return rt_error(ctx, kNullObject);
  Connection* c = resolve(ctx, trans, true);
  if (!c) return 1;
  DBI_TRANSACTION* t = c->block;
  bool clean = end_transaction(t);
  if (!clean) {
    // The driver gets the failed transaction's error in argf and decides whether the connection is
    // still fit for the pool. An answer of 0 leaves clean false, and a pooled block is then
    // discarded below.
    t->argf = static_cast<DWORD>(t->error);
    clean = ask(t, DBI_REQ_RELEASE_AFTER_FAILURE) != 0;
  }
  close_all_cursors(ctx, c);
  tell_rowscribers(ctx, t);
  // An attached block came in through rtdb_set_transaction: its transaction is ended above, but it
  // is neither disconnected nor released here.
  if (!c->attached) {
    // Read before the block goes, since the statistics are asked of t.
    set_text_field(ctx, trans, RT_TRANS_SQLRETURNDATA, DBI_SQLCacheStatistics(t, 1));
    if (clean && pool_holds(ctx, t))
      pool_release(ctx, t);
    else if (pool_holds(ctx, t))
      pool_discard(ctx, t);
    else
      DBI_Disconnect(t);
  }
  own_outcome(ctx, trans, 0, 0, 0, kSuccess);
  forget_connection(ctx, c);
  return 1;
}

int32_t OBAPI commit(obThis* ctx, void* object) { return finish(ctx, object, true); }
int32_t OBAPI rollback(obThis* ctx, void* object) { return finish(ctx, object, false); }

}  // namespace esql

using namespace esql;

extern "C" {

OBEXPORT int32_t OBAPI rtdb_start(obThis* ctx, void* trans) { return esql::start(ctx, trans); }
OBEXPORT int32_t OBAPI rtdb_stop(obThis* ctx, void* trans) { return esql::stop(ctx, trans); }
OBEXPORT int32_t OBAPI rtdb_commit(obThis* ctx, void* trans) { return esql::commit(ctx, trans); }
OBEXPORT int32_t OBAPI rtdb_rollback(obThis* ctx, void* trans) { return esql::rollback(ctx, trans); }

OBEXPORT void* OBAPI rtdb_transaction_resolve(obThis* ctx, void* trans, int32_t must_exist) {
  return resolve(ctx, static_cast<OB_OBJECT*>(trans), must_exist != 0);
}

OBEXPORT int32_t OBAPI rtdb_reset_autocommit(obThis* ctx, void* record, int32_t value) {
  auto* c = static_cast<Connection*>(record);
  if (!c) return 0;
  // Any nonzero value becomes 1. Only a change acts: 1 to 0 starts a transaction, 0 to 1 commits
  // the open one and closes its cursors, and an equal value sends nothing.
  const int32_t on = value != 0;
  if (c->autocommit && !on) DBI_StartTran(c->block);
  if (!c->autocommit && on) {
    DBI_Commit(c->block);
    close_all_cursors(ctx, c);
  }
  c->autocommit = on;
  return 1;
}

OBEXPORT int32_t OBAPI rtdb_set_transaction(obThis* ctx, void* trans, DBI_TRANSACTION* block, int32_t autocommit) {
  auto* object = static_cast<OB_OBJECT*>(trans);
  if (block) return add_connection(ctx, object, block, autocommit != 0, true) ? 1 : 0;
  for (Connection* c = first_connection(ctx); c; c = c->next)
    if (c->trans == object) {
      // The record is gone after this, so the loop must leave before it reads c->next.
      forget_connection(ctx, c);
      break;
    }
  return 1;
}

OBEXPORT int32_t OBAPI rtdb_shutdown_transactions(obThis* ctx) {
  // The head is fetched anew in each round because forget_connection takes c off the list; without
  // that call the loop would not end.
  while (Connection* c = first_connection(ctx)) {
    DBI_TRANSACTION* t = c->block;
    const bool pooled = pool_holds(ctx, t);
    if (!pool_open(ctx) || pooled) {
      end_transaction(t);
      close_all_cursors(ctx, c);
      tell_rowscribers(ctx, t);
      if (!c->attached && !pooled) {
        DBI_Disconnect(t);
      }
    }
    forget_connection(ctx, c);
  }
  // Comes last: pooled blocks were left out of the disconnect above and are still used inside the
  // loop.
  pool_close(ctx);
  return 1;
}

}  // extern "C"
