// The embedded-SQL runtime's operations, installed for the SQL instructions
// when the library is loaded.
#include "esql_local.h"
#include "esql_ops.h"
#include "ole/api/kvroimodule.h"
#include "core/api/obfield.h"

namespace esql {
namespace {

// The autocommit field of a transaction assigned. Inside a transaction of
// the transaction server the server decides when work is committed: true
// is turned back into false and nothing else happens.
int32_t OBAPI autocommit(obThis* ctx, void* trans, int32_t value) {
  if (value && KVROI_TxnServerWhich() != TXN_SERVER_NONE && KVROI_TxnServerIsInTxn()) {
    ob_set_int_field(ctx, static_cast<OB_OBJECT*>(trans), RT_TRANS_AUTOCOMMIT, 0);
    return 1;
  }
  if (void* c = rtdb_transaction_resolve(ctx, trans, 1)) rtdb_reset_autocommit(ctx, c, value);
  return 1;
}

// The dbparm field of a transaction assigned: a connected one's
// connection takes the new parameters.
int32_t OBAPI dbparm(obThis* ctx, void* trans, const char* text) {
  if (auto* c = static_cast<Connection*>(rtdb_transaction_resolve(ctx, trans, 1)))
    DBI_NewDBParm(c->block, text ? text : "");
  return 1;
}

const RT_SQL_OPS kOps = {start,          commit,         rollback,        stop,           close,
                         open,           execute,        insert,          update,         delete_rows,
                         executedyn,     updatewithcurs, deletewithcurs,  opendyn,        execdynproc,
                         select,         selectblob,     fetch,           updateblob,     executeimmed,
                         prepare,        describe,       opendynwithdesc, execdynwithdesc, fetchwithdesc,
                         rtdb_shutdown_transactions, autocommit, rpccall, rtdb_set_transaction, dbparm};

const RT_SQL_OPS* const g_before = rt_set_sql_ops(&kOps);

}  // namespace
}  // namespace esql
