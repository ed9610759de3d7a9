// The DBParm scanner and the connection switches read from a block's DBParm.
#ifndef KV_DBI_DBIPARM_H
#define KV_DBI_DBIPARM_H

#include "kvdbi.h"

namespace dbi {

// The DBParm text parsed into a new list of DBI_PARM entries in the pool;
// null for no text, a blank text or one that holds no entry.
SH_LIST* parse_parms(KVSTG_POOL* pool, const char* text);
// Frees the entries and the list.
void free_parms(KVSTG_POOL* pool, SH_LIST* list);
// The first entry of the key, without regard to case.
DBI_PARM* find_parm(SH_LIST* list, const char* key);
// Commit on disconnect, UseContextObject and ThreadSafe from the block's DBParm.
void read_switches(DBI_TRANSACTION* t);

}  // namespace dbi

#endif
