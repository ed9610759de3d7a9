// The table and column names of a blob statement, delimited by the driver
// when they are reserved words; a name longer than the statement takes
// fails the statement rather than being cut to another name.
#include <string.h>

#include <string>

#include "blob_local.h"
#include "blob_names.h"
#include "fjstr.h"
#include "kvdbisql.h"
#include "rows/api/rzrowstore.h"

namespace {

bool delimited(DBI_TRANSACTION* t, const char* name, size_t limit, std::string* out) {
  std::string room(2 * strlen(name) + 3, '\0');
  DBI_DelimitReservedWord(t, name, room.data());
  *out = room[0] ? std::string(room.c_str()) : std::string(name);
  return out->size() <= limit;
}

}  // namespace

bool blob_table_name(DBI_TRANSACTION* t, const RZ_TABLEBLOB_OBJ* display, std::string* out) {
  return display->table && delimited(t, display->table, RZ_BLOB_TABLE_MAX, out);
}

bool blob_column_name(DBI_TRANSACTION* t, const RZ_COLUMN* column, std::string* out) {
  const char* name = column->dbName ? column->dbName : column->name;
  if (!name) return false;
  if (const char* dot = fjstrrchr(name, '.')) name = dot + 1;
  return delimited(t, name, RZ_BLOB_COLUMN_MAX, out);
}

void blob_name_failure(DBI_TRANSACTION* t) {
  t->error = kBlobFailed;
  t->dbcode = 0;
  t->message[0] = 0;
}
