// SQLite's syntax for the design tools. A primary key cannot be added to a
// table, so it is written as a unique index named after the table; foreign
// keys cannot be added at all, so there are no foreign-key options. Outer
// joins are written as LEFT and RIGHT OUTER JOINs, conditions of the same
// pair of tables joined by AND. The statements go to the block's statement
// list; the driver runs none of them.
#include "sqlsyntax.h"

#include <string.h>

#include <string>

#include "dbi_request_codes.h"
#include "drvsyntax.h"
#include "kvdbisql.h"
#include "sqlliterals.h"

namespace sqldrv {

namespace {

template <typename T>
T* arg(DWORD w) {
  return (T*)(uintptr_t)w;
}

// A name part as SQLite takes it: delimited when it must be.
std::string part(const char* word) {
  std::string room(2 * strlen(word) + 3, '\0');
  delimit_name(word, room.data());
  return room[0] ? std::string(room.c_str()) : std::string(word);
}

std::string key_index(DBI_TRANSACTION* t, std::string* drop) {
  const char* column = arg<const char>(t->argc);  // the key record begins with the column name
  const char* table = arg<const char>(t->argb);
  const char* owner = arg<const char>(t->owner);
  if (!column || !*column || !table || !*table) return std::string();
  const std::string schema = owner && *owner ? part(owner) + "." : std::string();
  const std::string index = part((std::string(table) + "_pkey").c_str());
  if (drop) *drop = "DROP INDEX IF EXISTS " + schema + index;
  return "CREATE UNIQUE INDEX " + schema + index + " ON " + part(table) + " (" + part(column) + ")";
}

}  // namespace

bool syntax_request(DBI_TRANSACTION* t) {
  t->result = 0;
  switch (t->request) {
    case DBI_REQ_OUTER_JOIN_SYNTAX: return kvdrv::outer_joins(t);
    case DBI_REQ_FOREIGN_KEY_OPTIONS: return true;  // the record stays cleared
    case DBI_REQ_PRIMARY_KEY_SYNTAX: {
      const std::string create = key_index(t, nullptr);
      if (create.empty()) return false;
      kvdrv::add_result_statement(t, create);
      return true;
    }
    case DBI_REQ_ALTER_PRIMARY_KEY: {
      std::string drop;
      const std::string create = key_index(t, &drop);
      if (create.empty()) return false;
      kvdrv::add_result_statement(t, drop);
      kvdrv::add_result_statement(t, create);
      return true;
    }
    default: return false;
  }
}

}  // namespace sqldrv
