/* A transaction block of a fuzz target's own, in a new pool, bound to an
 * entry of the target that stands for the driver, with the log-in user
 * "user". The target ends the pool. */
#ifndef KV_FUZZ_DBIBLOCK_H
#define KV_FUZZ_DBIBLOCK_H

#include <string.h>

#include "kvdbi.h"

inline KVSTG_POOL* fuzz_block(DBI_TRANSACTION& t, DBI_ENTRY entry) {
  KVSTG_POOL* pool = kvstg_begin(0);
  memset(&t, 0, sizeof t);
  t.pool = pool;
  t.module = (HMODULE)&t;  // any non-null module: the entry answers
  t.entry = entry;
  t.userid = kvstg_strdup(pool, "user", nullptr);
  return pool;
}

#endif
