// The embedded-SQL runtime's operations, installed for the SQL instructions
// when the library is loaded.
#include "esql_ops.h"

namespace esql {
namespace {

// The autocommit field of a transaction assigned.
int32_t OBAPI autocommit(obThis* ctx, void* trans, int32_t value) {
  if (void* c = rtdb_transaction_resolve(ctx, trans, 1)) rtdb_reset_autocommit(ctx, c, value);
  return 1;
}

const RT_SQL_OPS kOps = {start,          commit,         rollback,        stop,           close,
                         open,           execute,        insert,          update,         delete_rows,
                         executedyn,     updatewithcurs, deletewithcurs,  opendyn,        execdynproc,
                         select,         selectblob,     fetch,           updateblob,     executeimmed,
                         prepare,        describe,       opendynwithdesc, execdynwithdesc, fetchwithdesc,
                         rtdb_shutdown_transactions, autocommit, rpccall};

const RT_SQL_OPS* const g_before = rt_set_sql_ops(&kOps);

}  // namespace
}  // namespace esql
