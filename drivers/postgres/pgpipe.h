// The PostgreSQL driver's answers to the data pipeline: the DBMS type list
// (request 252) and the DDL requests of a destination table.
#ifndef KV_PGPIPE_H
#define KV_PGPIPE_H

#include "kvdbi.h"

namespace pgdrv {

// Answers the request when it is one of these; false otherwise.
bool pipe_request(DBI_TRANSACTION* t);

}  // namespace pgdrv

#endif
