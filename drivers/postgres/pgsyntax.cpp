// PostgreSQL's syntax for the design tools. Keys are added to a table as
// named constraints (the table's name with "_pkey", or with the first
// column and "_fkey"), so that an altered key drops the one it replaces.
// The statements go to the block's statement list; the driver runs none of
// them.
#include "pgsyntax.h"

#include <string.h>

#include <algorithm>
#include <map>
#include <string>

#include "dbi_request_codes.h"
#include "drvoutcome.h"
#include "drvsyntax.h"
#include "drvvalues.h"
#include "kvdbicat.h"
#include "kvdbisql.h"
#include "pgliterals.h"
#include "pgvalues.h"

namespace pgdrv {

using kvdrv::ptr;

namespace {

// A name as PostgreSQL must read it: delimited when it must be.
std::string part(const char* word) {
  const std::string quoted = delimited(word);
  return quoted.empty() ? std::string(word) : quoted;
}

std::string qualified(const char* owner, const char* name) {
  return (owner && *owner ? part(owner) + "." : std::string()) + part(name);
}

// The primary key statements of the key record at C on the table named at
// B (owner at 487): the drop of the one it replaces when asked for.
bool primary_key(DBI_TRANSACTION* t, bool alter) {
  const char* column = ptr<const char>(t->argc);  // the key record begins with the column name
  const char* table = ptr<const char>(t->argb);
  if (!column || !*column || !table || !*table) return false;
  const std::string target = "ALTER TABLE " + qualified(ptr<const char>(t->owner), table);
  const std::string constraint = part((std::string(table) + "_pkey").c_str());
  if (alter) kvdrv::add_result_statement(t, target + " DROP CONSTRAINT IF EXISTS " + constraint);
  kvdrv::add_result_statement(t, target + " ADD CONSTRAINT " + constraint + " PRIMARY KEY (" + part(column) + ")");
  return true;
}

// The foreign keys of the table record at C, one statement (two to alter)
// for each constraint of its members, in the order of their numbers.
bool foreign_keys(DBI_TRANSACTION* t, bool alter) {
  const auto* table = ptr<const DBI_TABLE>(t->argc);
  if (!table || !table->name[0] || !table->foreignkeys) return false;
  struct Key {
    std::string columns, table, refcolumns, name;
  };
  std::map<DWORD, Key> keys;
  SH_LIST* list = table->foreignkeys;
  for (auto* k = (DBI_FOREIGN_KEY*)shlist_get_first(list); k; k = (DBI_FOREIGN_KEY*)shlist_get_next(list)) {
    const DWORD id = k->id;  // the record is packed: the word lies unaligned
    Key& key = keys[id];
    if (key.columns.empty()) key.name = part((std::string(table->name) + "_" + k->column + "_fkey").c_str());
    key.columns += (key.columns.empty() ? "" : ", ") + part(k->column);
    key.refcolumns += (key.refcolumns.empty() ? "" : ", ") + part(k->refcolumn);
    key.table = k->table;
  }
  if (keys.empty()) return false;
  const std::string target = "ALTER TABLE " + qualified(table->owner, table->name);
  for (const auto& [id, key] : keys) {
    if (alter) kvdrv::add_result_statement(t, target + " DROP CONSTRAINT IF EXISTS " + key.name);
    kvdrv::add_result_statement(t, target + " ADD CONSTRAINT " + key.name + " FOREIGN KEY (" + key.columns + ") REFERENCES " +
                                part(key.table.c_str()) + " (" + key.refcolumns + ")");
  }
  return true;
}

}  // namespace

bool syntax_request(DBI_TRANSACTION* t) {
  t->result = 0;
  switch (t->request) {
    case DBI_REQ_OUTER_JOIN_SYNTAX: return kvdrv::outer_joins(t);
    case DBI_REQ_FOREIGN_KEY_OPTIONS: return true;  // no options of its own: the record stays cleared
    case DBI_REQ_PRIMARY_KEY_SYNTAX: return primary_key(t, false);
    case DBI_REQ_ALTER_PRIMARY_KEY: return primary_key(t, true);
    case DBI_REQ_FOREIGN_KEY_SYNTAX: return foreign_keys(t, false);
    case DBI_REQ_ALTER_FOREIGN_KEY: return foreign_keys(t, true);
    default: return false;
  }
}

const char* const kProcParamsSql =
    "WITH f AS (SELECT p.* FROM pg_proc p JOIN pg_namespace s ON s.oid = p.pronamespace "
    "WHERE p.proname = $1 AND s.nspname = coalesce(nullif($2, ''), current_schema()) ORDER BY p.oid LIMIT 1) "
    "SELECT coalesce(f.proargnames[a.n], ''), a.type, coalesce(f.proargmodes[a.n], 'i') "
    "FROM f, unnest(coalesce(f.proallargtypes, f.proargtypes::oid[])) WITH ORDINALITY a(type, n) ORDER BY a.n";

const char* const kProcModesSql =
    "SELECT p.prokind, array_to_string(coalesce(p.proargmodes::text[], array_fill('i'::text, ARRAY[p.pronargs::int])), '') "
    "FROM pg_proc p JOIN pg_namespace s ON s.oid = p.pronamespace "
    "WHERE p.proname = $1 AND s.nspname = coalesce(nullif($2, ''), current_schema()) ORDER BY p.oid";

ProcModes procedure_modes(const PGresult* r, size_t count) {
  ProcModes found;
  for (int row = 0; row < PQntuples(r) && !found.found; ++row) {
    std::string modes = PQgetvalue(r, row, 1);
    modes.erase(std::remove(modes.begin(), modes.end(), 't'), modes.end());
    if (modes.size() != count) continue;
    found.found = true;
    found.procedure = PQgetvalue(r, row, 0)[0] == 'p';
    found.modes = modes;
  }
  return found;
}

void procedure_name(const char* text, std::string& schema, std::string& name) {
  const std::string whole = kvdrv::to_utf8(text ? text : "");
  const size_t dot = whole.find('.');
  schema = dot == std::string::npos ? std::string() : whole.substr(0, dot);
  name = dot == std::string::npos ? whole : whole.substr(dot + 1);
}

void procedure_params(DBI_TRANSACTION* t, const PGresult* r) {
  SH_LIST* list = shlist_new(t->pool, nullptr);
  for (int row = 0; row < PQntuples(r); ++row) {
    const char mode = PQgetvalue(r, row, 2)[0];
    if (mode == 't') continue;  // a column of the table a function returns
    auto* p = (DBI_PROC_PARAM*)kvstg_alc(t->pool, sizeof(DBI_PROC_PARAM), nullptr);
    memset(p, 0, sizeof *p);
    p->name = kvstg_strdup(t->pool, kvdrv::to_cp932(PQgetvalue(r, row, 0)).c_str(), nullptr);
    p->type = column_type((Oid)strtoul(PQgetvalue(r, row, 1), nullptr, 10));
    p->output = mode == 'o' || mode == 'b';
    shlist_insert(list, p);
  }
  t->columns = list;
}

}  // namespace pgdrv
