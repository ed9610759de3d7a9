// The SQLite driver's answers to the requests of extended column attributes.
#ifndef KV_SQLATTRIBUTES_H
#define KV_SQLATTRIBUTES_H

#include "sqlcatalog.h"

namespace sqldrv {

// Answers an attribute request over the open database as catalogue() does.
Outcome attributes(DBI_TRANSACTION* t, sqlite3* db);

}  // namespace sqldrv

#endif
