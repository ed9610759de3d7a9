// The PostgreSQL driver's catalogue: table lists, a table's columns, keys
// and foreign keys, the tables referring to it, its unique key, procedures,
// view texts and plans, read from the server's system catalogues. Names and
// owners go to the server as parameters, never pasted into the statements;
// a name is looked up as written, else folded to lower case as the server
// folds unquoted names.
#include "pgcatalog.h"

#include <stdlib.h>
#include <string.h>

#include "dbi_request_codes.h"
#include "drvvalues.h"
#include "kvdbicat.h"
#include "kvdbitext.h"
#include "pgvalues.h"

namespace pgdrv {

std::string Result::text(int row, int col) const { return kvdrv::to_cp932(PQgetvalue(r, row, col)); }
long Result::number(int row, int col) const { return atol(PQgetvalue(r, row, col)); }
char* Result::pool_text(DBI_TRANSACTION* t, int row, int col) const {
  return null(row, col) ? nullptr : kvstg_strdup(t->pool, text(row, col).c_str(), nullptr);
}

std::string schema_param(const char* owner) { return owner && *owner ? kvdrv::to_utf8(owner) : std::string(); }
std::string schema_sql(int n) {
  return "COALESCE(NULLIF($" + std::to_string(n) + "::text, ''), current_schema())";
}

namespace {

template <typename T>
T* arg(DWORD w) {
  return (T*)(uintptr_t)w;
}

template <typename T>
T* record(DBI_TRANSACTION* t) {
  auto* r = (T*)kvstg_alc(t->pool, sizeof(T), nullptr);
  memset(r, 0, sizeof *r);
  return r;
}

DWORD word(const void* p) { return (DWORD)(uintptr_t)p; }

// The relation named $1 in the schema $2.
const std::string kRelation =
    "(SELECT c.oid FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = " + schema_sql(2) +
    " AND c.relname::text IN ($1::text, lower($1::text)) ORDER BY c.relname::text <> $1::text LIMIT 1)";
// The same, where a missing relation fails as the server reports it.
const std::string kExistingRelation =
    "COALESCE(" + kRelation + ", (quote_ident(" + schema_sql(2) + ") || '.' || quote_ident($1::text))::regclass)";

// The schema of a table record, else of the owner argument.
std::string schema_of(const DBI_TABLE* table, const char* owner) {
  return schema_param(table && table->owner && *table->owner ? table->owner : owner);
}

std::vector<std::string> relation(const DBI_TABLE* table, const char* owner) {
  return {kvdrv::to_utf8(table->name), schema_of(table, owner)};
}

// A list of table records from rows of name and schema.
SH_LIST* table_list(DBI_TRANSACTION* t, const Result& q) {
  SH_LIST* list = shlist_new(t->pool, nullptr);
  for (int i = 0; i < q.count(); ++i) {
    auto* table = record<DBI_TABLE>(t);
    kvdbi_copy_cut(table->name, sizeof table->name, q.text(i, 0).c_str());
    table->owner = q.pool_text(t, i, 1);
    shlist_insert(list, table);
  }
  return list;
}

// The tables, views and foreign tables of the user's schemas, or of the
// server's own ones, the current schema first.
bool database_load(DBI_TRANSACTION* t, const Query& query, bool system) {
  const std::string own = "(n.nspname IN ('pg_catalog', 'information_schema') OR n.nspname LIKE 'pg\\_%')";
  Result q(query("SELECT c.relname, n.nspname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE "
               "c.relkind IN ('r', 'v', 'm', 'f', 'p') AND " + (system ? own : "NOT " + own) +
               " ORDER BY n.nspname <> current_schema(), n.nspname, c.relname", {}));
  if (!q) return false;
  if (system) DBI_DeleteDir(t->pool, arg<SH_LIST>(t->argc));
  t->result = word(table_list(t, q));
  return true;
}

bool table_load(DBI_TRANSACTION* t, const Query& query, DBI_TABLE* table) {
  Result q(query("SELECT " + kRelation + " IS NOT NULL", relation(table, nullptr)));
  if (!q) return false;
  t->result = q.count() && q.text(0, 0) == "t" ? word(table) : 0;
  return true;
}

// The columns of the relation: name, type id, modifier, not-null flag,
// default, position, declared type, primary-key member, identity.
const std::string kColumns =
    "SELECT a.attname, a.atttypid, a.atttypmod, a.attnotnull, pg_get_expr(d.adbin, d.adrelid), row_number() OVER "
    "(ORDER BY a.attnum), format_type(a.atttypid, a.atttypmod), EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = "
    "a.attrelid AND i.indisprimary AND a.attnum = ANY (i.indkey)), a.attidentity <> '' OR coalesce(pg_get_expr("
    "d.adbin, d.adrelid), '') LIKE 'nextval(%' FROM pg_attribute a LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid "
    "AND d.adnum = a.attnum WHERE a.attrelid = " + kExistingRelation +
    " AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum";

template <typename R>
void fill_column(R* r, const Result& q, int i) {
  const Oid type = (Oid)q.number(i, 1);
  kvdbi_copy_cut(r->name, sizeof r->name, q.text(i, 0).c_str());
  kvdbi_copy_cut(r->nativetype, sizeof r->nativetype, q.text(i, 6).c_str());
  r->type = column_type(type);
  r->words[0] = column_length(type, (int)q.number(i, 2), r->type);
  r->nulls = q.text(i, 3) == "t" ? 'N' : 'Y';
  r->position = (DWORD)q.number(i, 5);
}

bool table_explode(DBI_TRANSACTION* t, const Query& query, DBI_TABLE* table) {
  Result q(query(kColumns, relation(table, arg<const char>(t->owner))));
  if (!q) return false;
  SH_LIST* list = shlist_new(t->pool, nullptr);
  for (int i = 0; i < q.count(); ++i) {
    auto* c = record<DBI_COLUMN>(t);
    const Oid type = (Oid)q.number(i, 1);
    const int modifier = (int)q.number(i, 2);
    c->name = q.pool_text(t, i, 0);
    c->sqlname = q.pool_text(t, i, 0);
    c->tabletext = kvstg_strdup(t->pool, table->name, nullptr);
    c->nativetypetext = q.pool_text(t, i, 6);
    c->nativetype = type;
    c->type = column_type(type);
    c->length = column_length(type, modifier, c->type);
    if (type == kNumeric && modifier >= 4) {
      c->precision = (DWORD)((modifier - 4) >> 16) & 0xFFFF;
      c->scale = (DWORD)(modifier - 4) & 0xFFFF;
    }
    c->nulls = q.text(i, 3) == "t" ? DBI_NULLS_NOT_ALLOWED : DBI_NULLS_ALLOWED;
    c->initialvalue = q.pool_text(t, i, 4);
    c->keycolumn = q.text(i, 7) == "t";
    c->updatable = 1;
    c->position = (DWORD)q.number(i, 5);
    shlist_insert(list, c);
  }
  t->result = word(list);
  return true;
}

bool table_columns(DBI_TRANSACTION* t, const Query& query, DBI_TABLE* table) {
  Result q(query(kColumns, relation(table, nullptr)));
  if (!q) return false;
  SH_LIST* list = shlist_new(t->pool, nullptr);
  for (int i = 0; i < q.count(); ++i) {
    auto* c = record<DBI_TABLE_COLUMN>(t);
    fill_column(c, q, i);
    c->identity = q.text(i, 8) == "t";
    shlist_insert(list, c);
  }
  t->result = word(list);
  t->argf = 0;
  return true;
}

bool column_detail(DBI_TRANSACTION* t, const Query& query, DBI_TABLE* table, DBI_TABLE_COLUMN* c) {
  std::vector<std::string> params = relation(table, nullptr);
  params.push_back(kvdrv::to_utf8(c->name));
  Result q(query("SELECT EXISTS (SELECT 1 FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = "
               "ANY (i.indkey) WHERE i.indrelid = " + kRelation + " AND i.indisprimary AND a.attname = $3::text)",
               params));
  if (!q) return false;
  if (q.count() && q.text(0, 0) == "t") c->keymember = 'Y';
  return true;
}

// The columns of the primary key, else of the first unique index, in key
// order, with the columns of kColumns' first seven.
const std::string kKeyColumns =
    "WITH k AS (SELECT i.indrelid, i.indkey FROM pg_index i WHERE i.indrelid = " + kExistingRelation +
    " AND i.indisunique AND i.indpred IS NULL AND i.indexprs IS NULL ORDER BY NOT i.indisprimary, i.indexrelid LIMIT 1) "
    "SELECT a.attname, a.atttypid, a.atttypmod, a.attnotnull, NULL, a.attnum, format_type(a.atttypid, a.atttypmod) "
    "FROM k CROSS JOIN LATERAL unnest(k.indkey::int2[]) WITH ORDINALITY AS u(attnum, ord) JOIN pg_attribute a ON "
    "a.attrelid = k.indrelid AND a.attnum = u.attnum ORDER BY u.ord";

// The key record of the key's first column (request 199; 0 when none).
bool unique_index_key(DBI_TRANSACTION* t, const Query& query, DBI_TABLE* table) {
  Result q(query(kKeyColumns, relation(table, arg<const char>(t->owner))));
  if (!q) return false;
  t->result = 0;
  if (!q.count()) return true;
  auto* k = record<DBI_PRIMARY_KEY>(t);
  fill_column(k, q, 0);
  t->result = word(k);
  return true;
}

bool foreign_keys(DBI_TRANSACTION* t, const Query& query, DBI_TABLE* table) {
  Result q(query("SELECT a.attname, r.relname, ra.attname, dense_rank() OVER (ORDER BY c.conname) - 1, u.ord - 1 FROM "
               "pg_constraint c CROSS JOIN LATERAL unnest(c.conkey, c.confkey) WITH ORDINALITY AS u(k, fk, ord) JOIN "
               "pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = u.k JOIN pg_attribute ra ON ra.attrelid = "
               "c.confrelid AND ra.attnum = u.fk JOIN pg_class r ON r.oid = c.confrelid WHERE c.contype = 'f' AND "
               "c.conrelid = " + kExistingRelation + " ORDER BY c.conname, u.ord",
               relation(table, arg<const char>(t->owner))));
  if (!q) return false;
  SH_LIST* list = shlist_new(t->pool, nullptr);
  for (int i = 0; i < q.count(); ++i) {
    auto* f = record<DBI_FOREIGN_KEY>(t);
    kvdbi_copy_cut(f->column, sizeof f->column, q.text(i, 0).c_str());
    kvdbi_copy_cut(f->table, sizeof f->table, q.text(i, 1).c_str());
    kvdbi_copy_cut(f->refcolumn, sizeof f->refcolumn, q.text(i, 2).c_str());
    f->id = (DWORD)q.number(i, 3);
    f->sequence = (DWORD)q.number(i, 4);
    shlist_insert(list, f);
  }
  t->result = word(list);
  return true;
}

// The tables of the schema with a foreign key to the table.
bool key_references(DBI_TRANSACTION* t, const Query& query, DBI_TABLE* table) {
  const char* owner = arg<const char>(t->owner);
  std::vector<std::string> params = relation(table, nullptr);
  params.push_back(owner && *owner ? schema_param(owner) : params[1]);
  Result q(query("SELECT DISTINCT c.relname, n.nspname FROM pg_constraint f JOIN pg_class c ON c.oid = f.conrelid JOIN "
               "pg_namespace n ON n.oid = c.relnamespace WHERE f.contype = 'f' AND f.confrelid = " + kRelation +
               " AND n.nspname = " + schema_sql(3) + " ORDER BY 1",
               params));
  if (!q) return false;
  t->result = word(table_list(t, q));
  return true;
}

bool unique_key(DBI_TRANSACTION* t, const Query& query) {
  const char* name = arg<const char>(t->arga);
  Result q(query(kKeyColumns, {kvdrv::to_utf8(name ? name : ""), schema_param(arg<const char>(t->owner))}));
  if (!q) return false;
  std::string names;
  for (int i = 0; i < q.count(); ++i) names += q.text(i, 0) + '\0';
  // The names, each terminated, and an empty name after the last.
  char* list = names.empty() ? nullptr : (char*)kvstg_alc(t->pool, (DWORD)names.size() + 1, nullptr);
  if (list) memcpy(list, names.data(), names.size()), list[names.size()] = 0;
  t->result = word(list);
  return true;
}

// The functions and procedures of the user's schemas. A function whose
// values come back in OUT, INOUT or TABLE parameters has no result of its
// own: a call reads them from its row into its by-reference arguments.
bool proc_info(DBI_TRANSACTION* t, const Query& query) {
  Result q(query("SELECT p.proname, n.nspname, p.prorettype, p.prokind = 'f' AND p.prorettype <> 'void'::regtype AND "
               "NOT coalesce(p.proargmodes && ARRAY['o', 'b', 't']::\"char\"[], false) FROM "
               "pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE p.prokind IN ('f', 'p') AND n.nspname "
               "NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\\_%' ORDER BY n.nspname <> "
               "current_schema(), n.nspname, p.proname",
               {}));
  if (!q) return false;
  SH_LIST* list = shlist_new(t->pool, nullptr);
  for (int i = 0; i < q.count(); ++i) {
    auto* p = record<DBI_PROC>(t);
    kvdbi_copy_cut(p->name, sizeof p->name, q.text(i, 0).c_str());
    p->owner = q.pool_text(t, i, 1);
    p->hasresult = q.text(i, 3) == "t";
    p->returntype = p->hasresult ? column_type((Oid)q.number(i, 2)) : 0;
    shlist_insert(list, p);
  }
  t->result = word(list);
  return true;
}

// A procedure's definition; the name may be owner.name.
bool proc_text(DBI_TRANSACTION* t, const Query& query) {
  const char* procedure = arg<const char>(t->argc);
  std::string name = kvdrv::to_utf8(procedure ? procedure : ""), schema;
  const size_t dot = name.find('.');
  if (dot != std::string::npos) schema = name.substr(0, dot), name = name.substr(dot + 1);
  Result q(query("SELECT pg_get_functiondef(p.oid) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE "
               "p.prokind IN ('f', 'p') AND p.proname::text IN ($1::text, lower($1::text)) AND n.nspname = " +
                   schema_sql(2) + " ORDER BY p.proname::text <> $1::text, p.oid LIMIT 1",
               {name, schema}));
  if (!q) return false;
  t->result = q.count() ? word(q.pool_text(t, 0, 0)) : 0;
  return true;
}

bool view_text(DBI_TRANSACTION* t, const Query& query) {
  const char* view = arg<const char>(t->arga);
  Result q(query("SELECT pg_get_viewdef(c.oid) FROM pg_class c WHERE c.relkind IN ('v', 'm') AND c.oid = " + kRelation,
               {kvdrv::to_utf8(view ? view : ""), schema_param(arg<const char>(t->owner))}));
  if (!q) return false;
  t->result = q.count() ? word(q.pool_text(t, 0, 0)) : 0;
  return true;
}

// The plan's lines, each ended by CR LF.
bool exec_plan(DBI_TRANSACTION* t, const Query& query) {
  const char* sql = arg<const char>(t->arga);
  Result q(query("EXPLAIN " + kvdrv::to_utf8(sql ? sql : ""), {}));
  if (!q) return false;
  std::string plan;
  for (int i = 0; i < q.count(); ++i) plan += q.text(i, 0) + "\r\n";
  t->result = word(kvstg_strdup(t->pool, plan.c_str(), nullptr));
  return true;
}

}  // namespace

bool catalogue(DBI_TRANSACTION* t, const Query& query) {
  auto* table = arg<DBI_TABLE>(t->arga);
  t->result = 0;
  switch (t->request) {
    case DBI_REQ_DATABASE_LOAD: return database_load(t, query, false);
    case DBI_REQ_SYSTEM_DATABASE_LOAD: return database_load(t, query, true);
    case DBI_REQ_TABLE_LOAD: return table_load(t, query, table);
    case DBI_REQ_TABLE_EXPLODE: return table_explode(t, query, table);
    case DBI_REQ_TABLE_COLUMNS: return table_columns(t, query, table);
    case DBI_REQ_COLUMN_DETAIL: return column_detail(t, query, table, arg<DBI_TABLE_COLUMN>(t->argc));
    // A table's rows have no identity of their own that a statement could
    // name (the physical row address moves with every update).
    case DBI_REQ_TABLE_EXPLODE_BEGIN: return true;
    case DBI_REQ_TABLE_EXPLODE_NEXT: return unique_index_key(t, query, table);
    case DBI_REQ_TABLE_EXPLODE_END: return foreign_keys(t, query, table);
    case DBI_REQ_PRIMARY_KEY_REFERENCES: return key_references(t, query, table);
    case DBI_REQ_UNIQUE_KEY: return unique_key(t, query);
    case DBI_REQ_PROC_INFO: return proc_info(t, query);
    case DBI_REQ_PROC_TEXT: return proc_text(t, query);
    case DBI_REQ_VIEW_TEXT: return view_text(t, query);
    default: return exec_plan(t, query);
  }
}

}  // namespace pgdrv
