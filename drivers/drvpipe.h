// What the DBMS drivers answer the data pipeline alike: the DBMS type list
// (request 252) from a driver's table of types, and the DDL of a
// destination table (requests 139, 148, 140, 45 and 60) written from the
// records the pipeline hands over, every table, index and column name
// written by the driver's delimiting rule (that of request 172), and the
// removal of a dropped table's extended attributes (request 60).
#ifndef KV_DRVPIPE_H
#define KV_DRVPIPE_H

#include <stddef.h>

#include <functional>
#include <string>

#include "kvdbi.h"
#include "kvdbiddl.h"

namespace kvdrv {

// A DBMS type: its name, identifier and pipeline type code, and whether a
// width and a scale follow the name in parentheses.
struct PipeType {
  const char* name;
  DWORD native;
  DWORD code;
  bool width, scale;
};

struct PipeDialect {
  const PipeType* types;
  size_t count;
  // A name part as the DBMS reads it: delimited when request 172 would
  // delimit it, else unchanged.
  std::string (*name)(const char* part);
  // Whether the DBMS names tables with an owner (a schema).
  bool owners;
  // The owner of a table as the attribute tables keep it: a quoted text,
  // or NULL for the connection's own.
  std::string (*stored_owner)(const DBI_TRANSACTION* t, const DBI_DDL_TABLE* table);
};

// Whether a table of the owner is the connection's own: no owner, or the
// log-in user's name.
bool own_owner(const DBI_TRANSACTION* t, const char* owner);

// Request 252: the list of the dialect's types (DBI_DBMS_TYPE) in the
// block's pool, in the result word.
void type_list(DBI_TRANSACTION* t, const PipeDialect& d);

// The DDL requests: the statements of the table records of the list at
// argument C appended to the block's statement list; a record the DBMS
// cannot take fails the request. Request 45 writes the columns' extended
// attributes (display format, validation rule, edit style) into the
// column attribute table, made when the database has none.
bool is_ddl(int request);
void ddl(DBI_TRANSACTION* t, const PipeDialect& d);

// Answers the request when it is 252 or a DDL request; false otherwise.
bool pipe_request(DBI_TRANSACTION* t, const PipeDialect& d);

// Request 60, before a destination table is dropped: for each table record
// of the list at argument C, a DELETE of the table's rows from each
// attribute table (column attributes, table comments) the database has.
// exists answers whether the database has the table (false when it cannot
// tell: the request then fails with the DBMS's message); rows writes the
// condition that picks a table's rows.
bool attribute_deletes(DBI_TRANSACTION* t, const std::function<bool(const char* table, bool& has)>& exists,
                       const std::function<std::string(const DBI_DDL_TABLE* table)>& rows);

}  // namespace kvdrv

#endif
