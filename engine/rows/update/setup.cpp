// The set-up of an update's context: the names columns take in statements,
// the timestamp column and the identity column with the description of its
// generated value.
#include <string.h>
#include <strings.h>

#include <string>

#include "kvcrt.h"
#include "kvdbisql.h"
#include "update_local.h"

using namespace rzupdate;

namespace {

constexpr size_t kTimestampRoom = 12;

// The name after its last "." (double-byte aware).
const char* unqualified(const char* name) {
  const char* after = name;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p;) {
    if (*p == '.') after = reinterpret_cast<const char*>(p + 1);
    p += _ismbblead(*p) && p[1] ? 2 : 1;
  }
  return after;
}

// The name as the driver delimits it, or as it is.
char* delimited(RZ_UPDATE_CONTEXT* c, const char* name) {
  // Room for every character doubled and the two delimiters.
  std::string room(strlen(name) * 2 + 3, '\0');
  DBI_DelimitReservedWord(c->cursor.transaction, name, room.data());
  return kvstg_strdup(c->pool, room[0] ? room.c_str() : name, c->sub);
}

// Whether the later timestamp column qualifies with the update table's name.
bool names_update_table(const RZ_UPDATE_CONTEXT* c, const RZ_COLUMN& col) {
  const char* table = c->store->updateTable;
  if (!table || !col.dbName) return false;
  const char* name = unqualified(col.dbName);
  if (name == col.dbName) return false;
  const size_t n = static_cast<size_t>(name - 1 - col.dbName);
  return strlen(table) == n && strncmp(col.dbName, table, n) == 0;
}

void timestamp_setup(RZ_UPDATE_CONTEXT* c) {
  DBI_TRANSACTION* t = c->cursor.transaction;
  const RZ_COLUMN& col = column(c, c->timestampColumn);
  const char* own = col.dbName ? unqualified(col.dbName) : nullptr;
  const char* name = own && strcasecmp(own, "timestamp") == 0 ? own : "timestamp";
  std::string room(strlen(name) * 2 + 3, '\0');
  if (rzDbAttribute(t, RZ_DBATTR_DELIMIT_TIMESTAMP)) DBI_DelimitReservedWord(t, name, room.data());
  const char* chosen = room[0] ? room.c_str() : name;
  strncpy(c->timestampName, chosen, kTimestampRoom - 1);
  c->timestampName[kTimestampRoom - 1] = 0;
  c->quoteTimestamp = rzDbAttribute(t, RZ_DBATTR_QUOTE_TIMESTAMP);
}

// The fetch description of the identity value by the column's type; false
// for a type that has none.
bool identity_description(RZ_UPDATE_CONTEXT* c) {
  const RZ_COLUMN& col = column(c, c->identityColumn);
  struct Desc {
    uint16_t code;
    uint32_t size, data;
  } d;
  switch (col.type) {
    case RZ_TYPE_CHAR: d = {DBI_TYPE_CHAR, static_cast<uint32_t>(col.length) + 1, 0}; break;
    case RZ_TYPE_NUMBER: d = {DBI_TYPE_DOUBLE, 44, 8}; break;
    case RZ_TYPE_DATETIME: d = {DBI_TYPE_DATETIME, 30, 12}; break;
    case RZ_TYPE_DATE: d = {DBI_TYPE_DATE, 30, 12}; break;
    case RZ_TYPE_TIME: d = {DBI_TYPE_TIME, 30, 12}; break;
    case RZ_TYPE_TIMESTAMP: d = {DBI_TYPE_TIMESTAMP, 32, 18}; break;
    case RZ_TYPE_DECIMAL: d = {DBI_TYPE_DECIMAL, 44, 16}; break;
    case RZ_TYPE_REAL: d = {DBI_TYPE_REAL, 44, 4}; break;
    case RZ_TYPE_LONG: d = {DBI_TYPE_LONG4, 44, 4}; break;
    case RZ_TYPE_ULONG: d = {DBI_TYPE_ULONG, 44, 4}; break;
    default: return false;
  }
  c->identityType = d.code;
  c->identitySize = d.size;
  c->identityDataSize = d.data;
  c->identityPrecision = col.precision;
  return true;
}

}  // namespace

extern "C" int rzUpdateSetup(RZ_UPDATE_CONTEXT* c) {
  RZ_ROW_STORE* s = c->store;
  c->names = static_cast<char**>(kvstg_alc(c->pool, sizeof(char*) * static_cast<DWORD>(s->cellCount), c->sub));
  if (!c->names) return 1;
  memset(c->names, 0, sizeof(char*) * static_cast<size_t>(s->cellCount));
  for (int16_t n = 1; n < s->cellCount; ++n) {
    const RZ_COLUMN& col = s->column[n];
    if (computed(col) || blob_like(col)) continue;
    if (col.type == RZ_TYPE_TIMESTAMP && (c->timestampColumn == 0 || names_update_table(c, col)))
      c->timestampColumn = n;
    if (col.flags & RZ_COL_IDENTITY) c->identityColumn = n;
    c->names[n] = delimited(c, col.dbName ? unqualified(col.dbName) : col.name ? col.name : "");
  }
  if (c->timestampColumn) timestamp_setup(c);
  if (c->identityColumn && !identity_description(c)) c->identityColumn = 0;
  return 1;
}
