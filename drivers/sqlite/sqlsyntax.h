// The syntax the SQLite driver writes for the design tools: primary keys as
// unique indexes, and outer joins in the standard form.
#ifndef KV_SQLSYNTAX_H
#define KV_SQLSYNTAX_H

#include "kvdbi.h"

namespace sqldrv {

// Answers requests 84, 201, 205 and 206; false for a request SQLite cannot
// answer (foreign keys cannot be added to a table) or missing arguments.
bool syntax_request(DBI_TRANSACTION* t);

}  // namespace sqldrv

#endif
