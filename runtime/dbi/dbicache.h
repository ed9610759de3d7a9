// The statement cache's part in opening a connection, and the list sub-pool
// of a block that holds the cache and the remote procedure call records.
#ifndef KV_DBI_DBICACHE_H
#define KV_DBI_DBICACHE_H

#include "kvdbi.h"

namespace dbi {

// The block's list sub-pool (offset 556), made on first use; a clone uses
// its parent's.
KVSTG_SUBPOOL* list_subpool(DBI_TRANSACTION* t);
// After a successful log-in, connect or dialog connect: a cache of limit 0
// when the block has none, then the limit from the DBParm key "SQLCache".
void size_cache(DBI_TRANSACTION* t);

}  // namespace dbi

#endif
