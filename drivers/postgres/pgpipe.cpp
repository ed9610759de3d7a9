// The PostgreSQL driver's answers to the data pipeline: its DBMS types by
// the names the catalogue gives them (so that a destination table read back
// matches its types by name) and their type ids, and the destination
// table's DDL, tables named after their schema.
#include "pgpipe.h"

#include <iterator>
#include <string>

#include "drvpipe.h"
#include "drvvalues.h"
#include "kvdbiddl.h"
#include "pgliterals.h"
#include "pgvalues.h"

namespace pgdrv {

namespace {

const kvdrv::PipeType kTypes[] = {
    {"character", kBpchar, 1, true, false},
    {"character varying", kVarchar, 2, true, false},
    {"double precision", kFloat8, 3, false, false},
    {"numeric", kNumeric, 4, true, true},
    {"integer", kInt4, 5, false, false},
    {"smallint", kInt2, 6, false, false},
    {"date", kDate, 7, false, false},
    {"time without time zone", kTime, 8, false, false},
    {"timestamp without time zone", kTimestamp, 9, false, false},
    {"smallint", kInt2, 11, false, false},
    {"text", kText, 14, false, false},
    {"bytea", kBytea, 15, false, false},
    // A bit is 0 or 1 and travels as a number.
    {"smallint", kInt2, 16, false, false},
    {"numeric", kNumeric, 17, true, true},
    // A row version, which the pipeline never writes: the transaction id.
    {"xid", kXid, 18, false, false},
    {"integer", kInt4, 19, false, false},
    {"bigint", kInt8, 20, false, false},
    {"real", kFloat4, 21, false, false},
};

std::string name(const char* part) {
  const std::string d = delimited(part);
  return d.empty() ? std::string(part) : d;
}

// A table's owner in the attribute tables: NULL for the current schema,
// where the tables of the connection's own user are made.
std::string stored_owner(const DBI_TRANSACTION* t, const DBI_DDL_TABLE* table) {
  return kvdrv::own_owner(t, table->owner) ? std::string("NULL") : kvdrv::enclosed(table->owner, '\'');
}

const kvdrv::PipeDialect kDialect{kTypes, std::size(kTypes), name, true, stored_owner};

}  // namespace

bool pipe_request(DBI_TRANSACTION* t) { return kvdrv::pipe_request(t, kDialect); }

}  // namespace pgdrv
