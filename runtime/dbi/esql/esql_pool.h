// The transaction pool of an outermost runtime context: connections kept
// open for reuse by the contexts under it.
#ifndef KV_DBI_ESQL_POOL_H
#define KV_DBI_ESQL_POOL_H

#include "esql_local.h"

namespace esql {

// The nine values a pooled connection is matched by.
struct PoolKey {
  const char *dbms, *servername, *logid, *logpass, *dbparm, *database, *userid, *dbpass, *lock;
};

// Whether the context's outermost context has an open pool.
bool pool_open(obThis* ctx);
// Whether that pool is at its maximum.
bool pool_full(obThis* ctx);
// A free pooled connection matching the key (fresh false), or a new one
// logged in (fresh true, connect still to come); null when none can be had
// within the pool's time-out, or with reported set when the log-in failed
// (its outcome is in the transaction object).
DBI_TRANSACTION* pool_acquire(obThis* ctx, const PoolKey& key, OB_OBJECT* trans, bool* fresh, bool* reported);
// Whether the block is an entry of the open pool.
bool pool_holds(obThis* ctx, DBI_TRANSACTION* t);
// Returns the entry to the pool (beyond its minimum it is disconnected).
void pool_release(obThis* ctx, DBI_TRANSACTION* t);
// Disconnects the entry and removes it.
void pool_discard(obThis* ctx, DBI_TRANSACTION* t);
// Empties an open pool and marks it closed.
void pool_close(obThis* ctx);

}  // namespace esql

#endif
