// The SQLite driver's answers to the data pipeline: the DBMS type list
// (request 252) and the DDL requests of a destination table.
#ifndef KV_SQLPIPE_H
#define KV_SQLPIPE_H

#include "kvdbi.h"

namespace sqldrv {

// Answers the request when it is one of these; false otherwise.
bool pipe_request(DBI_TRANSACTION* t);

}  // namespace sqldrv

#endif
