// The SQLite driver's answers to the data pipeline: its DBMS types, each
// pipeline type code under a name whose affinity keeps the values (a
// double as REAL, integers as INTEGER, texts as TEXT, dates as the ISO
// texts the driver writes), and the destination table's DDL.
#include "sqlpipe.h"

#include <string.h>
#include <strings.h>

#include <iterator>
#include <string>

#include "drvpipe.h"
#include "drvvalues.h"
#include "kvdbiddl.h"
#include "sqlliterals.h"

namespace sqldrv {

namespace {

// The identifier of each type is its own number: SQLite keeps no type ids.
const kvdrv::PipeType kTypes[] = {
    {"CHAR", 1, 1, true, false},
    {"VARCHAR", 2, 2, true, false},
    {"DOUBLE", 3, 3, false, false},
    {"DECIMAL", 4, 4, true, true},
    {"INTEGER", 5, 5, false, false},
    {"SMALLINT", 6, 6, false, false},
    {"DATE", 7, 7, false, false},
    {"TIME", 8, 8, false, false},
    {"DATETIME", 9, 9, false, false},
    {"SMALLINT", 11, 11, false, false},
    {"TEXT", 14, 14, false, false},
    {"BLOB", 15, 15, false, false},
    {"BIT", 16, 16, false, false},
    {"MONEY", 17, 17, true, true},
    // A row version, which the pipeline never writes.
    {"ROWVERSION", 18, 18, false, false},
    {"UNSIGNED SMALLINT", 19, 19, false, false},
    {"UNSIGNED INTEGER", 20, 20, false, false},
    {"REAL", 21, 21, false, false},
};

std::string name(const char* part) {
  std::string room(2 * strlen(part) + 3, '\0');
  delimit_name(part, room.data());
  return room[0] ? std::string(room.c_str()) : std::string(part);
}

// A table's owner in the attribute tables: NULL for the main database.
std::string stored_owner(const DBI_TRANSACTION* t, const DBI_DDL_TABLE* table) {
  const bool main = kvdrv::own_owner(t, table->owner) || strcasecmp(table->owner, "main") == 0;
  return main ? std::string("NULL") : kvdrv::enclosed(table->owner, '\'');
}

const kvdrv::PipeDialect kDialect{kTypes, std::size(kTypes), name, false, stored_owner};

}  // namespace

bool pipe_request(DBI_TRANSACTION* t) { return kvdrv::pipe_request(t, kDialect); }

}  // namespace sqldrv
